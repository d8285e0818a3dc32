#include "desktop/SoftwareDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

bool named(const char* value, const char* name) {
    return value && SDL_strcasecmp(value, name) == 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Asked of the server over the connection SDL already holds, with the libX11 SDL already loaded.
bool xServerRendersDirectly(Display* display) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool direct = query == nullptr;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(display, extension, &opcode, &event, &error)) direct = true;
    }
    dlclose(x11);
    return direct;
}
#endif

}  // namespace

bool windowHasOnlySoftwareGL(SDL_Window* window) {
    const char* asked = std::getenv("KAV_WINDOW_FRAME");
    if (named(asked, "surface")) return true;
    if (named(asked, "renderer")) return false;
    if (named(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software")) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (named(driver, "offscreen") || named(driver, "dummy")) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return !xServerRendersDirectly(info.info.x11.display);
#else
    (void)window;
#endif
    return false;
}

bool rendererDrawsOnTheCPU(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGLRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGLRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

NS_CC_END
