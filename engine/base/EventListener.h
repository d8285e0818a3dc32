// Base of the event listeners. The dispatcher retains a registered listener; a listener of a node
// hears events only while that node is running (it is paused otherwise).
#pragma once

#include "base/Ref.h"

NS_CC_BEGIN

class Node;

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };

    // A disabled listener receives nothing.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

    friend class EventDispatcher;

    Type _type;
    bool _isEnabled = true;
    bool _isRegistered = false;
    bool _paused = false;
    bool _addPending = false;  // added during a dispatch, joins after it
    // Scene-graph listeners have a node and priority 0; fixed-priority listeners have no node.
    Node* _node = nullptr;
    int _fixedPriority = 0;
    // Registration serial, used to keep the order among listeners of equal priority.
    unsigned long long _serial = 0;
};

NS_CC_END
