// A touch event: one phase for a set of touches.
#pragma once

#include <vector>

#include "base/Event.h"

NS_CC_BEGIN

class Touch;

class EventTouch : public Event {
public:
    static constexpr int MAX_TOUCHES = 15;
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setEventCode(EventCode code) { _eventCode = code; }
    // Copies the pointers without retaining them, so whoever dispatches the event must keep each
    // Touch alive until the listeners have returned.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    // A new event reads as BEGAN with no touches until the setters run.
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

NS_CC_END
