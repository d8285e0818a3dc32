// The desktop view on SDL: a window (or an offscreen surface for headless runs) with a software or
// accelerated SDL_Renderer, the SDL render back end, and SDL input translated into the
// director's input injection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/GLView.h"

NS_CC_BEGIN

class Image;
class SDLRenderBackend;

class GLViewImpl : public GLView {
public:
    // A window of the given size in pixels; null (and a log line) when no window can be made.
    static GLViewImpl* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);
    // Full screen at the desktop resolution.
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    static GLViewImpl* create(const std::string& viewName);
    // No window: the frame is drawn by the software renderer into memory (tests, capture).
    static GLViewImpl* createOffscreen(const std::string& viewName, int width, int height);
    // The desktop resolution of the first display; 0 x 0 when there is no display to ask.
    static Size getDesktopSize();

    ~GLViewImpl() override;

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Translates the pending SDL events into touches, mouse, keys and window changes.
    void pollEvents() override;
    bool windowShouldClose() override { return _shouldClose; }

    bool isOffscreen() const { return _offscreen; }
    bool isFullscreen() const { return _fullscreen; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }

    // The window icon from an image file (PNG or JPG); false when it cannot be loaded.
    bool setIcon(const std::string& filename);
    // Clear colour of the frame (the letterbox bars stay this colour too).
    void setClearColor(const Color4B& color);

    // The last rendered frame, RGBA8888 rows top to bottom (width x height = the frame size).
    std::vector<unsigned char> captureFrame(int* width = nullptr, int* height = nullptr) const;
    bool saveFramePNG(const std::string& path) const;

    // Handles one SDL event (an SDL_Event*). pollEvents feeds every queued event through here.
    void handleEvent(const void* sdlEvent);

    SDLRenderBackend* getBackend() const { return _backend.get(); }
    // Whether a window made from now on, when its renderer draws on the CPU, is drawn in memory by
    // the back end's own pixels and shown once a frame (on by default; off leaves SDL to draw it).
    static void setOwnWindowFrame(bool enabled) { s_ownWindowFrame = enabled; }
    // Whether this window is drawn so.
    bool hasOwnWindowFrame() const;
    // The largest texture edge the renderer accepts (0 = unlimited).
    int getMaxTextureSize() const;

protected:
    GLViewImpl();
    bool initWindow(const std::string& viewName, int width, int height, bool fullscreen, bool resizable);
    bool initOffscreen(const std::string& viewName, int width, int height);
    void attachToDirector();
    void detachFromDirector();
    bool makeOwnFrame(int width, int height);
    void dropOwnFrame();
    void releaseSDL();
    Vec2 windowToDesign(float x, float y) const;

    struct SDLState;
    std::unique_ptr<SDLState> _sdl;
    std::unique_ptr<SDLRenderBackend> _backend;
    bool _offscreen = false;
    bool _fullscreen = false;
    bool _shouldClose = false;
    bool _leftDown = false;
    bool _minimized = false;
    float _frameZoomFactor = 1.0f;
    Color4B _clearColor = Color4B(0, 0, 0, 255);
    Vec2 _lastMouse;

    static bool s_ownWindowFrame;
};

NS_CC_END
