/*
 * Maps between the window's frame and the design resolution. Both size setters end in
 * updateDesignResolutionSize, which derives the two scales and the viewport; the visible-area
 * getters and the point conversions only read that result. Scissor changes, by rectangle or by the
 * GL-named switches, are stored on the view first and then announced through notifyScissorChanged.
 */
#include "desktop/GLView.h"

#include <algorithm>

#include "base/Director.h"
#include "renderer/ccGLStateCallbacks.h"

NS_CC_BEGIN

GLContextAttrs GLView::s_attrs;

void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (_designResolutionSize.width <= 0 || _designResolutionSize.height <= 0 || _screenSize.width <= 0 ||
        _screenSize.height <= 0) {
        // Until both sizes are known the scales stay at 1, so the conversions never divide by
        // zero.
        _scaleX = _scaleY = 1.0f;
        _viewPortRect = Rect(0, 0, _designResolutionSize.width, _designResolutionSize.height);
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        // The scale comes from the height alone, so overwriting the design width does not upset a
        // later resize. A 1366 x 768 frame on a 960 x 640 design gives scale 1.2 and width
        // ceil(1138.33) = 1139.
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default:
            break;
    }
    // The origin goes negative when the picture overflows the frame. NO_BORDER with that same
    // frame and design scales by 1.423, making the viewport about 911 high and its y about -71.
    float vpw = _designResolutionSize.width * _scaleX;
    float vph = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_screenSize.width - vpw) / 2, (_screenSize.height - vph) / 2, vpw, vph);
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER && _scaleX > 0 && _scaleY > 0)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER && _scaleX > 0 && _scaleY > 0)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

// The viewport offset is y-down, so the flip comes last. With SHOW_ALL on 1366 x 768 the 960 x 640
// design sits at x = 107, and pixel (107, 0) becomes (0, 640).
Vec2 GLView::frameToDesign(const Vec2& p) const {
    float x = (p.x - _viewPortRect.origin.x) / _scaleX;
    float yDown = (p.y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(x, _designResolutionSize.height - yDown);
}

Vec2 GLView::designToFrame(const Vec2& d) const {
    return Vec2(d.x * _scaleX + _viewPortRect.origin.x,
                (_designResolutionSize.height - d.y) * _scaleY + _viewPortRect.origin.y);
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    _scissorRect = Rect(x, y, std::max(0.0f, w), std::max(0.0f, h));
    notifyScissorChanged(this);
}

void glEnable(GLenum cap) {
    if (cap != GL_SCISSOR_TEST) return;
    if (auto* view = Director::getInstance()->getOpenGLView()) {
        view->setScissorEnabled(true);
        notifyScissorChanged(view);
    }
}

void glDisable(GLenum cap) {
    if (cap != GL_SCISSOR_TEST) return;
    if (auto* view = Director::getInstance()->getOpenGLView()) {
        view->setScissorEnabled(false);
        notifyScissorChanged(view);
    }
}

NS_CC_END
