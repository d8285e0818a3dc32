/*
 * Works out, from settings and by asking SDL and the X server, whether a window's drawing ends up
 * on the CPU and whether a window manager is present. The two window questions can be put before a
 * renderer exists; the third inspects one already made. On X11 the window questions take the
 * display from SDL and pass it to a helper that looks up libX11's functions at run time. No answer
 * is cached, so each call asks again.
 */
#include "desktop/SoftwareDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

// A null value matches nothing, so an unset environment variable or hint simply falls through to
// the next check. Case is ignored.
bool named(const char* value, const char* name) {
    return value && SDL_strcasecmp(value, name) == 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Asked of the server over the connection SDL already holds, with the libX11 SDL already loaded.
bool xServerRendersDirectly(Display* display) {
    // RTLD_NOLOAD yields a handle only when the library is already in the process. With none there
    // is nobody to ask, and the answer defaults to direct rendering.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    // A failed lookup of XQueryExtension also counts as direct rendering; otherwise one extension
    // from the list is enough.
    bool direct = query == nullptr;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(display, extension, &opcode, &event, &error)) direct = true;
    }
    dlclose(x11);
    return direct;
}

// The window a window manager names on the root (and on that window itself, as the convention has
// it, so that one left behind by a manager gone does not count).
bool xWindowManagerRuns(Display* display) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, int);
    using DefaultRootWindow = Window (*)(Display*);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*,
                                      unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto root = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
    auto property = reinterpret_cast<GetWindowProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    // If even one entry point is missing the question cannot be asked, and a manager is assumed to
    // run.
    bool runs = !intern || !root || !property || !release;
    if (!runs) {
        // True means "only if it exists": the atom is not created, and 0 comes back when no client
        // has ever interned it, which then reads as no manager.
        const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
        // Reads the property as a single window id, or 0 when it is absent or of another type.
        // Xlib hands back format 32 items as C longs, which is why the data is read as a Window
        // and not as a 32-bit integer.
        auto named = [&](Window on) -> Window {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            Window out = 0;
            if (property(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
                    Success &&
                type == XA_WINDOW && format == 32 && items == 1 && data)
                out = *reinterpret_cast<Window*>(data);
            if (data) release(data);
            return out;
        };
        const Window manager = check ? named(root(display)) : 0;
        runs = manager && named(manager) == manager;
    }
    // Gives back only the reference taken by dlopen above; the library stays loaded for whoever
    // loaded it first.
    dlclose(x11);
    return runs;
}
#endif

}  // namespace

bool windowHasOnlySoftwareGL(SDL_Window* window) {
    const char* asked = std::getenv("KAV_WINDOW_FRAME");
    // The order matters: the environment variable is looked at first, so "renderer" wins even over
    // a software render hint or an offscreen driver.
    if (named(asked, "surface")) return true;
    if (named(asked, "renderer")) return false;
    if (named(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software")) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (named(driver, "offscreen") || named(driver, "dummy")) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL needs the version filled in before SDL_GetWindowWMInfo, since it checks which layout of
    // the structure the caller was built with.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return !xServerRendersDirectly(info.info.x11.display);
#else
    (void)window;
#endif
    return false;
}

bool windowManagerThere(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return xWindowManagerRuns(info.info.x11.display);
#else
    (void)window;
#endif
    return true;
}

bool rendererDrawsOnTheCPU(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // Comparing six characters accepts "opengl" as well as names such as "opengles2". Other back
    // ends are taken not to draw on the CPU.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGLRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGLRenderer)) : nullptr;
    if (!name) return false;
    // Searched for as substrings, because the GL renderer string usually carries more detail after
    // the rasteriser's name.
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

NS_CC_END
