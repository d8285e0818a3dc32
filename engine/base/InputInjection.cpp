/*
 * Turns injected touch, mouse and key calls into events that live on the stack and are dispatched
 * before the call returns. Touches carry state: one map, shared by the touch functions, holds a
 * Touch per active id from its start until it ends or is cancelled. Mouse and key events keep
 * nothing between calls.
 */
#include "base/InputInjection.h"

#include <map>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventMouse.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

NS_CC_BEGIN

namespace {
// Active gestures by id, each retained until it ends.
std::map<int, Touch*>& activeTouches() {
    static std::map<int, Touch*> touches;
    return touches;
}

void dispatch(Event* event) {
    Director* director = Director::getInstance();
    // Without a dispatcher the event is dropped, but the callers' touch bookkeeping still goes
    // ahead.
    if (EventDispatcher* dispatcher = director->getEventDispatcher()) dispatcher->dispatchEvent(event);
}

void dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    dispatch(&event);
}

void finishTouch(int id, const Vec2& location, EventTouch::EventCode code) {
    auto& touches = activeTouches();
    auto it = touches.find(id);
    if (it == touches.end()) return;
    Touch* touch = it->second;
    // The entry goes before the dispatch, so a listener that begins the same id starts a new
    // gesture, and one that cancels all touches does not meet this one again. The map's reference
    // now belongs to this function, until the release below.
    touches.erase(it);
    touch->setTouchInfo(id, location.x, location.y);
    dispatchTouch(code, touch);
    touch->release();
}

void dispatchMouse(EventMouse::MouseEventType type, const Vec2& location, int button) {
    EventMouse event(type);
    event.setCursorPosition(location.x, location.y);
    event.setMouseButton(button);
    dispatch(&event);
}
}  // namespace

void InputInjection::touchBegan(int id, const Vec2& location) {
    auto& touches = activeTouches();
    if (touches.count(id)) return;
    Touch* touch = new Touch();
    touch->setTouchInfo(id, location.x, location.y);
    // The map keeps the reference held since new, so there is no retain here; finishTouch gives it
    // up.
    touches[id] = touch;
    dispatchTouch(EventTouch::EventCode::BEGAN, touch);
}

void InputInjection::touchMoved(int id, const Vec2& location) {
    auto& touches = activeTouches();
    auto it = touches.find(id);
    if (it == touches.end()) return;
    Touch* touch = it->second;
    // A listener may end or cancel this id during the dispatch, which drops the map's reference;
    // this extra one keeps the Touch alive until the dispatch returns.
    touch->retain();
    touch->setTouchInfo(id, location.x, location.y);
    dispatchTouch(EventTouch::EventCode::MOVED, touch);
    touch->release();
}

void InputInjection::touchEnded(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::ENDED);
}

void InputInjection::touchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::CANCELLED);
}

void InputInjection::cancelAllTouches() {
    auto& touches = activeTouches();
    while (!touches.empty()) {
        // Fetched afresh each round, because finishTouch erases the entry and its listeners may
        // change the map.
        auto it = touches.begin();
        finishTouch(it->first, it->second->getLocation(), EventTouch::EventCode::CANCELLED);
    }
}

int InputInjection::activeTouchCount() {
    return static_cast<int>(activeTouches().size());
}

void InputInjection::mouseMove(const Vec2& location) {
    // -1 is the event's own default and matches none of the MOUSE_BUTTON values.
    dispatchMouse(EventMouse::MouseEventType::MOUSE_MOVE, location, -1);
}

void InputInjection::mouseDown(const Vec2& location, int button) {
    dispatchMouse(EventMouse::MouseEventType::MOUSE_DOWN, location, button);
}

void InputInjection::mouseUp(const Vec2& location, int button) {
    dispatchMouse(EventMouse::MouseEventType::MOUSE_UP, location, button);
}

void InputInjection::mouseScroll(const Vec2& location, float scrollX, float scrollY) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setCursorPosition(location.x, location.y);
    event.setScrollData(scrollX, scrollY);
    dispatch(&event);
}

void InputInjection::keyPressed(EventKeyboard::KeyCode keyCode) {
    EventKeyboard event(keyCode, true);
    dispatch(&event);
}

void InputInjection::keyReleased(EventKeyboard::KeyCode keyCode) {
    EventKeyboard event(keyCode, false);
    dispatch(&event);
}

NS_CC_END
