// Actions that run a ProgressTimer's percentage.
#pragma once

#include "2d/ActionInterval.h"

NS_CC_BEGIN

// From the timer's current percentage to the given one.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    ProgressTo* clone() const override;
    // Logs and returns null, because the start value is known only once the action runs.
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool initWithDuration(float duration, float percent);

    ProgressTo() = default;

protected:
    float _to = 0;
    // Overwritten on each start; 0 when the target is not a ProgressTimer.
    float _from = 0;
};

// Both ends are fixed at creation, so the timer's current percentage is ignored and reverse can
// simply swap them.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo() = default;

protected:
    float _to = 0;
    float _from = 0;
};

NS_CC_END
