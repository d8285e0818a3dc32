// Mouse listener. The callbacks take the EventMouse; handlers written for Event* fit as well.
#pragma once

#include <functional>

#include "base/EventListener.h"
#include "base/EventMouse.h"

NS_CC_BEGIN

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

NS_CC_END
