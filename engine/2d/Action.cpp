#include "2d/Action.h"

#include "base/Console.h"

NS_CC_BEGIN

Action* Action::clone() const {
    log("Action::clone: this action cannot be copied [%d]", _tag);
    return nullptr;
}

Action* Action::reverse() const {
    log("Action::reverse: this action has no reverse [%d]", _tag);
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

FiniteTimeAction* FiniteTimeAction::clone() const {
    log("FiniteTimeAction::clone: this action cannot be copied [%d]", _tag);
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction::reverse: this action has no reverse [%d]", _tag);
    return nullptr;
}

NS_CC_END
