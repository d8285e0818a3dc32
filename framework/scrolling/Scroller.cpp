/*
 * Keeps a target position and scale that update() writes to the node every frame, so a position
 * set directly on the node lasts only until the next update. Pans, pinches and the wheel all pass
 * through zoomAt(), which limits the scale and then the position. The touch methods track up to
 * two fingers in _touchCount and return _moved, which is cleared only by the first finger of a new
 * gesture.
 */
#include "framework/scrolling/Scroller.h"

#include <algorithm>
#include <cmath>

NS_CC_BEGIN

namespace {

// A gesture is a drag once it has moved the area, or changed the finger distance, by more than this.
constexpr float kDragThreshold = 50.0f;
constexpr float kWheelZoomStep = 0.2f;

bool sameTouch(const Touch* a, const Touch* b) {
    return a && b && (a == b || a->getID() == b->getID());
}

}  // namespace

bool Scroller::init() {
    if (!Layer::init()) return false;
    // Start from the node's own placement, or the first update() would overwrite it with the
    // default target.
    _targetScale = getScale();
    _targetPosition = getPosition();
    _mouseListener = EventListenerMouse::create();
    _mouseListener->onMouseScroll = [this](EventMouse* event) { onMouseScroll(event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mouseListener, this);
    return true;
}

void Scroller::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    // With the target position as the fixed point a scale change does not shift it, so this only
    // applies the limits, which the size setters leave alone.
    zoomAt(_targetScale, _targetPosition);
    _touchCount = 0;
}

void Scroller::onExit() {
    Node::onExit();
    _touchCount = 0;
    releaseTouches();
}

void Scroller::update(float /*dt*/) {
    setPosition(_targetPosition);
    setScale(_targetScale);
}

void Scroller::setVisibleSize(const Size& size) {
    _visibleSize = size;
    setContentSize(size);
}

void Scroller::setScrollableSize(const Size& size) {
    _scrollableSize = size;
}

void Scroller::zoomAt(float scale, const Vec2& point) {
    // An axis without a scrollable size sets no lower limit (it would divide by zero).
    float newScale = scale;
    if (_scrollableSize.width > 0) newScale = std::max(newScale, _visibleSize.width / _scrollableSize.width);
    if (_scrollableSize.height > 0)
        newScale = std::max(newScale, _visibleSize.height / _scrollableSize.height);
    newScale = std::min(newScale, _maximumScale);
    // Without a lower limit the wheel could turn the area inside out; keep the scale it had.
    if (!(newScale > 0)) newScale = _targetScale;
    // Distances from the point grow by the ratio: point 300, target 0 and ratio 1.5 give 300 - 300
    // * 1.5 = -150 before clamping.
    const float ratio = _targetScale != 0 ? newScale / _targetScale : 1.0f;
    Vec2 newPosition = point + (_targetPosition - point) * ratio;

    // clampPosition() reads the node's scale, so the new one is set just for that call; the node
    // itself changes in update().
    const float oldScaleX = getScaleX(), oldScaleY = getScaleY();
    setScale(newScale);
    newPosition = clampPosition(newPosition);
    setScale(oldScaleX, oldScaleY);

    _targetPosition = newPosition;
    _targetScale = newScale;
}

Vec2 Scroller::clampPosition(const Vec2& position) const {
    const float scale = getScale();
    // With 1000 visible and 2000 scrollable at scale 1 the range is -1000 to 0. When the scaled
    // area is smaller than the window the lower bound turns positive, and the outer min pins the
    // position to 0.
    return Vec2(std::min(std::max(position.x, _visibleSize.width - _scrollableSize.width * scale), 0.0f),
                std::min(std::max(position.y, _visibleSize.height - _scrollableSize.height * scale), 0.0f));
}

bool Scroller::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (!touch) continue;
        if (_touchCount == 0) {
            if (!_firstTouch) {
                _firstTouch = touch;
                _firstStart = touch->getLocation();
            } else {
                _secondTouch = touch;
                _secondStart = touch->getLocation();
            }
            _positionAtTouchStart = _targetPosition;
            _touchCount = 1;
            _moved = false;
        } else if (_touchCount == 1) {
            // Lifting either finger of a pinch leaves the other in its own slot, so the new one
            // takes whichever is free.
            if (!_firstTouch)
                _firstTouch = touch;
            else
                _secondTouch = touch;
            if (!_firstTouch || !_secondTouch) continue;
            _firstStart = _firstTouch->getLocation();
            _secondStart = _secondTouch->getLocation();
            _previousDistance = _startDistance = _firstStart.distance(_secondStart);
            _touchCount = 2;
        }
    }
    return _moved;
}

bool Scroller::touchesMoved(const std::vector<Touch*>& touches) {
    if (_touchCount == 1) {
        if (touches.empty() || !touches.front()) return _moved;
        _targetPosition += touches.front()->getDelta();
        zoomAt(_targetScale, _targetPosition);
        // Measured after clamping, so pushing against an edge is no drag: at 0, a pull of 80 to
        // the right ends at 0 again.
        if (_positionAtTouchStart.distance(_targetPosition) > kDragThreshold) _moved = true;
    } else if (_touchCount == 2 && _firstTouch && _secondTouch) {
        const Vec2 a = _firstTouch->getLocation(), b = _secondTouch->getLocation();
        const Vec2 middle = (a + b) * 0.5f;
        const float distance = a.distance(b);
        // Scales by the change since the last move: fingers going from 100 to 120 apart turn scale
        // 1 into 1.2.
        if (_previousDistance > 0) zoomAt(_targetScale * distance / _previousDistance, middle);
        _previousDistance = distance;
        if (std::abs(_startDistance - distance) > kDragThreshold) _moved = true;
    }
    return _moved;
}

bool Scroller::touchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (_touchCount == 1) {
            // _moved is kept, so the owner can still tell a drag from a tap on release.
            releaseTouches();
            _touchCount = 0;
        } else if (_touchCount == 2) {
            if (sameTouch(_firstTouch, touch)) {
                _firstTouch.reset();
                _touchCount = 1;
            } else if (sameTouch(_secondTouch, touch)) {
                _secondTouch.reset();
                _touchCount = 1;
            }
        }
    }
    return _moved;
}

void Scroller::onMouseScroll(EventMouse* event) {
    if (!event) return;
    const Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    const float height = view ? view->getDesignResolutionSize().height : 0.0f;
    Vec2 location = event->getLocation();
    // Flips y about the design height: 200 on a height of 720 becomes 520.
    location.y = height - location.y;
    zoomAt(getScale() + event->getScrollY() * kWheelZoomStep, location);
}

void Scroller::releaseTouches() {
    _firstTouch.reset();
    _secondTouch.reset();
}

NS_CC_END
