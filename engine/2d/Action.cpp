/*
 * Supplies the defaults that concrete actions override: starting records the target, stopping
 * forgets it, and the per-frame hooks do nothing. The clone and reverse helpers return nullptr_t,
 * which converts to whatever pointer type an override declares.
 */
#include "2d/Action.h"

#include "base/Console.h"

NS_CC_BEGIN

std::nullptr_t Action::cannotClone(const char* className, const char* kind) const {
    log("%s::clone: this %s cannot be copied [%d]", className, kind, _tag);
    return nullptr;
}

std::nullptr_t Action::cannotReverse(const char* className, const char* kind) const {
    log("%s::reverse: this %s has no reverse [%d]", className, kind, _tag);
    return nullptr;
}

Action* Action::clone() const {
    return cannotClone("Action");
}

Action* Action::reverse() const {
    return cannotReverse("Action");
}

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() {
    // _originalTarget is kept. Subclasses that need the node in their own stop must use it before
    // calling this one.
    _target = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

FiniteTimeAction* FiniteTimeAction::clone() const {
    return cannotClone("FiniteTimeAction");
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    return cannotReverse("FiniteTimeAction");
}

NS_CC_END
