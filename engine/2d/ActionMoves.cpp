// Moves and jumps: MoveBy, MoveTo, JumpBy, JumpTo.
#include "2d/ActionInterval.h"

#include <cmath>

#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

namespace {
// Stackable moves: a position change made from outside since the last step moves the path along.
void moveStacked(Node* target, Vec2& start, Vec2& previous, const Vec2& offset) {
    Vec2 current = target->getPosition();
    // With start 0, previous 5 and current 8, something else moved the target by 3, so start
    // becomes 3 and an offset of 6 puts the target at 9.
    start += current - previous;
    Vec2 newPos = start + offset;
    target->setPosition(newPos);
    // Without this the action's own movement would count as outside movement in the next call.
    previous = newPos;
}
}  // namespace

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
    // Both begin equal to the current position, so the first update sees no outside movement.
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    // The offset is measured from the start and not from the last frame, so rounding does not add
    // up and t = 1 gives the full delta.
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
    // Worked out at each start, so the same action can run from different places: from x 10 to 50
    // the delta is 40. If the target is pushed by 5 on the way, the path shifts and ends at 55.
    _positionDelta = _endPosition - target->getPosition();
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
    // The height keeps its sign, so the way back also arcs upwards.
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPos = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // Position within the current jump, from 0 up to 1. With 2 jumps, t = 0.25 gives 0.5, where 4
    // * 0.5 * 0.5 = 1 reaches the full height; t = 1 gives 0, so the target lands exactly on the
    // delta.
    float frac = std::fmod(t * _jumps, 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;
    moveStacked(_target, _startPosition, _previousPos, Vec2(x, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return initialised(new JumpTo(), duration, position, height, jumps);
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // Stores the absolute position in _delta for now; startWithTarget overwrites it before the
    // first update.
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
    // Relies on the call above having just set _startPosition.
    _delta = _endPosition - _startPosition;
}

NS_CC_END
