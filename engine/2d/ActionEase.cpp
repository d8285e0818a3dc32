/*
 * Holds the easing curves and the base that applies them. A curve turns even progress into bent
 * progress, starting at 0 and ending at 1. The ease stands in for its inner action: it takes over
 * the duration, passes on start and stop, and drives the inner action through update alone, never
 * through step.
 */
#include "2d/ActionEase.h"

#include <cmath>

#include "base/Console.h"

NS_CC_BEGIN

namespace tweenfunc {
// With rate 2, half the time gives 0.25 of the way; rate 1 leaves the progress even.
float easeIn(float time, float rate) {
    return std::pow(time, rate);
}
float easeOut(float time, float rate) {
    return std::pow(time, 1 / rate);
}
float easeInOut(float time, float rate) {
    // Each half is a scaled easeIn or its mirror, and they meet at 0.5. With rate 2, 0.25 gives
    // 0.125 and 0.75 gives 0.875.
    time *= 2;
    if (time < 1) return 0.5f * std::pow(time, rate);
    return 1.0f - 0.5f * std::pow(2 - time, rate);
}
float sineEaseIn(float time) {
    return -1 * std::cos(time * static_cast<float>(M_PI_2)) + 1;
}
float sineEaseOut(float time) {
    return std::sin(time * static_cast<float>(M_PI_2));
}
float sineEaseInOut(float time) {
    return -0.5f * (std::cos(static_cast<float>(M_PI) * time) - 1);
}
// Backs off below 0 before moving forward: time 0.5 gives about -0.088.
float backEaseIn(float time) {
    const float overshoot = 1.70158f;
    return time * time * ((overshoot + 1) * time - overshoot);
}
float backEaseOut(float time) {
    const float overshoot = 1.70158f;
    // Shifted to run from -1 to 0, which mirrors backEaseIn: time 0.5 gives about 1.088.
    time = time - 1;
    return time * time * ((overshoot + 1) * time + overshoot) + 1;
}
float backEaseInOut(float time) {
    const float overshoot = 1.70158f * 1.525f;
    time = time * 2;
    if (time < 1) return (time * time * ((overshoot + 1) * time - overshoot)) / 2;
    time = time - 2;
    return (time * time * ((overshoot + 1) * time + overshoot)) / 2 + 1;
}
// Four arcs of one parabola. 7.5625 is 2.75 squared, so the first arc reaches 1 at 1/2.75. The
// later ones dip to 0.75, 0.9375 and 0.984375 and return to 1, which keeps the joins continuous.
static float bounceTime(float time) {
    if (time < 1 / 2.75f) return 7.5625f * time * time;
    if (time < 2 / 2.75f) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}
float bounceEaseIn(float time) {
    // The same bounce flipped in time and value, so the small hops come first.
    return 1 - bounceTime(1 - time);
}
float bounceEaseOut(float time) {
    return bounceTime(time);
}
float bounceEaseInOut(float time) {
    if (time < 0.5f) return (1 - bounceTime(1 - time * 2)) * 0.5f;
    return bounceTime(time * 2 - 1) * 0.5f + 0.5f;
}
}  // namespace tweenfunc

// ---- ActionEase ----

bool ActionEase::hasInner(ActionInterval* action, const char* easeName) {
    if (!action) log("%s: null inner action [%p]", easeName, static_cast<void*>(action));
    return action != nullptr;
}

bool ActionEase::hasInner(ActionInterval* action, const char* easeName, float rate) {
    if (!action) log("%s: null inner action [%g]", easeName, rate);
    return action != nullptr;
}

ActionInterval* ActionEase::innerClone() const {
    // A null result goes on to the ease's create, which logs it and returns null too.
    return _inner ? _inner->clone() : nullptr;
}

ActionInterval* ActionEase::innerReverse() const {
    return _inner ? _inner->reverse() : nullptr;
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    // Retained before the old inner action is released, so passing the same action again does not
    // destroy it.
    action->retain();
    CC_SAFE_RELEASE(_inner);
    _inner = action;
    return true;
}

ActionEase::~ActionEase() {
    CC_SAFE_RELEASE(_inner);
}

ActionEase* ActionEase::clone() const {
    return cannotClone("ActionEase", "ease");
}

ActionEase* ActionEase::reverse() const {
    return cannotReverse("ActionEase", "ease");
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) {
    _inner->update(time);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

// These reverse into eases declared after them.

ActionEase* EaseSineIn::reverse() const {
    // Played backwards, the curve is 1 - in(1 - t), which for these pairs is the matching out
    // curve. For sine, in gives about 0.293 at 0.5 and out gives 0.707.
    return EaseSineOut::create(innerReverse());
}

ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(innerReverse());
}

ActionEase* EaseBounceIn::reverse() const {
    return EaseBounceOut::create(innerReverse());
}

NS_CC_END
