// Eases: wrap an interval action and bend its time curve.
#pragma once

#include "2d/ActionInterval.h"

NS_CC_BEGIN

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner; }

    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    bool initWithAction(ActionInterval* action);

protected:
    ActionEase() = default;
    ~ActionEase() override;

    ActionInterval* _inner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    bool initWithAction(ActionInterval* action, float rate);

protected:
    EaseRateAction() = default;

    float _rate = 1;
};

// t^rate
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float time) override;
    EaseIn* clone() const override;
    EaseIn* reverse() const override;

protected:
    EaseIn() = default;
};

// t^(1/rate)
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float time) override;
    EaseOut* clone() const override;
    EaseOut* reverse() const override;

protected:
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float time) override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

protected:
    EaseInOut() = default;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    void update(float time) override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseSineIn() = default;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    void update(float time) override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseSineOut() = default;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    void update(float time) override;
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;

protected:
    EaseSineInOut() = default;
};

// Overshoot s = 1.70158; the in-out form uses s x 1.525.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    void update(float time) override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBackIn() = default;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    void update(float time) override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBackOut() = default;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    void update(float time) override;
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;

protected:
    EaseBackInOut() = default;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    void update(float time) override;
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBounceIn() = default;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    void update(float time) override;
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBounceOut() = default;
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    void update(float time) override;
    EaseBounceInOut* clone() const override;
    EaseBounceInOut* reverse() const override;

protected:
    EaseBounceInOut() = default;
};

// The curves on their own, t in [0, 1].
namespace tweenfunc {
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);
float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);
}  // namespace tweenfunc

NS_CC_END
