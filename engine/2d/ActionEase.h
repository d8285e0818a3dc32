// Eases: wrap an interval action and bend its time curve.
#pragma once

#include "2d/ActionInterval.h"

NS_CC_BEGIN

// The curves on their own, t in [0, 1].
namespace tweenfunc {
// The rate is an exponent here, and easeOut uses its reciprocal, so it must not be 0 there.
// easeOut with rate 2 is the same curve as easeIn with rate 0.5.
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);
float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
// These leave [0, 1] by about a tenth for part of the way, so the inner action's update must cope
// with progress below 0 or above 1.
float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);
// These touch the end value several times but stay within [0, 1].
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);
}  // namespace tweenfunc

// Holds one inner action and forwards to it. The inner action keeps its own target and start
// state, so it should not be run separately while the ease runs. This base bends nothing;
// subclasses replace update.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner; }

    // Both log and return null here, because only a concrete ease knows which type to create.
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    // Needs an inner action: start and update use _inner without a test, while stop checks it.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    // Takes over the action's duration as it is now; a later change to the inner duration does not
    // reach the ease. Returns false for null and leaves the ease as it was.
    bool initWithAction(ActionInterval* action);

protected:
    // Protected, as is the destructor: objects come from a subclass's create and go away through
    // release.
    ActionEase() = default;
    ~ActionEase() override;

    // False, with a log line naming the ease, when there is no inner action to wrap.
    static bool hasInner(ActionInterval* action, const char* easeName);
    // The same test, with the rate in the log line instead of the pointer.
    static bool hasInner(ActionInterval* action, const char* easeName, float rate);
    // The inner action's clone or reverse; null without an inner action.
    ActionInterval* innerClone() const;
    ActionInterval* innerReverse() const;

    // Retained; null until initWithAction succeeds.
    ActionInterval* _inner = nullptr;
};

// Adds the exponent that the rate curves read.
class EaseRateAction : public ActionEase {
public:
    // Takes effect at the next update, even in the middle of a run, because the curve reads the
    // rate afresh.
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    // The rate is stored only when the inner action is accepted.
    bool initWithAction(ActionInterval* action, float rate);

protected:
    EaseRateAction() = default;

    float _rate = 1;
};

// What every ease below shares: create, and an update that runs the inner action through Curve.
// Self names itself for the log (kName), befriends this base for create, and writes clone and reverse.
template <class Self, float (*Curve)(float)>
class CurveEase : public ActionEase {
public:
    // Null for a null action. The result of initWithAction can be ignored, since a null action is
    // its only failure and has already been ruled out.
    static Self* create(ActionInterval* action) {
        if (!hasInner(action, Self::kName)) return nullptr;
        Self* ease = new Self();
        ease->initWithAction(action);
        return autoreleased(ease);
    }
    // Replaces the base's plain pass-through. Only the progress changes, so the inner action still
    // ends at 1 when the ease does.
    void update(float time) override { _inner->update(Curve(time)); }

protected:
    CurveEase() = default;
};

// The counterpart of CurveEase for curves with a rate; Curve gets the stored _rate at each update.
template <class Self, float (*Curve)(float, float)>
class RateCurveEase : public EaseRateAction {
public:
    static Self* create(ActionInterval* action, float rate) {
        if (!hasInner(action, Self::kName, rate)) return nullptr;
        Self* ease = new Self();
        ease->initWithAction(action, rate);
        return autoreleased(ease);
    }
    void update(float time) override { _inner->update(Curve(time, _rate)); }

protected:
    RateCurveEase() = default;
};

// t^rate
class EaseIn : public RateCurveEase<EaseIn, tweenfunc::easeIn> {
public:
    EaseIn* clone() const override { return create(innerClone(), _rate); }
    // Stays an EaseIn but inverts the rate: 2 becomes 0.5, which gives the curve of an EaseOut
    // with rate 2. The rate must not be 0.
    EaseIn* reverse() const override { return create(innerReverse(), 1 / _rate); }

protected:
    // Lets the base's create reach the protected constructor and kName. Inside this class the bare
    // name means the exact base it derives from.
    friend RateCurveEase;
    static constexpr const char* kName = "EaseIn";
    EaseIn() = default;
};

// t^(1/rate)
class EaseOut : public RateCurveEase<EaseOut, tweenfunc::easeOut> {
public:
    EaseOut* clone() const override { return create(innerClone(), _rate); }
    // As in EaseIn, rate 2 becomes 0.5 and the class stays the same.
    EaseOut* reverse() const override { return create(innerReverse(), 1 / _rate); }

protected:
    friend RateCurveEase;
    static constexpr const char* kName = "EaseOut";
    EaseOut() = default;
};

class EaseInOut : public RateCurveEase<EaseInOut, tweenfunc::easeInOut> {
public:
    EaseInOut* clone() const override { return create(innerClone(), _rate); }
    // The curve is symmetric about its midpoint, so the backwards run needs the same rate and only
    // the inner action is reversed.
    EaseInOut* reverse() const override { return create(innerReverse(), _rate); }

protected:
    friend RateCurveEase;
    static constexpr const char* kName = "EaseInOut";
    EaseInOut() = default;
};

class EaseSineIn : public CurveEase<EaseSineIn, tweenfunc::sineEaseIn> {
public:
    EaseSineIn* clone() const override { return create(innerClone()); }
    // Returns the base type because EaseSineOut is not yet defined here, and a narrowed return
    // type must be a complete class. The body is in the .cpp for the same reason.
    ActionEase* reverse() const override;

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseSineIn";
    EaseSineIn() = default;
};

class EaseSineOut : public CurveEase<EaseSineOut, tweenfunc::sineEaseOut> {
public:
    EaseSineOut* clone() const override { return create(innerClone()); }
    // EaseSineIn is complete by now, so this can stay inline.
    ActionEase* reverse() const override { return EaseSineIn::create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseSineOut";
    EaseSineOut() = default;
};

class EaseSineInOut : public CurveEase<EaseSineInOut, tweenfunc::sineEaseInOut> {
public:
    EaseSineInOut* clone() const override { return create(innerClone()); }
    // Symmetric about the midpoint: the value at 1 - t is 1 minus the value at t, so the same ease
    // serves both ways.
    EaseSineInOut* reverse() const override { return create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseSineInOut";
    EaseSineInOut() = default;
};

// Overshoot s = 1.70158; the in-out form uses s x 1.525.
class EaseBackIn : public CurveEase<EaseBackIn, tweenfunc::backEaseIn> {
public:
    EaseBackIn* clone() const override { return create(innerClone()); }
    // Gives an EaseBackOut, so a wind-up at the start becomes an overshoot at the end.
    ActionEase* reverse() const override;

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBackIn";
    EaseBackIn() = default;
};

class EaseBackOut : public CurveEase<EaseBackOut, tweenfunc::backEaseOut> {
public:
    EaseBackOut* clone() const override { return create(innerClone()); }
    ActionEase* reverse() const override { return EaseBackIn::create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBackOut";
    EaseBackOut() = default;
};

class EaseBackInOut : public CurveEase<EaseBackInOut, tweenfunc::backEaseInOut> {
public:
    EaseBackInOut* clone() const override { return create(innerClone()); }
    // The wind-up and the overshoot mirror each other, so the type is kept.
    EaseBackInOut* reverse() const override { return create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBackInOut";
    EaseBackInOut() = default;
};

class EaseBounceIn : public CurveEase<EaseBounceIn, tweenfunc::bounceEaseIn> {
public:
    EaseBounceIn* clone() const override { return create(innerClone()); }
    // Gives an EaseBounceOut, moving the hops from the start to the end.
    ActionEase* reverse() const override;

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBounceIn";
    EaseBounceIn() = default;
};

class EaseBounceOut : public CurveEase<EaseBounceOut, tweenfunc::bounceEaseOut> {
public:
    EaseBounceOut* clone() const override { return create(innerClone()); }
    ActionEase* reverse() const override { return EaseBounceIn::create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBounceOut";
    EaseBounceOut() = default;
};

class EaseBounceInOut : public CurveEase<EaseBounceInOut, tweenfunc::bounceEaseInOut> {
public:
    EaseBounceInOut* clone() const override { return create(innerClone()); }
    // Hops at both ends mirror each other, so only the inner action is reversed.
    EaseBounceInOut* reverse() const override { return create(innerReverse()); }

protected:
    friend CurveEase;
    static constexpr const char* kName = "EaseBounceInOut";
    EaseBounceInOut() = default;
};

NS_CC_END
