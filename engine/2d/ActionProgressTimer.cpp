/*
 * Animates the percentage of a ProgressTimer over time, either from its current value or between
 * two fixed values. Starting an action settles the start percentage, and each update then writes a
 * linear blend of start and end through applyPercentage. The blend is worked out from the start
 * value on each call, so nothing accumulates between updates.
 */
#include "2d/ActionProgressTimer.h"

#include "2d/ProgressTimer.h"
#include "base/Console.h"

NS_CC_BEGIN

namespace {
void applyPercentage(Node* target, float percentage) {
    // A null target or a node of another type fails the cast and is left alone.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) timer->setPercentage(percentage);
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    return initialised(new ProgressTo(), duration, percent);
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

ProgressTo* ProgressTo::reverse() const {
    log("ProgressTo: no reverse of a progress to [%f]", _to);
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Read at start rather than at creation, so a rerun begins from the percentage shown then:
    // from 20 to 80, t = 0.5 gives 50.
    _from = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    applyPercentage(_target, _from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return initialised(new ProgressFromTo(), duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
}

void ProgressFromTo::update(float t) {
    applyPercentage(_target, _from + (_to - _from) * t);
}

NS_CC_END
