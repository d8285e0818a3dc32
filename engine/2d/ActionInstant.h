// Instant actions: duration 0, done after the one step that applies them.
#pragma once

#include <functional>

#include "2d/Action.h"
#include "math/Vec2.h"

NS_CC_BEGIN

class ActionInstant : public FiniteTimeAction {
public:
    // The return type narrows in each subclass, so cloning through a Show pointer gives a Show
    // without a cast.
    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    // Calls update(1).
    void step(float dt) override;
    void update(float time) override;

protected:
    ActionInstant() = default;

    // Kept as a flag because an instant has no elapsed time to compare with a duration.
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    // Typed as the base class, so the reverse may be an action of another class.
    ActionInstant* reverse() const override;
    Show* clone() const override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    // Returns the base type for the same reason as in Show.
    ActionInstant* reverse() const override;
    Hide* clone() const override;

protected:
    Hide() = default;
};

// Sets the target's position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float time) override;
    Place* reverse() const override;
    Place* clone() const override;

protected:
    Place() = default;
    // The only state kept. The position before the action is not stored, so a reverse cannot be
    // built from it.
    Vec2 _position;
};

// removeFromParentAndCleanup(cleanup) on the target.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    void update(float time) override;
    RemoveSelf* reverse() const override;
    RemoveSelf* clone() const override;

protected:
    RemoveSelf() = default;
    bool init(bool isNeedCleanUp);

    // Passed on at removal; in cocos2d-x, cleaning up a node also stops its running actions.
    bool _isNeedCleanUp = true;
};

// Calls the function in the action step. The function may remove and destroy the target.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    // Virtual, so a subclass can replace the call itself and leave update alone.
    virtual void execute();
    void update(float time) override;
    CallFunc* reverse() const override;
    CallFunc* clone() const override;

    // The reference points into this action and is valid only while the action lives.
    const std::function<void()>& getFunction() const { return _function; }

protected:
    CallFunc() = default;
    ~CallFunc() override;
    bool initWithFunction(const std::function<void()>& func);
    bool initWithTarget(Ref* target, SEL_CallFunc selector);

    std::function<void()> _function;
    // Holding a reference keeps the object alive until the call. If that object in turn retains
    // this action, the two keep each other alive.
    Ref* _selectorTarget = nullptr;  // retained
    SEL_CallFunc _callFunc = nullptr;
};

NS_CC_END
