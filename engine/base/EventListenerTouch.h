// Touch listeners. One-by-one: a listener hears moved/ended/cancelled only for the touches it claimed
// in began; a swallowing listener hides a claimed touch from every lower listener. All-at-once: gets
// the touches that no swallowing one-by-one listener claimed.
#pragma once

#include <functional>
#include <vector>

#include "base/EventListener.h"

NS_CC_BEGIN

class Touch;
class Event;

class EventListenerTouchOneByOne : public EventListener {
public:
    typedef std::function<bool(Touch*, Event*)> ccTouchBeganCallback;
    typedef std::function<void(Touch*, Event*)> ccTouchCallback;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    ccTouchBeganCallback onTouchBegan;
    ccTouchCallback onTouchMoved;
    ccTouchCallback onTouchEnded;
    ccTouchCallback onTouchCancelled;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    ~EventListenerTouchOneByOne() override;

    friend class EventDispatcher;
    void claim(Touch* touch);
    bool isClaimed(Touch* touch) const;
    void unclaim(Touch* touch);

    std::vector<Touch*> _claimedTouches;  // retained
    bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    typedef std::function<void(const std::vector<Touch*>&, Event*)> ccTouchesCallback;

    static EventListenerTouchAllAtOnce* create();

    ccTouchesCallback onTouchesBegan;
    ccTouchesCallback onTouchesMoved;
    ccTouchesCallback onTouchesEnded;
    ccTouchesCallback onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

NS_CC_END
