// The view: frame (window) size, design resolution and its policy, scissor state. The design
// resolution part is plain state so the scene graph works without a window; GLViewImpl owns the window.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"

NS_CC_BEGIN

enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, FIXED_HEIGHT = 3, FIXED_WIDTH = 4, UNKNOWN };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
public:
    ~GLView() override = default;

    static void setGLContextAttrs(GLContextAttrs& attrs) { s_attrs = attrs; }
    static GLContextAttrs getGLContextAttrs() { return s_attrs; }

    virtual void end() {}
    virtual bool isOpenGLReady() { return true; }
    virtual void swapBuffers() {}
    virtual void pollEvents() {}
    virtual bool windowShouldClose() { return false; }

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);

    // SHOW_ALL: uniform scale min(frame / design), centred letterbox.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    // The viewport in frame pixels (y-down from the top-left of the window).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Window pixels (y-down) to design points (y-up).
    Vec2 frameToDesign(const Vec2& framePixel) const;
    // Design points (y-up) to window pixels (y-down).
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Scissor in design points, y-up. Nested clips read the outer rectangle back and intersect.
    virtual bool isScissorEnabled() const { return _scissorEnabled; }
    virtual Rect getScissorRect() const { return _scissorRect; }
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual void setScissorEnabled(bool enabled) { _scissorEnabled = enabled; }

    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView() = default;
    void updateDesignResolutionSize();

    static GLContextAttrs s_attrs;

    Size _screenSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    bool _scissorEnabled = false;
    Rect _scissorRect;
    std::string _viewName;
};

// The GL-named scissor switches the program calls; they switch the current view's clip state.
void glEnable(GLenum cap);
void glDisable(GLenum cap);

NS_CC_END

using cocos2d::glDisable;
using cocos2d::glEnable;
