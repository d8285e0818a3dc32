// Delivers touch, keyboard and mouse events to listeners. Scene-graph listeners are called top-most
// first: by global z, then in reverse order of the latest frame's drawing. Listeners added or removed
// while an event is being dispatched take effect after it.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/EventListener.h"
#include "base/Ref.h"

NS_CC_BEGIN

class Event;
class EventTouch;
class EventKeyboard;
class EventMouse;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Retains the listener. It is paused while the node is not running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority < 0 comes before the scene-graph listeners, > 0 after; 0 is not allowed.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    // Removing an unregistered listener does nothing; a removed listener may be added again.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);

    bool isDispatching() const { return _inDispatch > 0; }
    // Registered listeners, pending additions included.
    size_t getListenerCount() const;
    bool hasListenersForTarget(Node* target) const;

private:
    void addListener(EventListener* listener);
    // Unregisters the listener; its release waits for the end of the dispatch.
    void detachListener(EventListener* listener);
    static bool isUsable(const EventListener* listener);
    std::vector<EventListener*> sortedListeners(EventListener::Type type) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchMouseEvent(EventMouse* event);
    void updateListeners();
    template <class F>
    void forTargetListeners(Node* target, bool recursive, F&& f);

    std::vector<EventListener*> _listeners;       // registered, retained; null once removed during dispatch
    std::vector<EventListener*> _toAddListeners;  // added during dispatch, retained
    std::vector<EventListener*> _toRelease;       // removed during dispatch
    std::unordered_map<Node*, int> _nodeListenerCount;
    int _inDispatch = 0;
    bool _isEnabled = true;
    unsigned long long _nextSerial = 1;
};

NS_CC_END
