#include "2d/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "2d/ActionInstant.h"
#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

namespace {
// A do-nothing instant that pairs a lone action inside Sequence and Spawn.
class ExtraAction : public ActionInstant {
public:
    static ExtraAction* create() { return autoreleased(new ExtraAction()); }
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void update(float time) override { ActionInstant::update(time); }
};

GLubyte clampByte(float v) {
    return static_cast<GLubyte>(std::clamp(v, 0.0f, 255.0f));
}

// Reduces start by period and gives the shortest turn from there to end.
float shortestTurn(float start, float end, float period, float* startOut) {
    start = start > 0 ? std::fmod(start, period) : std::fmod(start, -period);
    *startOut = start;
    float delta = end - start;
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}

// Stackable moves: a position change made from outside since the last step moves the path along.
void moveStacked(Node* target, Vec2& start, Vec2& previous, const Vec2& offset) {
    Vec2 current = target->getPosition();
    start += current - previous;
    Vec2 newPos = start + offset;
    target->setPosition(newPos);
    previous = newPos;
}
}  // namespace

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float d) {
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        // The first step shows the start state: t = 0, the frame's dt is not counted.
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    float t = _duration > FLT_EPSILON ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    update(t);
    _done = _elapsed >= _duration;
}

ActionInterval* ActionInterval::clone() const {
    return cannotClone("ActionInterval");
}

ActionInterval* ActionInterval::reverse() const {
    return cannotReverse("ActionInterval");
}

// ---- Sequence / Spawn ----

template <class Self>
Self* PairwiseAction<Self>::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) {
        log("%s: null action [%p]", Self::kName, static_cast<void*>(one ? two : one));
        return nullptr;
    }
    Self* pair = new Self();
    pair->initWithTwoActions(one, two);
    return autoreleased(pair);
}

template <class Self>
Self* PairwiseAction<Self>::create(const Vector<FiniteTimeAction*>& actions) {
    ssize_t count = actions.size();
    if (count == 0) return nullptr;
    if (count == 1) return createWithTwoActions(actions.at(0), ExtraAction::create());
    FiniteTimeAction* prev = actions.at(0);
    for (ssize_t i = 1; i < count - 1; ++i)
        prev = createWithTwoActions(prev, actions.at(i));
    return createWithTwoActions(prev, actions.at(count - 1));
}

template <class Self>
Self* PairwiseAction<Self>::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> v;
    for (auto* a : actions)
        v.pushBack(a);
    return create(v);
}

template class PairwiseAction<Sequence>;
template class PairwiseAction<Spawn>;

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    actionOne->retain();
    actionTwo->retain();
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    _instant[0] = dynamic_cast<ActionInstant*>(actionOne) != nullptr;
    _instant[1] = dynamic_cast<ActionInstant*>(actionTwo) != nullptr;
    return true;
}

Sequence::~Sequence() {
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const {
    FiniteTimeAction* a = _actions[0]->clone();
    FiniteTimeAction* b = _actions[1]->clone();
    return createWithTwoActions(a, b);
}

Sequence* Sequence::reverse() const {
    FiniteTimeAction* b = _actions[1]->reverse();
    FiniteTimeAction* a = _actions[0]->reverse();
    return createWithTwoActions(b, a);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float d0 = _actions[0]->getDuration();
    _split = (_duration > FLT_EPSILON && d0 > FLT_EPSILON) ? d0 / _duration : 0.0f;
    _last = -1;
}

void Sequence::stop() {
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found = 0;
    float newT = 0;
    if (t < _split) {
        found = 0;
        newT = _split != 0 ? t / _split : 1;
    } else {
        found = 1;
        newT = _split == 1 ? 1 : (t - _split) / (1 - _split);
    }
    // The steps below may remove the target; keep both parts alive until this update returns.
    Node* target = _target;
    if (found == 1) {
        if (_last == -1) {
            // The first part was skipped over: run it through to its end.
            _actions[0]->startWithTarget(target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Going backwards (a reversed time line): undo the second part.
        _actions[1]->update(0);
        _actions[1]->stop();
    }
    if (found == _last && (_instant[found] || _actions[found]->isDone())) return;
    if (found != _last) _actions[found]->startWithTarget(target);
    _actions[found]->update(newT);
    _last = found;
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat: null action [%u]", times);
        return nullptr;
    }
    Repeat* r = new Repeat();
    r->initWithAction(action, times);
    return autoreleased(r);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    ActionInterval::initWithDuration(action->getDuration() * times);
    action->retain();
    CC_SAFE_RELEASE(_innerAction);
    _innerAction = action;
    _times = times;
    _total = 0;
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    return true;
}

Repeat::~Repeat() {
    CC_SAFE_RELEASE(_innerAction);
}

Repeat* Repeat::clone() const {
    return Repeat::create(_innerAction->clone(), _times);
}

Repeat* Repeat::reverse() const {
    return Repeat::create(_innerAction->reverse(), _times);
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    _nextDt = _duration > FLT_EPSILON ? _innerAction->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float dt) {
    if (_duration <= FLT_EPSILON) {
        // Zero length (instants): every repetition happens now.
        while (_total < _times) {
            _innerAction->update(1.0f);
            ++_total;
            _innerAction->stop();
            if (_total < _times) _innerAction->startWithTarget(_target);
        }
        return;
    }
    float part = _innerAction->getDuration() / _duration;
    if (dt >= _nextDt) {
        while (dt >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = part * (_total + 1);
        }
        // The last repetition ends exactly at 1.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
        }
        if (!_actionInstant) {
            if (_total == _times) {
                _innerAction->stop();
            } else {
                _innerAction->update(dt - (_nextDt - part));
            }
        }
    } else {
        _innerAction->update(std::fmod(dt * _times, 1.0f));
    }
}

bool Repeat::isDone() const {
    return _total == _times;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action [%p]", static_cast<void*>(action));
        return nullptr;
    }
    RepeatForever* r = new RepeatForever();
    r->initWithAction(action);
    return autoreleased(r);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    action->retain();
    CC_SAFE_RELEASE(_innerAction);
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever() {
    CC_SAFE_RELEASE(_innerAction);
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(_innerAction->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return RepeatForever::create(_innerAction->reverse());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    float d = _innerAction->getDuration();
    if (_innerAction->isDone() && d > 0) {
        // Carry the time past the end into the next round so the loop does not jerk.
        float diff = _innerAction->getElapsed() - d;
        if (diff > d) diff = std::fmod(diff, d);
        _innerAction->startWithTarget(_target);
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

// ---- Spawn ----

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    float d1 = action1->getDuration();
    float d2 = action2->getDuration();
    ActionInterval::initWithDuration(std::max(d1, d2));
    FiniteTimeAction* one = action1;
    FiniteTimeAction* two = action2;
    // The shorter part waits out the longer one.
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
    _one = one;
    _two = two;
    return true;
}

Spawn::~Spawn() {
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const {
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float time) {
    _one->update(time);
    _two->update(time);
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float dstAngle) {
    return initialised(new RotateTo(), duration, dstAngle);
}

bool RotateTo::initWithDuration(float duration, float dstAngle) {
    ActionInterval::initWithDuration(duration);
    _dstAngle = dstAngle;
    return true;
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(_duration, _dstAngle);
}

RotateTo* RotateTo::reverse() const {
    log("RotateTo::reverse: an absolute rotation has no reverse [%g]", _dstAngle);
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _diffAngle = shortestTurn(target->getRotation(), _dstAngle, 360.0f, &_startAngle);
}

void RotateTo::update(float time) {
    if (_target) _target->setRotation(_startAngle + _diffAngle * time);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return initialised(new RotateBy(), duration, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    ActionInterval::initWithDuration(duration);
    _deltaAngle = deltaAngle;
    return true;
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(_duration, _deltaAngle);
}
RotateBy* RotateBy::reverse() const {
    return RotateBy::create(_duration, -_deltaAngle);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float time) {
    if (_target) _target->setRotation(_startAngle + _deltaAngle * time);
}

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    return initialised(new MoveBy(), duration, deltaPosition);
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _positionDelta);
}
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (_target) moveStacked(_target, _startPosition, _previousPosition, _positionDelta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return initialised(new MoveTo(), duration, position);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _endPosition);
}

MoveTo* MoveTo::reverse() const {
    log("MoveTo::reverse: an absolute move has no reverse [%g]", _endPosition.x);
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _positionDelta = _endPosition - target->getPosition();
}

// ---- SkewTo / SkewBy ----

SkewTo* SkewTo::create(float t, float sx, float sy) {
    return initialised(new SkewTo(), t, sx, sy);
}

bool SkewTo::initWithDuration(float t, float sx, float sy) {
    ActionInterval::initWithDuration(t);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const {
    return SkewTo::create(_duration, _endSkewX, _endSkewY);
}

SkewTo* SkewTo::reverse() const {
    log("SkewTo::reverse: an absolute skew has no reverse [%g]", _endSkewX);
    return nullptr;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _deltaX = shortestTurn(target->getSkewX(), _endSkewX, 180.0f, &_startSkewX);
    _deltaY = shortestTurn(target->getSkewY(), _endSkewY, 180.0f, &_startSkewY);
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float t, float deltaSkewX, float deltaSkewY) {
    return initialised(new SkewBy(), t, deltaSkewX, deltaSkewY);
}

bool SkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY) {
    SkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const {
    return SkewBy::create(_duration, _skewX, _skewY);
}
SkewBy* SkewBy::reverse() const {
    return SkewBy::create(_duration, -_skewX, -_skewY);
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startSkewX = target->getSkewX();
    _startSkewY = target->getSkewY();
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    return initialised(new JumpBy(), duration, position, height, jumps);
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = std::max(0, jumps);
    return true;
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}
JumpBy* JumpBy::reverse() const {
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPos = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    float frac = std::fmod(t * _jumps, 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;
    moveStacked(_target, _startPosition, _previousPos, Vec2(x, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return initialised(new JumpTo(), duration, position, height, jumps);
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    JumpBy::initWithDuration(duration, position, height, jumps);
    _endPosition = position;
    return true;
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

JumpTo* JumpTo::reverse() const {
    log("JumpTo::reverse: an absolute jump has no reverse [%g]", _endPosition.x);
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float s) {
    return create(duration, s, s);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return initialised(new ScaleTo(), duration, sx, sy);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endScaleX, _endScaleY);
}

ScaleTo* ScaleTo::reverse() const {
    log("ScaleTo::reverse: an absolute scale has no reverse [%g]", _endScaleX);
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
}

void ScaleTo::update(float time) {
    if (_target) _target->setScale(_startScaleX + _deltaX * time, _startScaleY + _deltaY * time);
}

ScaleBy* ScaleBy::create(float duration, float s) {
    return create(duration, s, s);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return initialised(new ScaleBy(), duration, sx, sy);
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::reverse() const {
    if (_endScaleX == 0 || _endScaleY == 0) {
        log("ScaleBy::reverse: a zero factor has no reverse [%g]", _endScaleX == 0 ? _endScaleX : _endScaleY);
        return nullptr;
    }
    return ScaleBy::create(_duration, 1 / _endScaleX, 1 / _endScaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

// ---- Blink ----

Blink* Blink::create(float duration, int blinks) {
    return initialised(new Blink(), duration, blinks);
}

bool Blink::initWithDuration(float duration, int blinks) {
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

Blink* Blink::clone() const {
    return Blink::create(_duration, _times);
}
Blink* Blink::reverse() const {
    return Blink::create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalState = target->isVisible();
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time) {
    if (!_target || isDone() || _times <= 0) return;
    float slice = 1.0f / _times;
    float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2);
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, GLubyte opacity) {
    return initialised(new FadeTo(), duration, opacity);
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const {
    log("FadeTo::reverse: an absolute fade has no reverse [%d]", _toOpacity);
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    if (_target) _target->setOpacity(clampByte(_fromOpacity + (_toOpacity - _fromOpacity) * time));
}

FadeIn* FadeIn::create(float d) {
    return initialised(new FadeIn(), d, 255);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float d) {
    return initialised(new FadeOut(), d, 0);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- TintTo / TintBy ----

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    return initialised(new TintTo(), duration, red, green, blue);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

TintTo* TintTo::reverse() const {
    log("TintTo::reverse: an absolute tint has no reverse [%d]", _to.r);
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target) return;
    _target->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * time),
                              clampByte(_from.g + (_to.g - _from.g) * time),
                              clampByte(_from.b + (_to.b - _from.b) * time)));
}

TintBy* TintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    return initialised(new TintBy(), duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<GLshort>(-_deltaR), static_cast<GLshort>(-_deltaG),
                          static_cast<GLshort>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B& c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float time) {
    if (!_target) return;
    // Clamped: a delta that leaves 0..255 stops at the bound instead of wrapping around.
    _target->setColor(Color3B(clampByte(_fromR + _deltaR * time), clampByte(_fromG + _deltaG * time),
                              clampByte(_fromB + _deltaB * time)));
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float d) {
    return initialised(new DelayTime(), d);
}

void DelayTime::update(float /*time*/) {}
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(_duration);
}
DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

NS_CC_END
