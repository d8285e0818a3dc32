// Actions: changes of a node over time, stepped by the ActionManager.
#pragma once

#include <cstddef>

#include "base/Ref.h"

NS_CC_BEGIN

class Node;

class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    // A new autoreleased copy; null (and a log line) for an action that cannot be copied.
    Action* clone() const override;
    // A new autoreleased action doing the opposite; null (and a log line) when there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const { return true; }
    // Called by runAction at once; the first step comes with the next ActionManager step.
    virtual void startWithTarget(Node* target);
    // Called when the action is done.
    virtual void stop();
    // Called every frame with the (scaled) dt.
    virtual void step(float dt);
    // t in [0, 1] for finite-time actions.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    // The bodies of the clone and reverse overrides that only narrow the type: a log line naming
    // the class, and null.
    std::nullptr_t cannotClone(const char* className, const char* kind = "action") const;
    std::nullptr_t cannotReverse(const char* className, const char* kind = "action") const;

    // The last step of the create functions: autoreleases the new action and hands it back.
    template <class T>
    static T* autoreleased(T* action) {
        action->autorelease();
        return action;
    }

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0;
};

NS_CC_END
