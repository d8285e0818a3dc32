// Scales, rotations and skews: RotateTo, RotateBy, SkewTo, SkewBy, ScaleTo, ScaleBy.
#include "2d/ActionInterval.h"

#include <cmath>

#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

namespace {
// Reduces start by period and gives the shortest turn from there to end.
float shortestTurn(float start, float end, float period, float* startOut) {
    // fmod keeps the sign of start: with a period of 360, 450 becomes 90 and -450 becomes -90.
    start = start > 0 ? std::fmod(start, period) : std::fmod(start, -period);
    *startOut = start;
    float delta = end - start;
    // Going the other way round is shorter past half a turn: from 350 to 10 the difference of -340
    // becomes 20, so the node turns on to 370 instead of back.
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}
}  // namespace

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
    // The angle before the action is unknown here, so null is returned; a Sequence, Spawn or
    // Repeat holding this action then has no reverse either.
    log("RotateTo::reverse: an absolute rotation has no reverse [%g]", _dstAngle);
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _startAngle receives the reduced angle, so the first update may change the stored rotation
    // by whole turns without changing how the node looks.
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
    // Set from the recorded start on each call, so rounding does not build up, and rotation
    // changes made elsewhere during the action are overwritten.
    if (_target) _target->setRotation(_startAngle + _deltaAngle * time);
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
    // The start is reduced by 180 here, not 360: a skew of 200 begins from 20.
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
    // Kept apart from _endSkewX and _endSkewY, which startWithTarget overwrites with absolute
    // values; clone and reverse need the relative amounts.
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
    // Skips SkewTo::startWithTarget, which would treat the amounts as absolute goals and shorten
    // the turn. The deltas are set directly and the inherited update applies them.
    ActionInterval::startWithTarget(target);
    _startSkewX = target->getSkewX();
    _startSkewY = target->getSkewY();
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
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
    // The distance depends on the scale at start, so the same action can run again from another
    // scale.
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
    // The factors are stored in _endScaleX and _endScaleY, which in this class are multipliers and
    // not final scales.
    return initialised(new ScaleBy(), duration, sx, sy);
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse uses 1 / factor, so 4 becomes 0.25 and 0 would divide by zero.
    if (_endScaleX == 0 || _endScaleY == 0) {
        log("ScaleBy::reverse: a zero factor has no reverse [%g]", _endScaleX == 0 ? _endScaleX : _endScaleY);
        return nullptr;
    }
    return ScaleBy::create(_duration, 1 / _endScaleX, 1 / _endScaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the deltas that the base call computed, so it must come after it: a start of 3 with
    // factor 2 gives 3 * 2 - 3 = 3 and ends at 6. The factors stay unchanged, so a clone of a
    // running action still carries them.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

NS_CC_END
