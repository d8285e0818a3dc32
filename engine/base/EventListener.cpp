/*
 * Creates the concrete listeners and keeps the list of touches a one-by-one listener has claimed.
 * The create methods return autoreleased objects, so a listener lives on only if something retains
 * it, as the dispatcher does on registration.
 */
#include <algorithm>

#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"

NS_CC_BEGIN

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// Gives back the retains of touches still claimed when the listener goes.
EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {
    for (Touch* t : _claimedTouches)
        t->release();
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    // Claiming twice must not retain twice, since unclaim removes one entry and releases once.
    if (isClaimed(touch)) return;
    touch->retain();
    _claimedTouches.push_back(touch);
}

bool EventListenerTouchOneByOne::isClaimed(Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

void EventListenerTouchOneByOne::unclaim(Touch* touch) {
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    if (it == _claimedTouches.end()) return;
    // Erased before the release, which may destroy the touch.
    _claimedTouches.erase(it);
    touch->release();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

NS_CC_END
