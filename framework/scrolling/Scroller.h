// A layer that pans and zooms a large area (the world map, the battle board) under one-finger pans,
// two-finger pinches and the mouse wheel, never letting the scaled area leave the visible window. The
// owner forwards its touches; the answers tell a drag from a tap. The target position and scale are put
// back on the layer every frame.
#pragma once

#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Scroller : public Layer {
public:
    Scroller() = default;

    // The layer's init, the target taken from the node, and the wheel listener.
    bool init() override;
    // Schedules the frame update and clamps the stored target; forgets any fingers.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The window through which the area is seen; also the layer's content size.
    void setVisibleSize(const Size& size);
    const Size& getVisibleSize() const { return _visibleSize; }
    // The unscaled size of the whole area.
    void setScrollableSize(const Size& size);
    const Size& getScrollableSize() const { return _scrollableSize; }
    void setMaximumScale(float scale) { _maximumScale = scale; }
    float getMaximumScale() const { return _maximumScale; }

    // Scale clamped between the window-filling scale and the maximum (the maximum wins), the area point
    // under `point` kept in place, then the position clamped to the window. Applied on the next update.
    void zoomAt(float scale, const Vec2& point);
    const Vec2& getTargetPosition() const { return _targetPosition; }
    float getTargetScale() const { return _targetScale; }

    // Each returns whether the gesture has moved far enough to be a drag. A cancelled touch goes to
    // touchesEnded.
    bool touchesBegan(const std::vector<Touch*>& touches);
    bool touchesMoved(const std::vector<Touch*>& touches);
    bool touchesEnded(const std::vector<Touch*>& touches);
    int getTouchCount() const { return _touchCount; }

    void onMouseScroll(EventMouse* event);

private:
    Vec2 clampPosition(const Vec2& position) const;
    void releaseTouches();

    int _touchCount = 0;
    bool _moved = false;
    IntrusivePtr<Touch> _firstTouch;
    IntrusivePtr<Touch> _secondTouch;
    Vec2 _firstStart;
    Vec2 _secondStart;
    float _previousDistance = 0;
    float _startDistance = 0;
    Size _visibleSize;
    Size _scrollableSize;
    float _maximumScale = 2.0f;
    Vec2 _positionAtTouchStart;
    Vec2 _targetPosition;
    float _targetScale = 1.0f;
    EventListenerMouse* _mouseListener = nullptr;  // held by the event dispatcher, removed with the node
};

NS_CC_END
