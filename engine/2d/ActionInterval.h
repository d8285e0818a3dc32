// Interval actions: t runs from 0 to 1 over the duration. The first step applies t = 0 without
// adding dt; later steps add the frame's dt.
#pragma once

#include <initializer_list>
#include <vector>

#include "2d/Action.h"
#include "base/Vector.h"
#include "base/ccTypes.h"
#include "math/Vec2.h"

NS_CC_BEGIN

class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }

    // step sets the flag after update, so the last update has been applied by the time this
    // returns true.
    bool isDone() const override { return _done; }
    void step(float dt) override;
    // Resets the clock, so a finished action can be run again. Overrides must call it, or the next
    // run continues from the old elapsed time.
    void startWithTarget(Node* target) override;
    // MoveBy, JumpBy and DelayTime clone by calling create with their own arguments, so the copy
    // carries the setup and none of the progress.
    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

    // Not virtual. Subclasses with more arguments declare their own version, which hides this one
    // and calls it first to reset the clock.
    bool initWithDuration(float d);

protected:
    ActionInterval() = default;

    // The body of most create functions: initWithDuration(args...) on the new action, then autorelease.
    template <class T, class... Args>
    static T* initialised(T* action, const Args&... args) {
        // T must be the concrete class: the call is resolved by static type, and a base pointer
        // would pick the base's version or fail to compile.
        action->initWithDuration(args...);
        // The creation reference goes to the autorelease pool, so whoever keeps the action must
        // retain it, as ActionManager::addAction does.
        return autoreleased(action);
    }

    float _elapsed = 0;
    // True until the first step, which leaves _elapsed at 0.
    bool _firstTick = true;
    bool _done = false;
};

// Sequence and Spawn are built from a list pair by pair: create(a, b, c) is Self(Self(a, b), c), and a
// lone action is paired with one that does nothing. Self names itself for the log (kName) and
// befriends this base for createWithTwoActions.
template <class Self>
class PairwiseAction : public ActionInterval {
public:
    // An empty list gives null.
    static Self* create(const Vector<FiniteTimeAction*>& actions);
    static Self* create(std::initializer_list<FiniteTimeAction*> actions);
    // Null-terminated list, as in Sequence::create(a, b, nullptr).
    template <typename... Args>
    static Self* create(FiniteTimeAction* first, Args... rest) {
        // The terminating null is passed as a normal argument and lands in this list too.
        std::vector<FiniteTimeAction*> list{first, rest...};
        Vector<FiniteTimeAction*> actions;
        for (auto* a : list) {
            // Whatever follows the first null is dropped: create(a, nullptr, b) builds from a
            // alone. A null first argument leaves the list empty and so gives null.
            if (!a) break;
            actions.pushBack(a);
        }
        return create(actions);
    }
    // Null, and a log line, when either action is null.
    static Self* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

protected:
    PairwiseAction() = default;
};

// Runs the actions one after the other. Instants inside fire when their boundary is crossed.
class Sequence : public PairwiseAction<Sequence> {
public:
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

protected:
    friend PairwiseAction;
    static constexpr const char* kName = "Sequence";
    Sequence() = default;
    ~Sequence() override;

    // In playing order. For create(a, b, c) the first entry is itself a Sequence of a and b, and
    // the second is c.
    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    // Instants fire once, whatever their own update does about being done.
    bool _instant[2] = {false, false};
    float _split = 0;
    // Starts at -1, which is not an index into the two arrays above.
    int _last = -1;
};

// Repeats the inner action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Overridden, so the manager asks this class and not the base's elapsed-time flag whether the
    // repeats are over.
    bool isDone() const override;

    bool initWithAction(FiniteTimeAction* action, unsigned int times);

protected:
    Repeat() = default;
    ~Repeat() override;

    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

// Repeats the inner action until stopped; never done.
class RepeatForever : public ActionInterval {
public:
    // Takes an ActionInterval, so an instant cannot be passed: ActionInstant is a separate branch
    // of FiniteTimeAction.
    static RepeatForever* create(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    // Overrides step and not update, because a loop without an end has no total duration to turn
    // into a t.
    void step(float dt) override;
    // ActionManager::update therefore never takes it out by itself; it runs until it is removed.
    bool isDone() const override { return false; }

    bool initWithAction(ActionInterval* action);

protected:
    RepeatForever() = default;
    ~RepeatForever() override;

    ActionInterval* _innerAction = nullptr;
};

// Runs the actions at the same time; lasts as long as the longest.
class Spawn : public PairwiseAction<Spawn> {
public:
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

protected:
    friend PairwiseAction;
    static constexpr const char* kName = "Spawn";
    Spawn() = default;
    ~Spawn() override;

    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Both are built in ActionSequences.cpp.
extern template class PairwiseAction<Sequence>;
extern template class PairwiseAction<Spawn>;

// Rotates to an angle the shortest way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float dstAngle);

protected:
    RotateTo() = default;

    // The requested angle stays apart from the values that depend on the target. Going from 350 to
    // 10, the shortest way is a turn of +20, not -340.
    float _dstAngle = 0, _startAngle = 0, _diffAngle = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    // Relative actions can be reversed without knowing the target, since the opposite delta is
    // enough.
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float deltaAngle);

protected:
    RotateBy() = default;

    float _deltaAngle = 0, _startAngle = 0;
};

// Moves by a delta. Moves stack: the delta is applied on top of position changes made from outside.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Vec2& deltaPosition);

protected:
    MoveBy() = default;

    // Whole movement over the duration. MoveBy gets it at creation; MoveTo fills it in at each
    // start.
    Vec2 _positionDelta;
    // Origin of the path, not always where the target stood at the start: it shifts whenever
    // something else moves the target.
    Vec2 _startPosition;
    // Where this action last put the target. A different position at the next update is taken as
    // movement from outside.
    Vec2 _previousPosition;
};

// Uses MoveBy's update unchanged; only the start differs, where the end position is turned into a
// delta.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

    bool initWithDuration(float duration, const Vec2& position);

protected:
    MoveTo() = default;

    // Kept separately from _positionDelta, which is recomputed at each start, so clone can still
    // pass on the requested position.
    Vec2 _endPosition;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float t, float sx, float sy);

protected:
    SkewTo() = default;

    float _skewX = 0, _skewY = 0;
    float _startSkewX = 0, _startSkewY = 0;
    float _endSkewX = 0, _endSkewY = 0;
    float _deltaX = 0, _deltaY = 0;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    // SkewBy has no update of its own, so this must leave the fields that SkewTo::update reads
    // ready for a relative skew.
    void startWithTarget(Node* target) override;

    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY);

protected:
    SkewBy() = default;
};

// Parabolic jumps; stackable like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

protected:
    JumpBy() = default;

    Vec2 _startPosition;
    // Movement from start to landing, without the arcs. JumpTo replaces it at each start.
    Vec2 _delta;
    // Peak of each arc above the straight line to the landing point.
    float _height = 0;
    // Never negative, as initWithDuration raises lower values to 0. With 0 the target moves in a
    // straight line.
    int _jumps = 0;
    Vec2 _previousPos;
};

// Inherits the arc from JumpBy::update and only works out its delta when started.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

protected:
    JumpTo() = default;

    // Needed by clone, because _delta no longer holds the requested position once the action has
    // started.
    Vec2 _endPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float sx, float sy);

protected:
    ScaleTo() = default;

    // A scale of 1 is neutral, so the defaults leave the size as it is.
    float _scaleX = 1, _scaleY = 1;
    float _startScaleX = 1, _startScaleY = 1;
    float _endScaleX = 1, _endScaleY = 1;
    float _deltaX = 0, _deltaY = 0;
};

// Multiplies the scale; the reverse divides it.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    // initWithDuration and update both come from ScaleTo, so the start is where the factors become
    // an end scale. From scale 3, a factor of 2 ends at 6, and the reverse factor 0.5 leads back
    // to 3.
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

// Toggles visibility; the visibility from before the start is restored when it stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void update(float time) override;
    void startWithTarget(Node* target) override;
    // ActionManager::update calls this once the action is done, after the last update.
    void stop() override;

    bool initWithDuration(float duration, int blinks);

protected:
    Blink() = default;

    int _times = 0;
    // Belongs to one run: a node that was hidden before the blink has to end hidden.
    bool _originalState = false;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, GLubyte opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, GLubyte opacity);

protected:
    FadeTo() = default;

    // Opacity is one byte, 0 to 255. Fading down needs a signed difference, which integer
    // promotion gives when the two bytes are subtracted.
    GLubyte _toOpacity = 0;
    GLubyte _fromOpacity = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    FadeIn* clone() const override;
    // Returns FadeTo, the common base, so the reverse of a fade in can be a fade out.
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

protected:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

protected:
    TintBy() = default;

    // Signed and wider than a byte, because a delta may be negative and a sum may leave the colour
    // range: 200 + 100 = 300 fits here but not in a GLubyte.
    GLshort _deltaR = 0, _deltaG = 0, _deltaB = 0;
    GLshort _fromR = 0, _fromG = 0, _fromB = 0;
};

// Does nothing but let its duration pass, which makes it a gap between the actions of a Sequence.
// Its reverse is a delay of the same length.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    void update(float time) override;
    DelayTime* reverse() const override;
    DelayTime* clone() const override;

protected:
    DelayTime() = default;
};

NS_CC_END
