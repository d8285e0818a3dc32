/*
 * Records cursor positions and the design height by which the header's getters flip y.
 */
#include "base/EventMouse.h"

#include "base/Director.h"

NS_CC_BEGIN

EventMouse::EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

void EventMouse::setCursorPosition(float x, float y) {
    _designHeight = Director::getInstance()->getWinSize().height;
    _prevPoint = Vec2(_x, _y);
    _x = x;
    _y = y;
    if (!_startPointCaptured) {
        _startPoint = Vec2(x, y);
        // Without this the first delta would be measured from (0, 0).
        _prevPoint = _startPoint;
        _startPointCaptured = true;
    }
}

NS_CC_END
