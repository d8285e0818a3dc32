/*
 * Opens an SDL window or an offscreen surface, gives the Director a render backend for it, shows
 * finished frames and turns SDL events into input calls. A window's frame takes one of three
 * paths: drawn in memory and copied to the window's surface, drawn in memory and uploaded to a
 * texture, or drawn directly by the window's renderer. initWindow picks the path, and swapBuffers
 * and the resize handling follow the pointers and flags left in SDLState. The backend has to go
 * before its SDL renderer, and the renderer before the surface it draws into.
 */
#include "desktop/GLViewImpl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Console.h"
#include "base/Director.h"
#include "base/EventKeyboard.h"
#include "base/InputInjection.h"
#include "desktop/Application.h"
#include "desktop/SoftwareDisplay.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"

NS_CC_BEGIN

struct GLViewImpl::SDLState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;   // what the frame is drawn with
    SDL_Surface* surface = nullptr;     // the frame drawn in memory (offscreen, or a window's own frame)
    SDL_Renderer* presenter = nullptr;  // a window with its own frame: the window's renderer
    SDL_Texture* presented = nullptr;   // and the frame's copy it shows
    // Not set together with presenter: initWindow clears it before it falls back to an SDL
    // renderer.
    bool onWindowSurface = false;       // or the frame is shown through the window's own surface
    bool presentWhole = false;          // the window's surface is new or was uncovered
    // Kept between presents so that the vector's storage is reused.
    std::vector<SoftwareRect> areas;    // the areas to show
    // These two are true when this view has to quit the subsystem itself; releaseSDL reads them
    // and clears them.
    bool videoInit = false;
    bool eventsInit = false;
    // Has to be joined before it is destroyed or assigned again, or the program terminates.
    std::thread touching;  // the window's new surface being touched

    // The window's surface on X is memory shared with the server, every page of it new: faulting them
    // in took a third of the first present on a 1366 x 768 screen. They are touched on a thread of
    // their own while the first scene is made; nothing is shown before.
    void touch(SDL_Surface* shown) {
        // The thread gets the address and length by value and never looks at the SDL_Surface. It
        // writes zeros, so a frame copied in before touched() has returned could be wiped out
        // again.
        auto* pixels = static_cast<unsigned char*>(shown->pixels);
        // Rows may be padded, so the length comes from the pitch and not from the width.
        const size_t bytes = static_cast<size_t>(shown->h) * shown->pitch;
        try {
            touching = std::thread([pixels, bytes] { std::memset(pixels, 0, bytes); });
        } catch (const std::system_error&) {
            // No thread to spare: the first present touches them.
        }
    }

    // Before SDL may free or show the window's surface.
    void touched() {
        // Not joinable when no thread was started or it was joined before, so calling this on each
        // present costs next to nothing.
        if (touching.joinable()) touching.join();
    }
};

// When false, initWindow skips both in-memory paths and the window's renderer draws the frame
// directly.
bool GLViewImpl::s_ownWindowFrame = true;

namespace {
// Video started by the desktop-size question and kept for the window, which then owns it: starting
// it again for the window costs a new connection to the display.
bool s_videoKeptForWindow = false;
}  // namespace

namespace {
using KeyCode = EventKeyboard::KeyCode;

// The three ranges rely on letters, digits and function keys being numbered consecutively in both
// enums: SDLK_c is 2 above SDLK_a and becomes KEY_A + 2. A key that is not listed, such as a
// keypad digit, gives KEY_NONE, which handleEvent drops.
KeyCode toKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_ESCAPE;
        case SDLK_PAUSE:
            return KeyCode::KEY_PAUSE;
        case SDLK_SCROLLLOCK:
            return KeyCode::KEY_SCROLL_LOCK;
        case SDLK_PRINTSCREEN:
            return KeyCode::KEY_PRINT;
        case SDLK_SYSREQ:
            return KeyCode::KEY_SYSREQ;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_RETURN:
            return KeyCode::KEY_ENTER;
        case SDLK_KP_ENTER:
            return KeyCode::KEY_KP_ENTER;
        case SDLK_CAPSLOCK:
            return KeyCode::KEY_CAPS_LOCK;
        case SDLK_LSHIFT:
            return KeyCode::KEY_LEFT_SHIFT;
        case SDLK_RSHIFT:
            return KeyCode::KEY_RIGHT_SHIFT;
        case SDLK_LCTRL:
            return KeyCode::KEY_LEFT_CTRL;
        case SDLK_RCTRL:
            return KeyCode::KEY_RIGHT_CTRL;
        case SDLK_LALT:
            return KeyCode::KEY_LEFT_ALT;
        case SDLK_RALT:
            return KeyCode::KEY_RIGHT_ALT;
        case SDLK_MENU:
            return KeyCode::KEY_MENU;
        case SDLK_INSERT:
            return KeyCode::KEY_INSERT;
        case SDLK_HOME:
            return KeyCode::KEY_HOME;
        case SDLK_PAGEUP:
            return KeyCode::KEY_PG_UP;
        case SDLK_DELETE:
            return KeyCode::KEY_DELETE;
        case SDLK_END:
            return KeyCode::KEY_END;
        case SDLK_PAGEDOWN:
            return KeyCode::KEY_PG_DOWN;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::KEY_NUM_LOCK;
        case SDLK_KP_PLUS:
            return KeyCode::KEY_KP_PLUS;
        case SDLK_KP_MINUS:
            return KeyCode::KEY_KP_MINUS;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KEY_KP_MULTIPLY;
        case SDLK_KP_DIVIDE:
            return KeyCode::KEY_KP_DIVIDE;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_QUOTE:
            return KeyCode::KEY_APOSTROPHE;
        case SDLK_COMMA:
            return KeyCode::KEY_COMMA;
        case SDLK_MINUS:
            return KeyCode::KEY_MINUS;
        case SDLK_PERIOD:
            return KeyCode::KEY_PERIOD;
        case SDLK_SLASH:
            return KeyCode::KEY_SLASH;
        case SDLK_SEMICOLON:
            return KeyCode::KEY_SEMICOLON;
        case SDLK_EQUALS:
            return KeyCode::KEY_EQUAL;
        case SDLK_LEFTBRACKET:
            return KeyCode::KEY_LEFT_BRACKET;
        case SDLK_BACKSLASH:
            return KeyCode::KEY_BACK_SLASH;
        case SDLK_RIGHTBRACKET:
            return KeyCode::KEY_RIGHT_BRACKET;
        case SDLK_BACKQUOTE:
            return KeyCode::KEY_GRAVE;
        default:
            return KeyCode::KEY_NONE;
    }
}

// The engine numbers buttons left 0, right 1, middle 2.
int toButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // SDL numbers the extra buttons from 4, so they become 3, 4 and so on, clear of the
            // three values above.
            return sdlButton - 1;
    }
}

// RGBA bytes to a surface of the usual X and Windows format (B, G, R, A or unused in memory): red and
// blue change places. SDL's general conversion takes several times as long for a whole frame. False
// for any other format.
bool copyWithRedAndBlueSwapped(int width, int height, const unsigned char* from, int fromPitch,
                               Uint32 toFormat, unsigned char* to, int toPitch) {
    // SDL names these formats by the packed 32-bit value, so the name that puts blue first in
    // memory depends on the byte order.
    const bool blueFirst = SDL_BYTEORDER == SDL_LIL_ENDIAN
                               ? toFormat == SDL_PIXELFORMAT_RGB888 || toFormat == SDL_PIXELFORMAT_ARGB8888
                               : toFormat == SDL_PIXELFORMAT_BGRX8888 || toFormat == SDL_PIXELFORMAT_BGRA8888;
    if (!blueFirst) return false;
    for (int y = 0; y < height; ++y) {
        // Both pitches are in bytes and may include padding, so each row's start is worked out
        // afresh instead of running on from the last pixel.
        const unsigned char* in = from + static_cast<size_t>(y) * fromPitch;
        unsigned char* out = to + static_cast<size_t>(y) * toPitch;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // A word at a time: half the time of four bytes.
            Uint32 pixel;
            std::memcpy(&pixel, in, 4);
            // Green and alpha stay in place while the other two cross over. On a little-endian
            // machine the bytes 11 22 33 FF are read as 0xFF332211 and become 0xFF112233, stored
            // as 33 22 11 FF.
            if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN)
                pixel = (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
            else
                pixel = (pixel & 0x00FF00FFu) | ((pixel & 0xFF00u) << 16) | ((pixel >> 16) & 0xFF00u);
            std::memcpy(out, &pixel, 4);
        }
    }
    return true;
}

// The frame drawn in memory shown through the window's surface: only the areas the back end drew
// since the last present (on a still screen a few thousand pixels of a million), unless `whole`.
void presentOnWindowSurface(SDL_Window* window, const SDL_Surface* frame, SDLRenderBackend* backend,
                            bool whole, std::vector<SoftwareRect>& areas) {
    // Fetched for each present and not kept, because SDL replaces the surface when the window
    // changes size.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return;
    // Around a resize the two can differ in size for a moment; the smaller of each dimension keeps
    // the copy inside both.
    const int width = std::min(frame->w, shown->w), height = std::min(frame->h, shown->h);
    areas.clear();
    if (backend) backend->takeChangedAreas(areas);
    // Without a backend that reports its own pixels the list cannot be relied on, so one rectangle
    // covering the common size replaces it.
    if (whole || !backend || !backend->hasOwnPixels()) areas.assign(1, {0, 0, width, height});
    if (SDL_MUSTLOCK(shown) && SDL_LockSurface(shown) != 0) return;
    std::vector<SDL_Rect> rects;
    const size_t shownBytes = shown->format->BytesPerPixel;
    for (const SoftwareRect& area : areas) {
        // Areas may reach past the frame. One with x = -5 and w = 20 is cut to columns 0 to 14,
        // and one that lies wholly outside is skipped.
        const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.w, width);
        const int y0 = std::max(area.y, 0), y1 = std::min(area.y + area.h, height);
        if (x1 <= x0 || y1 <= y0) continue;
        // The frame is RGBA32, four bytes a pixel, while the window's pixels may have another
        // size, so the two column offsets are computed separately.
        const unsigned char* from = static_cast<const unsigned char*>(frame->pixels) +
                                    static_cast<size_t>(y0) * frame->pitch + static_cast<size_t>(x0) * 4;
        unsigned char* to = static_cast<unsigned char*>(shown->pixels) +
                            static_cast<size_t>(y0) * shown->pitch + static_cast<size_t>(x0) * shownBytes;
        // SDL's slower conversion handles the formats the quick copy refuses, for example a 16-bit
        // display.
        if (!copyWithRedAndBlueSwapped(x1 - x0, y1 - y0, from, frame->pitch, shown->format->format, to,
                                       shown->pitch))
            SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGBA32, from, frame->pitch,
                              shown->format->format, to, shown->pitch);
        rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // The surface is unlocked before SDL is asked to show it, and the rectangles passed on are the
    // clipped ones, which have to lie within the window.
    if (SDL_MUSTLOCK(shown)) SDL_UnlockSurface(shown);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

// True means that this call started the subsystem and the caller owes the matching quit. False
// covers both a subsystem already running and a failed start, which is why initWindow asks
// SDL_WasInit afterwards.
bool initSubsystem(Uint32 flags) {
    if (SDL_WasInit(flags) == flags) return false;  // someone else owns it; do not quit it later
    if (SDL_InitSubSystem(flags) != 0) {
        log("GLView: cannot start SDL [%s]", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace

GLViewImpl::GLViewImpl() : _sdl(std::make_unique<SDLState>()) {}

GLViewImpl::~GLViewImpl() {
    releaseSDL();
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor,
                                       bool resizable) {
    auto* view = new GLViewImpl();
    // A zero or negative factor counts as 1. A 960 x 640 rectangle with factor 1.5 opens a 1440 x
    // 960 window.
    view->_frameZoomFactor = frameZoomFactor > 0 ? frameZoomFactor : 1.0f;
    int w = static_cast<int>(rect.size.width * view->_frameZoomFactor);
    int h = static_cast<int>(rect.size.height * view->_frameZoomFactor);
    if (!view->initWindow(viewName, w, h, false, resizable)) {
        // Drops the one reference that new gave, so the destructor frees whatever SDL objects were
        // made before the failure. On success autorelease hands that reference to the pool, and a
        // caller who keeps the view has to retain it.
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    auto* view = new GLViewImpl();
    // The zero size is a placeholder: for full screen initWindow puts the desktop's size in its
    // place.
    if (!view->initWindow(viewName, 0, 0, true, false)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640));
}

GLViewImpl* GLViewImpl::createOffscreen(const std::string& viewName, int width, int height) {
    auto* view = new GLViewImpl();
    if (!view->initOffscreen(viewName, width, height)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

Size GLViewImpl::getDesktopSize() {
    // Video started just for the question stays up for the window that follows.
    if (initSubsystem(SDL_INIT_VIDEO)) s_videoKeptForWindow = true;
    // Returned as constructed when video cannot start or the first display reports no usable mode.
    Size size;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        size = Size(static_cast<float>(mode.w), static_cast<float>(mode.h));
    return size;
}

bool GLViewImpl::initWindow(const std::string& viewName, int width, int height, bool fullscreen,
                            bool resizable) {
    _viewName = viewName;
    _fullscreen = fullscreen;
    _sdl->eventsInit = initSubsystem(SDL_INIT_EVENTS);
    // The exchange is reached when video was not started here. It takes over the quit owed since
    // getDesktopSize and clears the flag, so that a second window does not quit video again.
    _sdl->videoInit = initSubsystem(SDL_INIT_VIDEO) || std::exchange(s_videoKeptForWindow, false);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;

    // Shown once it is known how: SDL_CreateWindow would show it at once.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) width = mode.w, height = mode.h;
        // Used when the display mode cannot be read, so that the window is not created with an
        // empty size.
        if (width <= 0 || height <= 0) width = 1366, height = 768;
    }
    _sdl->window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags);
    if (!_sdl->window) {
        log("GLView: cannot create the window [%s]: %s", viewName.c_str(), SDL_GetError());
        return false;
    }
    // Decides two things below: whether the full-screen state may be dropped, and whether the
    // window's own surface is tried before an SDL renderer.
    const bool ownFrame = s_ownWindowFrame && windowHasOnlySoftwareGL(_sdl->window);
    // With no window manager nobody answers the request for full screen, and SDL waits a tenth of a
    // second for the answer as the window is shown (and again as it goes); the window already covers
    // the desktop, with no frame around it.
    if (fullscreen && ownFrame && !windowManagerThere(_sdl->window)) SDL_SetWindowFullscreen(_sdl->window, 0);
    SDL_ShowWindow(_sdl->window);
    if (ownFrame) {
        // The window's own surface shows the frame drawn in memory with no GL loaded; SDL would
        // otherwise make a GL context to choose between that surface and a texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Surface* shown = SDL_GetWindowSurface(_sdl->window)) {
            _sdl->onWindowSurface = true;
            // The frame takes the size of the surface, which can differ from the size asked for.
            if (makeOwnFrame(shown->w, shown->h)) {
                // Started after makeOwnFrame has succeeded, so no thread is writing to the surface
                // when the code falls through to a renderer.
                _sdl->touch(shown);
                return true;
            }
            // Otherwise swapBuffers and the resize handling would go on looking for a frame on the
            // window's surface.
            _sdl->onWindowSurface = false;
        } else {
            log("GLView: the window has no surface to show [%s]: %s", viewName.c_str(), SDL_GetError());
        }
    }
    _sdl->renderer = SDL_CreateRenderer(_sdl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!_sdl->renderer) _sdl->renderer = SDL_CreateRenderer(_sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!_sdl->renderer) {
        log("GLView: cannot create a renderer for [%s]: %s", viewName.c_str(), SDL_GetError());
        return false;
    }
    int outW = width, outH = height;
    // The output is measured in pixels and can be larger than the window's size on a high-density
    // screen. If the call fails, the requested size stands.
    SDL_GetRendererOutputSize(_sdl->renderer, &outW, &outH);
    if (s_ownWindowFrame && rendererDrawsOnTheCPU(_sdl->renderer)) {
        // The renderer is moved, not shared: makeOwnFrame begins with dropOwnFrame, which destroys
        // whatever _sdl->renderer points to.
        _sdl->presenter = _sdl->renderer;
        _sdl->renderer = nullptr;
        // The result is not needed. If the frame cannot be made, makeOwnFrame has already put the
        // window's renderer back and attached it, so the view is usable either way.
        makeOwnFrame(outW, outH);
        return true;
    }
    setFrameSize(static_cast<float>(outW), static_cast<float>(outH));
    attachToDirector();
    return true;
}

// The window's picture drawn in memory at the window's pixel size, by a software renderer of its own,
// and handed once a frame to the window's renderer or surface (see swapBuffers). Made again when the
// size changes.
bool GLViewImpl::makeOwnFrame(int width, int height) {
    // The old backend, texture, renderer and surface go first. The presenter and the window stay,
    // and the new texture is made for that same presenter.
    dropOwnFrame();
    _sdl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    _sdl->renderer = _sdl->surface ? SDL_CreateSoftwareRenderer(_sdl->surface) : nullptr;
    if (_sdl->presenter)
        _sdl->presented = SDL_CreateTexture(_sdl->presenter, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_STREAMING, width, height);
    // The texture counts as missing only when there is a presenter to show it.
    if (!_sdl->surface || !_sdl->renderer || (_sdl->presenter && !_sdl->presented)) {
        log("GLView: cannot draw the window's frame of [%dx%d]: %s", width, height, SDL_GetError());
        dropOwnFrame();
        // Shown through the window's surface: the caller makes a renderer instead.
        if (!_sdl->presenter) return false;
        // The window's renderer draws it, as any window.
        std::swap(_sdl->renderer, _sdl->presenter);
        // dropOwnFrame left renderer null, so the swap also empties presenter. From here on
        // presents and resizes take the direct path.
        setFrameSize(static_cast<float>(width), static_cast<float>(height));
        attachToDirector();
        return false;
    }
    // The texture is opaque as far as the window is concerned: with blending, translucent pixels
    // in the frame would mix with what the presenter held before.
    if (_sdl->presented) SDL_SetTextureBlendMode(_sdl->presented, SDL_BLENDMODE_NONE);
    // Nothing of this frame has been shown yet, so a list of changed areas would leave the rest of
    // the window stale.
    _sdl->presentWhole = true;
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
    attachToDirector();
    // Comes after attachToDirector, which creates the backend.
    _backend->setSoftwareFrame(_sdl->surface);
    return true;
}

// The order matters: the backend's textures belong to the renderer, and the renderer draws into
// the surface. The pointers are cleared because makeOwnFrame and releaseSDL test them later.
void GLViewImpl::dropOwnFrame() {
    detachFromDirector();
    if (_sdl->presented) SDL_DestroyTexture(_sdl->presented);
    if (_sdl->renderer) SDL_DestroyRenderer(_sdl->renderer);
    if (_sdl->surface) SDL_FreeSurface(_sdl->surface);
    _sdl->presented = nullptr;
    _sdl->renderer = nullptr;
    _sdl->surface = nullptr;
}

bool GLViewImpl::initOffscreen(const std::string& viewName, int width, int height) {
    if (width <= 0 || height <= 0) {
        log("GLView: bad offscreen size [%dx%d]", width, height);
        return false;
    }
    _viewName = viewName;
    // Makes swapBuffers return at once; the picture stays in the surface, where captureFrame can
    // read it. Video is not started, since a software renderer on a surface needs no window.
    _offscreen = true;
    _sdl->eventsInit = initSubsystem(SDL_INIT_EVENTS);
    _sdl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_sdl->surface) {
        log("GLView: cannot create an offscreen frame [%dx%d]: %s", width, height, SDL_GetError());
        return false;
    }
    _sdl->renderer = SDL_CreateSoftwareRenderer(_sdl->surface);
    if (!_sdl->renderer) {
        log("GLView: cannot create the software renderer [%s]", SDL_GetError());
        return false;
    }
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
    attachToDirector();
    _backend->setSoftwareFrame(_sdl->surface);
    return true;
}

// The Renderer gets a plain pointer while this view keeps ownership, and the present handler
// captures this. Both have to be withdrawn by detachFromDirector before the backend or the view
// goes away.
void GLViewImpl::attachToDirector() {
    _backend = std::make_unique<SDLRenderBackend>(_sdl->renderer, this);
    // The colour is kept on the view as well, so a backend made after a resize clears with the
    // same one.
    _backend->setClearColor(_clearColor);
    Director* director = Director::getInstance();
    if (Renderer* renderer = director->getRenderer()) renderer->setBackend(_backend.get());
    director->setPresentHandler([this] { swapBuffers(); });
}

void GLViewImpl::detachFromDirector() {
    if (!_backend) return;
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    // Another view may have attached since. Its backend and present handler are then left alone,
    // and just this view's own backend is destroyed.
    if (renderer && renderer->getBackend() == _backend.get()) {
        renderer->setBackend(nullptr);
        director->setPresentHandler(nullptr);
    }
    _backend.reset();  // destroys its SDL textures while the renderer still exists
}

// Runs from end() and again from the destructor; the cleared pointers and flags make the second
// run do nothing. The touching thread is joined first because it writes to memory that goes with
// the window. Then the backend, the texture, the renderers, the window and the frame's surface
// follow, and the subsystems last.
void GLViewImpl::releaseSDL() {
    if (!_sdl) return;
    _sdl->touched();
    detachFromDirector();
    if (_sdl->presented) SDL_DestroyTexture(_sdl->presented);
    if (_sdl->renderer) SDL_DestroyRenderer(_sdl->renderer);
    if (_sdl->presenter) SDL_DestroyRenderer(_sdl->presenter);
    if (_sdl->window) SDL_DestroyWindow(_sdl->window);
    if (_sdl->surface) SDL_FreeSurface(_sdl->surface);
    _sdl->presented = nullptr;
    _sdl->renderer = nullptr;
    _sdl->presenter = nullptr;
    _sdl->window = nullptr;
    _sdl->surface = nullptr;
    if (_sdl->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (_sdl->eventsInit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    _sdl->videoInit = _sdl->eventsInit = false;
}

// The object outlives its window: afterwards isOpenGLReady answers false and getMaxTextureSize
// gives 0.
void GLViewImpl::end() {
    _shouldClose = true;
    releaseSDL();
}

// False for an offscreen view, which has a surface but neither a window surface nor a presenter to
// show it.
bool GLViewImpl::hasOwnWindowFrame() const {
    return _sdl && _sdl->surface && (_sdl->onWindowSurface || (_sdl->presenter && _sdl->presented));
}

bool GLViewImpl::isOpenGLReady() {
    return _sdl && _sdl->renderer != nullptr;
}

void GLViewImpl::swapBuffers() {
    if (!_sdl || _offscreen) return;
    if (_backend) _backend->finish();  // the crew may still be drawing the frame's last own pixels
    // The first present has to wait for the zeroing to end, or it could blank pixels that were
    // just copied.
    _sdl->touched();
    if (_sdl->onWindowSurface && _sdl->surface) {
        presentOnWindowSurface(_sdl->window, _sdl->surface, _backend.get(), _sdl->presentWhole, _sdl->areas);
        _sdl->presentWhole = false;
    } else if (_sdl->presenter && _sdl->presented && _sdl->surface) {
        // The frame in memory, converted once to what the window shows.
        SDL_UpdateTexture(_sdl->presented, nullptr, _sdl->surface->pixels, _sdl->surface->pitch);
        // Null rectangles stretch the whole texture over the whole output, so no clear is needed
        // before it.
        SDL_RenderCopy(_sdl->presenter, _sdl->presented, nullptr, nullptr);
        SDL_RenderPresent(_sdl->presenter);
    } else if (_sdl->renderer) {
        SDL_RenderPresent(_sdl->renderer);
    }
}

void GLViewImpl::setClearColor(const Color4B& color) {
    _clearColor = color;
    if (_backend) _backend->setClearColor(color);
}

int GLViewImpl::getMaxTextureSize() const {
    return _backend ? _backend->getMaxTextureSize() : 0;
}

bool GLViewImpl::setIcon(const std::string& filename) {
    if (!_sdl->window) return false;
    Image image;
    if (!image.initWithImageFile(filename)) {
        log("GLView: cannot load the window icon [%s]", filename.c_str());
        return false;
    }
    // The surface borrows the image's pixels without copying them, so image has to outlive icon.
    // The cast is there because SDL takes a non-const pointer; the pixels are taken as four bytes
    // each with no row padding.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(image.getData()),
                                                           image.getWidth(), image.getHeight(), 32,
                                                           image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(_sdl->window, icon);
    // SDL keeps its own copy of the icon, so the wrapper can go at once. Freeing it leaves the
    // pixels to image.
    SDL_FreeSurface(icon);
    return true;
}

// Reads back from the renderer that draws the frame, after the backend has finished with it. On
// failure the vector is empty and both sizes are 0, which is what saveFramePNG tests.
std::vector<unsigned char> GLViewImpl::captureFrame(int* width, int* height) const {
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    if (_backend) _backend->finish();
    if (_sdl && _sdl->renderer && SDL_GetRendererOutputSize(_sdl->renderer, &w, &h) == 0 && w > 0 && h > 0) {
        // The cast comes before the products so that they are computed in size_t. A 1366 x 768
        // frame takes 4,196,352 bytes.
        pixels.resize(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(_sdl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) !=
            0) {
            log("GLView: cannot read the frame [%s]", SDL_GetError());
            pixels.clear();
            w = h = 0;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

bool GLViewImpl::saveFramePNG(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels = captureFrame(&w, &h);
    if (pixels.empty()) return false;
    Image image;
    return image.initWithRawData(pixels.data(), w, h) && image.saveToFile(path);
}

Vec2 GLViewImpl::windowToDesign(float x, float y) const {
    // Window coordinates can differ from renderer pixels on high-density screens.
    float sx = 1, sy = 1;
    // A 960 x 640 window with a 1920 x 1280 frame gives factors of 2, so mouse position (100, 50)
    // is frame pixel (200, 100). Without a window the position is taken as frame pixels already.
    if (_sdl->window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_sdl->window, &ww, &wh);
        if (ww > 0 && wh > 0) sx = _screenSize.width / ww, sy = _screenSize.height / wh;
    }
    return frameToDesign(Vec2(x * sx, y * sy));
}

void GLViewImpl::pollEvents() {
    if (!_sdl || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    // Empties the queue, so several mouse moves since the last frame are delivered one by one and
    // in order.
    while (SDL_PollEvent(&event))
        handleEvent(&event);
}

void GLViewImpl::handleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            _shouldClose = true;
            Director::getInstance()->end();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // SDL follows the closing of the last window with SDL_QUIT, so one click can reach
                // both cases; they do the same work.
                case SDL_WINDOWEVENT_CLOSE:
                    _shouldClose = true;
                    Director::getInstance()->end();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!_minimized) {
                        _minimized = true;
                        if (Application* app = Application::getInstance()) app->notifyEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // These events also arrive when a window was never minimized, for example on
                    // leaving the maximized state. The flag keeps the foreground call paired with
                    // an earlier background call.
                    if (_minimized) {
                        _minimized = false;
                        if (Application* app = Application::getInstance()) app->notifyEnterForeground();
                    }
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window may have lost its picture, and copying just the changed areas
                    // would not bring back the parts that stand still.
                    _sdl->presentWhole = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (_sdl->onWindowSurface) {
                        // The window's surface is made anew at the new size.
                        _sdl->touched();
                        // The thread was joined just above because this call may free the surface
                        // it was writing to.
                        SDL_Surface* shown = SDL_GetWindowSurface(_sdl->window);
                        // At an unchanged size the frame in memory is kept, which spares
                        // rebuilding the renderer and the backend.
                        if (shown &&
                            (!_sdl->surface || shown->w != _sdl->surface->w || shown->h != _sdl->surface->h))
                            makeOwnFrame(shown->w, shown->h);
                        // Needed even when the frame was kept, since a new window surface does not
                        // hold its picture yet.
                        _sdl->presentWhole = true;
                    } else if (_sdl->presenter) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(_sdl->presenter, &w, &h);
                        if (w > 0 && h > 0 &&
                            (!_sdl->surface || w != _sdl->surface->w || h != _sdl->surface->h))
                            makeOwnFrame(w, h);
                    } else if (_sdl->renderer) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(_sdl->renderer, &w, &h);
                        // Here SDL's renderer follows the window by itself; the view has just its
                        // scales and viewport to work out again.
                        if (w > 0 && h > 0) setFrameSize(static_cast<float>(w), static_cast<float>(h));
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A held touch cannot finish once the window has lost the mouse.
                    if (_leftDown) {
                        // Cleared so that a button release arriving later does not end a touch
                        // that was already cancelled. The focus event carries no position, hence
                        // the last one seen.
                        _leftDown = false;
                        InputInjection::touchCancelled(0, _lastMouse);
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            Vec2 p = windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            _lastMouse = p;
            InputInjection::mouseDown(p, toButton(e.button.button));
            // The left button also plays the part of a single finger, touch 0. The flag keeps a
            // second press from beginning that touch twice.
            if (e.button.button == SDL_BUTTON_LEFT && !_leftDown) {
                _leftDown = true;
                InputInjection::touchBegan(0, p);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Vec2 p = windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            _lastMouse = p;
            InputInjection::mouseMove(p);
            if (_leftDown) InputInjection::touchMoved(0, p);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            Vec2 p = windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            _lastMouse = p;
            InputInjection::mouseUp(p, toButton(e.button.button));
            // A release with no touch open, as after a cancel, still reaches the mouse listeners
            // but ends no touch.
            if (e.button.button == SDL_BUTTON_LEFT && _leftDown) {
                _leftDown = false;
                InputInjection::touchEnded(0, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            Vec2 p = windowToDesign(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
            // With a flipped direction SDL reports the opposite sign, and this undoes it: a notch
            // away from the user is 1 normally and -1 flipped, and both come out as -1 below.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // The engine reports a notch away from the user as -1.
            InputInjection::mouseScroll(p, flip * e.wheel.preciseX, -flip * e.wheel.preciseY);
            break;
        }
        case SDL_KEYDOWN:
            // A held key makes SDL repeat the event; the repeats are dropped, so one press is
            // matched by one release.
            if (!e.key.repeat) {
                KeyCode code = toKeyCode(e.key.keysym.sym);
                if (code != KeyCode::KEY_NONE) InputInjection::keyPressed(code);
            }
            break;
        case SDL_KEYUP: {
            KeyCode code = toKeyCode(e.key.keysym.sym);
            if (code != KeyCode::KEY_NONE) InputInjection::keyReleased(code);
            break;
        }
        default:
            break;
    }
}

NS_CC_END
