/*
 * Keeps the registered listeners and hands touch, keyboard and mouse events to the matching ones
 * in priority order. dispatchEvent picks a route by event type; the route walks a sorted snapshot
 * of listener pointers and checks isUsable before a callback runs. Callbacks may add or remove
 * listeners, so _inDispatch counts the nesting depth, and while it is above 0 additions wait in
 * _toAddListeners, removals leave a null slot in _listeners, and the pending release goes to
 * _toRelease. That keeps the pointers in the snapshots valid. When the outermost dispatch ends,
 * updateListeners settles the three lists.
 */
#include "base/EventDispatcher.h"

#include <algorithm>

#include "2d/Node.h"
#include "base/Console.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventMouse.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

NS_CC_BEGIN

EventDispatcher::EventDispatcher() = default;

// An entry in any of the three lists stands for one retain, so the lists are released separately.
// Only _listeners can contain null slots.
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners)
        if (l) l->release();
    for (EventListener* l : _toAddListeners)
        l->release();
    for (EventListener* l : _toRelease)
        l->release();
}

// Checked right before a callback, not when the snapshot is taken, so a listener that an earlier
// callback removed, paused or disabled is skipped within the same event. The _addPending test
// covers one removed and added again during the dispatch: it is registered once more and still in
// the snapshot, but must wait for the next event.
bool EventDispatcher::isUsable(const EventListener* l) {
    return l && l->_isRegistered && !l->_addPending && l->_isEnabled && !l->_paused;
}

// ---- registration ----

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node [%p]",
            static_cast<void*>(node));
        return;
    }
    // A listener holds a single node and priority, so it can be registered only once at a time; it
    // has to be removed before it can move to another node.
    if (listener->_isRegistered) {
        log("EventDispatcher: the listener is already registered [%d]", static_cast<int>(listener->_type));
        return;
    }
    listener->_node = node;
    // Priority 0 marks a scene-graph listener; sortedListeners relies on it to know that _node can
    // be dereferenced.
    listener->_fixedPriority = 0;
    // A node that is not running yet gets a paused listener, which stays silent until
    // resumeEventListenersForTarget clears the flag.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // 0 is refused because sorting would take the listener for a scene-graph one and read its null
    // node.
    if (!listener || fixedPriority == 0) {
        log("EventDispatcher: a fixed priority must not be 0 [%d]", fixedPriority);
        return;
    }
    if (listener->_isRegistered) {
        log("EventDispatcher: the listener is already registered [%d]", static_cast<int>(listener->_type));
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->_isRegistered = true;
    listener->_serial = _nextSerial++;
    if (listener->_node) {
        // The count lets forTargetListeners and hasListenersForTarget answer without scanning the
        // lists. It includes pending listeners, and detachListener undoes both this and the stamp
        // work.
        ++_nodeListenerCount[listener->_node];
        listener->_node->addStampWork(1);
    }
    // Joining _listeners now would let a nested dispatch started from a callback pick the listener
    // up before the outer event is finished.
    if (_inDispatch > 0) {
        listener->_addPending = true;
        _toAddListeners.push_back(listener);
    } else {
        listener->_addPending = false;
        _listeners.push_back(listener);
    }
}

// Expects a registered listener. The node bookkeeping is undone first, while _node is still known;
// then the listener leaves whichever list holds it, and the retain taken by addListener is given
// back, at once or after the dispatch.
void EventDispatcher::detachListener(EventListener* listener) {
    listener->_isRegistered = false;
    if (listener->_node) {
        listener->_node->addStampWork(-1);
        auto it = _nodeListenerCount.find(listener->_node);
        // Erasing the entry at zero keeps the rule that a node is in the map only while it has
        // listeners, which hasListenersForTarget depends on.
        if (it != _nodeListenerCount.end() && --it->second <= 0) _nodeListenerCount.erase(it);
    }
    listener->_node = nullptr;
    bool found = false;
    // A listener is in only one of the two lists. One that is still pending can be erased
    // outright, even during a dispatch, because no snapshot is built from _toAddListeners.
    auto pending = std::find(_toAddListeners.begin(), _toAddListeners.end(), listener);
    if (pending != _toAddListeners.end()) {
        _toAddListeners.erase(pending);
        listener->_addPending = false;
        found = true;
    } else {
        auto it = std::find(_listeners.begin(), _listeners.end(), listener);
        if (it != _listeners.end()) {
            // The slot is nulled instead of erased, and updateListeners compacts the list once no
            // dispatch is running.
            if (_inDispatch > 0) {
                *it = nullptr;
            } else {
                _listeners.erase(it);
            }
            found = true;
        }
    }
    if (!found) return;
    // A listener removed, added and removed again in one dispatch is queued here twice, matching
    // its two retains.
    if (_inDispatch > 0) {
        // It may be the one whose callback is running right now.
        _toRelease.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_isRegistered) return;
    detachListener(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Matches are collected first because detachListener edits the very lists being scanned.
    std::vector<EventListener*> matches;
    for (EventListener* l : _listeners)
        if (l && l->_type == type) matches.push_back(l);
    for (EventListener* l : _toAddListeners)
        if (l->_type == type) matches.push_back(l);
    for (EventListener* l : matches)
        detachListener(l);
}

template <class F>
void EventDispatcher::forTargetListeners(Node* target, bool recursive, F&& f) {
    if (!target) return;
    // Nodes without listeners skip the scan of both lists, which matters when the recursion walks
    // a large subtree.
    if (_nodeListenerCount.count(target)) {
        // f may detach the listener and so change both lists; it therefore runs on a copy.
        std::vector<EventListener*> matches;
        for (EventListener* l : _listeners)
            if (l && l->_node == target) matches.push_back(l);
        for (EventListener* l : _toAddListeners)
            if (l->_node == target) matches.push_back(l);
        for (EventListener* l : matches)
            f(l);
    }
    if (recursive)
        for (Node* child : target->_children)
            forTargetListeners(child, true, f);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTargetListeners(target, recursive, [this](EventListener* l) { detachListener(l); });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    for (EventListener* l : _listeners)
        if (l) all.push_back(l);
    all.insert(all.end(), _toAddListeners.begin(), _toAddListeners.end());
    for (EventListener* l : all)
        detachListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forTargetListeners(target, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargetListeners(target, recursive, [](EventListener* l) { l->_paused = false; });
}

// Pending additions count, null slots do not, and neither do detached listeners waiting in
// _toRelease.
size_t EventDispatcher::getListenerCount() const {
    size_t n = _toAddListeners.size();
    for (EventListener* l : _listeners)
        if (l) ++n;
    return n;
}

bool EventDispatcher::hasListenersForTarget(Node* target) const {
    return _nodeListenerCount.count(target) > 0;
}

// Runs only at dispatch depth 0. Releasing comes last: it can destroy a listener along with
// whatever its callbacks captured, and by then the lists are consistent again. Swapping into
// locals keeps the loops independent of changes to the members.
void EventDispatcher::updateListeners() {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
    std::vector<EventListener*> adds;
    adds.swap(_toAddListeners);
    for (EventListener* l : adds) {
        l->_addPending = false;
        _listeners.push_back(l);
    }
    std::vector<EventListener*> releases;
    releases.swap(_toRelease);
    for (EventListener* l : releases)
        l->release();
}

// ---- priority ----

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) const {
    // The result is a snapshot without extra retains; its pointers stay valid because releases are
    // deferred while _inDispatch is above 0.
    std::vector<EventListener*> result;
    for (EventListener* l : _listeners)
        if (l && l->_type == type && l->_isRegistered) result.push_back(l);
    // Fixed priority < 0 first, then scene-graph listeners top-most first (higher global z, then drawn
    // later), then fixed priority > 0. Ties keep the order of registration.
    auto rank = [](const EventListener* l) {
        return l->_fixedPriority < 0 ? 0 : (l->_fixedPriority == 0 ? 1 : 2);
    };
    // For example, fixed priorities 3, -1 and -5 plus one scene-graph listener come out as -5, -1,
    // the scene-graph listener, 3.
    std::stable_sort(result.begin(), result.end(), [&](const EventListener* a, const EventListener* b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        // Outside the scene-graph group the smaller number goes first; within it the two nodes are
        // compared.
        if (ra != 1) return a->_fixedPriority < b->_fixedPriority;
        const Node* na = a->_node;
        const Node* nb = b->_node;
        // Two listeners on the same node are equal, so the stable sort leaves them as they were in
        // _listeners.
        if (na == nb) return false;
        if (na->getGlobalZOrder() != nb->getGlobalZOrder())
            return na->getGlobalZOrder() > nb->getGlobalZOrder();
        return na->getVisitOrder() > nb->getVisitOrder();
    });
    return result;
}

// ---- dispatch ----

void EventDispatcher::dispatchEvent(Event* event) {
    // Tested only on entry: disabling the dispatcher from a callback lets the current event finish
    // but blocks nested and later ones.
    if (!_isEnabled || !event) return;
    ++_inDispatch;
    // The casts below trust that the type given to the Event constructor matches the actual class.
    // Other types reach no listener.
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::MOUSE:
            dispatchMouseEvent(static_cast<EventMouse*>(event));
            break;
        default:
            break;
    }
    --_inDispatch;
    // A nested dispatch leaves the cleanup to the outermost one, whose snapshot is still in use.
    if (_inDispatch == 0) updateListeners();
}

// Two passes: one-by-one listeners see the touches singly and may swallow them, then all-at-once
// listeners get what remains as a group. With touches A and B, if a swallowing listener claims A,
// the second pass delivers only B.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    std::vector<EventListener*> oneByOne = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    std::vector<EventListener*> allAtOnce = sortedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
    const EventTouch::EventCode code = event->getEventCode();
    const std::vector<Touch*> originalTouches = event->getTouches();
    // A separate copy, because swallowed touches are erased from it while originalTouches is being
    // iterated.
    std::vector<Touch*> remaining = originalTouches;
    bool gestureEnds = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;

    for (Touch* touch : originalTouches) {
        for (EventListener* l : oneByOne) {
            if (!isUsable(l)) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            event->setCurrentTarget(listener->_node);
            bool claimed = false;
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener; a claim made then would
                        // belong to a listener that gets no further events.
                        if (claimed && listener->_isRegistered) listener->claim(touch);
                    }
                    break;
                case EventTouch::EventCode::MOVED:
                    // The claim made in BEGAN decides who hears the later phases, and setting
                    // claimed again lets the listener keep swallowing the touch through them.
                    if (listener->isClaimed(touch)) {
                        claimed = true;
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                    }
                    break;
                case EventTouch::EventCode::ENDED:
                    if (listener->isClaimed(touch)) {
                        claimed = true;
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                        // Unclaimed only after the callback, so the listener's retain keeps the
                        // touch alive while its handler runs.
                        listener->unclaim(touch);
                    }
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (listener->isClaimed(touch)) {
                        claimed = true;
                        if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                        listener->unclaim(touch);
                    }
                    break;
            }
            // Stopping the event ends it for the other touches too, and clearing the list keeps
            // the all-at-once pass from running.
            if (event->isStopped()) {
                remaining.clear();
                break;
            }
            // A listener that removed itself in the callback does not swallow, so the touch goes
            // on to lower listeners. Reading its fields is still valid because its release is
            // deferred.
            if (claimed && listener->_isRegistered && listener->isSwallowTouches()) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
        if (event->isStopped()) break;
    }

    if (!remaining.empty() && !event->isStopped()) {
        for (EventListener* l : allAtOnce) {
            if (!isUsable(l)) continue;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->_node);
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    if (listener->onTouchesBegan) listener->onTouchesBegan(remaining, event);
                    break;
                case EventTouch::EventCode::MOVED:
                    if (listener->onTouchesMoved) listener->onTouchesMoved(remaining, event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (listener->onTouchesEnded) listener->onTouchesEnded(remaining, event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (listener->onTouchesCancelled) listener->onTouchesCancelled(remaining, event);
                    break;
            }
            if (event->isStopped()) break;
        }
    }

    if (gestureEnds) {
        // A listener paused or disabled while holding the touch would otherwise keep it forever.
        for (EventListener* l : _listeners)
            if (l && l->_type == EventListener::Type::TOUCH_ONE_BY_ONE)
                for (Touch* touch : originalTouches)
                    static_cast<EventListenerTouchOneByOne*>(l)->unclaim(touch);
    }
    // Clears the target so the event does not carry a node pointer out of the dispatch.
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    // The sorted snapshot is built once, before the first callback. Keys are not claimed or
    // swallowed; only stopPropagation keeps one from lower listeners.
    for (EventListener* l : sortedListeners(EventListener::Type::KEYBOARD)) {
        if (!isUsable(l)) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l);
        event->setCurrentTarget(listener->_node);
        if (event->isPressed()) {
            // Handlers are optional, and calling an empty std::function would throw.
            if (listener->onKeyPressed) listener->onKeyPressed(event->getKeyCode(), event);
        } else {
            if (listener->onKeyReleased) listener->onKeyReleased(event->getKeyCode(), event);
        }
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchMouseEvent(EventMouse* event) {
    for (EventListener* l : sortedListeners(EventListener::Type::MOUSE)) {
        if (!isUsable(l)) continue;
        auto* listener = static_cast<EventListenerMouse*>(l);
        event->setCurrentTarget(listener->_node);
        switch (event->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (listener->onMouseDown) listener->onMouseDown(event);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (listener->onMouseUp) listener->onMouseUp(event);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (listener->onMouseMove) listener->onMouseMove(event);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (listener->onMouseScroll) listener->onMouseScroll(event);
                break;
            default:
                break;
        }
        // Checked after the switch, so a listener without a handler for this mouse event simply
        // lets it pass on.
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
}

NS_CC_END
