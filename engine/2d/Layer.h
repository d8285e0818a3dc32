// A full-screen layer: content size = the design size, anchor (0.5, 0.5) ignored for position.
// The touch hooks are for subclasses that wire their own listeners; setKeyboardEnabled wires the
// key hooks through a listener of this layer.
#pragma once

#include <vector>

#include "2d/Node.h"
#include "base/EventKeyboard.h"

NS_CC_BEGIN

class Touch;
class Event;
class EventListenerKeyboard;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // true: a keyboard listener of this layer (scene-graph priority) calls onKeyPressed/onKeyReleased;
    // false removes it.
    virtual void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

protected:
    Layer();
    ~Layer() override;

    bool _keyboardEnabled = false;
    EventListenerKeyboard* _keyboardListener = nullptr;  // retained while enabled
};

NS_CC_END
