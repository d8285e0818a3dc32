/*
 * Actions that take effect once and are then done. step ignores the elapsed time and calls update
 * with 1, and each concrete action has its effect in update, so it also works when an outer action
 * calls update directly. _done is the shared state: starting clears it, and update or step sets
 * it.
 */
#include "2d/ActionInstant.h"

#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

ActionInstant* ActionInstant::clone() const {
    return cannotClone("ActionInstant");
}

ActionInstant* ActionInstant::reverse() const {
    return cannotReverse("ActionInstant");
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Cleared so that the same action can be run again.
    _done = false;
}

void ActionInstant::step(float /*dt*/) {
    update(1.0f);
    // Done after its one step even when a subclass's update does not call this class's.
    _done = true;
}

void ActionInstant::update(float /*time*/) {
    _done = true;
}

// ---- Show / Hide / Place ----

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float time) {
    // The base's update comes first, so the action already counts as done when its effect takes
    // place.
    ActionInstant::update(time);
    if (_target) _target->setVisible(true);
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}
Show* Show::clone() const {
    return Show::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}
Hide* Hide::clone() const {
    return Hide::create();
}

Place* Place::create(const Vec2& position) {
    Place* p = new Place();
    p->_position = position;
    return autoreleased(p);
}

void Place::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setPosition(_position);
}

Place* Place::reverse() const {
    // The earlier position is not recorded, so the reverse places the node at the same point
    // again.
    return Place::create(_position);
}
Place* Place::clone() const {
    return Place::create(_position);
}

// ---- RemoveSelf ----

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    RemoveSelf* r = new RemoveSelf();
    r->init(isNeedCleanUp);
    return autoreleased(r);
}

bool RemoveSelf::init(bool isNeedCleanUp) {
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

void RemoveSelf::update(float time) {
    ActionInstant::update(time);
    // The removal comes last in update, since it may release the node.
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

RemoveSelf* RemoveSelf::reverse() const {
    // A removal cannot be undone from here, so the reverse removes as well, with the same cleanup
    // flag.
    return RemoveSelf::create(_isNeedCleanUp);
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_isNeedCleanUp);
}

// ---- CallFunc ----

CallFunc* CallFunc::create(const std::function<void()>& func) {
    // This form keeps a copy of the function. Raw pointers captured in it are not retained, so
    // what they point to must outlive the action.
    CallFunc* c = new CallFunc();
    c->initWithFunction(func);
    return autoreleased(c);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    CallFunc* c = new CallFunc();
    c->initWithTarget(target, selector);
    return autoreleased(c);
}

CallFunc::~CallFunc() {
    CC_SAFE_RELEASE(_selectorTarget);
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* target, SEL_CallFunc selector) {
    // The target is retained for the life of the action, and before the old one is released, so
    // setting the same target again does not destroy it.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(_selectorTarget);
    _selectorTarget = target;
    _callFunc = selector;
    return true;
}

void CallFunc::execute() {
    // The function takes precedence over the selector. With neither set, the call does nothing.
    if (_function) {
        _function();
    } else if (_selectorTarget && _callFunc) {
        (_selectorTarget->*_callFunc)();
    }
}

void CallFunc::update(float time) {
    ActionInstant::update(time);
    execute();
}

CallFunc* CallFunc::reverse() const {
    // A call has no opposite, so the reverse makes the same call.
    return clone();
}

CallFunc* CallFunc::clone() const {
    CallFunc* c = new CallFunc();
    // Copies whichever form is in use. A selector target is shared and retained once more by the
    // copy, while a function is copied along with its captures.
    if (_selectorTarget) {
        c->initWithTarget(_selectorTarget, _callFunc);
    } else {
        c->initWithFunction(_function);
    }
    return autoreleased(c);
}

NS_CC_END
