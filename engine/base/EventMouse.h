// Mouse events: button down/up, movement and the wheel.
#pragma once

#include "base/Event.h"
#include "math/Vec2.h"

#define MOUSE_BUTTON_LEFT 0
#define MOUSE_BUTTON_RIGHT 1
#define MOUSE_BUTTON_MIDDLE 2

NS_CC_BEGIN

class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    explicit EventMouse(MouseEventType mouseEventCode);

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    // Wheel: a notch away from the user gives scrollY = -1.
    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // Cursor in design points, y-up; the height of the design area is taken at this call.
    void setCursorPosition(float x, float y);
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }

    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

    // Design points with y measured from the TOP of the design area (designHeight - y), as callers
    // of mouse events expect; getCursorY() is the y-up value.
    Vec2 getLocation() const { return Vec2(_x, _designHeight - _y); }
    Vec2 getPreviousLocation() const { return Vec2(_prevPoint.x, _designHeight - _prevPoint.y); }
    Vec2 getStartLocation() const { return Vec2(_startPoint.x, _designHeight - _startPoint.y); }
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    Vec2 getLocationInView() const { return getLocation(); }

private:
    MouseEventType _mouseEventType;
    int _mouseButton = -1;
    float _x = 0, _y = 0;
    float _scrollX = 0, _scrollY = 0;
    float _designHeight = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _prevPoint;
};

NS_CC_END
