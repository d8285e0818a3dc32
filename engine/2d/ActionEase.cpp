#include "2d/ActionEase.h"

#include <cmath>

#include "base/Console.h"

NS_CC_BEGIN

namespace tweenfunc {
float easeIn(float time, float rate) {
    return std::pow(time, rate);
}
float easeOut(float time, float rate) {
    return std::pow(time, 1 / rate);
}
float easeInOut(float time, float rate) {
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
float backEaseIn(float time) {
    const float overshoot = 1.70158f;
    return time * time * ((overshoot + 1) * time - overshoot);
}
float backEaseOut(float time) {
    const float overshoot = 1.70158f;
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

namespace {
// The inner action's clone or reverse, which may be null.
ActionInterval* innerClone(ActionInterval* a) {
    return a ? a->clone() : nullptr;
}
ActionInterval* innerReverse(ActionInterval* a) {
    return a ? a->reverse() : nullptr;
}
}  // namespace

// ---- ActionEase ----

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    action->retain();
    CC_SAFE_RELEASE(_inner);
    _inner = action;
    return true;
}

ActionEase::~ActionEase() {
    CC_SAFE_RELEASE(_inner);
}

ActionEase* ActionEase::clone() const {
    log("ActionEase::clone: this ease cannot be copied [%d]", _tag);
    return nullptr;
}

ActionEase* ActionEase::reverse() const {
    log("ActionEase::reverse: this ease has no reverse [%d]", _tag);
    return nullptr;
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

// ---- EaseIn ----

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseIn: null inner action [%g]", rate);
        return nullptr;
    }
    EaseIn* ease = new EaseIn();
    ease->initWithAction(action, rate);
    ease->autorelease();
    return ease;
}
void EaseIn::update(float time) {
    _inner->update(tweenfunc::easeIn(time, _rate));
}
EaseIn* EaseIn::clone() const {
    return EaseIn::create(innerClone(_inner), _rate);
}
EaseIn* EaseIn::reverse() const {
    return EaseIn::create(innerReverse(_inner), 1 / _rate);
}

// ---- EaseOut ----

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseOut: null inner action [%g]", rate);
        return nullptr;
    }
    EaseOut* ease = new EaseOut();
    ease->initWithAction(action, rate);
    ease->autorelease();
    return ease;
}
void EaseOut::update(float time) {
    _inner->update(tweenfunc::easeOut(time, _rate));
}
EaseOut* EaseOut::clone() const {
    return EaseOut::create(innerClone(_inner), _rate);
}
EaseOut* EaseOut::reverse() const {
    return EaseOut::create(innerReverse(_inner), 1 / _rate);
}

// ---- EaseInOut ----

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseInOut: null inner action [%g]", rate);
        return nullptr;
    }
    EaseInOut* ease = new EaseInOut();
    ease->initWithAction(action, rate);
    ease->autorelease();
    return ease;
}
void EaseInOut::update(float time) {
    _inner->update(tweenfunc::easeInOut(time, _rate));
}
EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(innerClone(_inner), _rate);
}
EaseInOut* EaseInOut::reverse() const {
    return EaseInOut::create(innerReverse(_inner), _rate);
}

// ---- EaseSineIn ----

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    if (!action) {
        log("EaseSineIn: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseSineIn* ease = new EaseSineIn();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseSineIn::update(float time) {
    _inner->update(tweenfunc::sineEaseIn(time));
}
EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(innerClone(_inner));
}
ActionEase* EaseSineIn::reverse() const {
    return EaseSineOut::create(innerReverse(_inner));
}

// ---- EaseSineOut ----

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseSineOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseSineOut* ease = new EaseSineOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseSineOut::update(float time) {
    _inner->update(tweenfunc::sineEaseOut(time));
}
EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(innerClone(_inner));
}
ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(innerReverse(_inner));
}

// ---- EaseSineInOut ----

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseSineInOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseSineInOut* ease = new EaseSineInOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseSineInOut::update(float time) {
    _inner->update(tweenfunc::sineEaseInOut(time));
}
EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(innerClone(_inner));
}
EaseSineInOut* EaseSineInOut::reverse() const {
    return EaseSineInOut::create(innerReverse(_inner));
}

// ---- EaseBackIn ----

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    if (!action) {
        log("EaseBackIn: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBackIn* ease = new EaseBackIn();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBackIn::update(float time) {
    _inner->update(tweenfunc::backEaseIn(time));
}
EaseBackIn* EaseBackIn::clone() const {
    return EaseBackIn::create(innerClone(_inner));
}
ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(innerReverse(_inner));
}

// ---- EaseBackOut ----

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseBackOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBackOut* ease = new EaseBackOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBackOut::update(float time) {
    _inner->update(tweenfunc::backEaseOut(time));
}
EaseBackOut* EaseBackOut::clone() const {
    return EaseBackOut::create(innerClone(_inner));
}
ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(innerReverse(_inner));
}

// ---- EaseBackInOut ----

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseBackInOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBackInOut* ease = new EaseBackInOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBackInOut::update(float time) {
    _inner->update(tweenfunc::backEaseInOut(time));
}
EaseBackInOut* EaseBackInOut::clone() const {
    return EaseBackInOut::create(innerClone(_inner));
}
EaseBackInOut* EaseBackInOut::reverse() const {
    return EaseBackInOut::create(innerReverse(_inner));
}

// ---- EaseBounceIn ----

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    if (!action) {
        log("EaseBounceIn: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBounceIn* ease = new EaseBounceIn();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBounceIn::update(float time) {
    _inner->update(tweenfunc::bounceEaseIn(time));
}
EaseBounceIn* EaseBounceIn::clone() const {
    return EaseBounceIn::create(innerClone(_inner));
}
ActionEase* EaseBounceIn::reverse() const {
    return EaseBounceOut::create(innerReverse(_inner));
}

// ---- EaseBounceOut ----

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseBounceOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBounceOut* ease = new EaseBounceOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBounceOut::update(float time) {
    _inner->update(tweenfunc::bounceEaseOut(time));
}
EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(innerClone(_inner));
}
ActionEase* EaseBounceOut::reverse() const {
    return EaseBounceIn::create(innerReverse(_inner));
}

// ---- EaseBounceInOut ----

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseBounceInOut: null inner action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    EaseBounceInOut* ease = new EaseBounceInOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
void EaseBounceInOut::update(float time) {
    _inner->update(tweenfunc::bounceEaseInOut(time));
}
EaseBounceInOut* EaseBounceInOut::clone() const {
    return EaseBounceInOut::create(innerClone(_inner));
}
EaseBounceInOut* EaseBounceInOut::reverse() const {
    return EaseBounceInOut::create(innerReverse(_inner));
}

NS_CC_END
