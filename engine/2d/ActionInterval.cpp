/*
 * Turns frame times into the t that interval subclasses draw from: step advances the elapsed time,
 * calls the subclass's update with t, then sets the flag returned by isDone.
 */
#include "2d/ActionInterval.h"

#include <algorithm>
#include <cfloat>

NS_CC_BEGIN

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float d) {
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        // The first step shows the start state: t = 0, the frame's dt is not counted.
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // With duration 1 and dt 0.4 the steps give t = 0, 0.4, 0.8 and 1: the fourth has 1.2 elapsed
    // and is clamped. A duration near zero skips the division and goes straight to the end state.
    float t = _duration > FLT_EPSILON ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    update(t);
    _done = _elapsed >= _duration;
}

ActionInterval* ActionInterval::clone() const {
    return cannotClone("ActionInterval");
}

ActionInterval* ActionInterval::reverse() const {
    return cannotReverse("ActionInterval");
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float d) {
    return initialised(new DelayTime(), d);
}

void DelayTime::update(float /*time*/) {}
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(_duration);
}
DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

NS_CC_END
