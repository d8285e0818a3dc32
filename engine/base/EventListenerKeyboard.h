// Keyboard listener: every enabled, unpaused one hears the key, in priority order.
#pragma once

#include <functional>

#include "base/EventKeyboard.h"
#include "base/EventListener.h"

NS_CC_BEGIN

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

NS_CC_END
