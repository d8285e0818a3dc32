// Sequences and repeats: Sequence, Spawn, Repeat, RepeatForever.
#include "2d/ActionInterval.h"

#include <cfloat>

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

// The actions [from, to) as pairs of pairs, halved at each level (the first half the larger), so that
// stepping, cloning and freeing a list of any length nest only as deep as the logarithm of its length.
// Up to three actions this is the pairing from the left: ((a, b), c).
template <class Self>
FiniteTimeAction* balancedPairs(const Vector<FiniteTimeAction*>& actions, ssize_t from, ssize_t to) {
    if (to - from == 1) return actions.at(from);
    // Rounding up gives the first half the extra action: five actions split into [0, 3) and [3,
    // 5). The range must hold at least one action, or the recursion would not end.
    ssize_t middle = from + (to - from + 1) / 2;
    FiniteTimeAction* one = balancedPairs<Self>(actions, from, middle);
    FiniteTimeAction* two = balancedPairs<Self>(actions, middle, to);
    return Self::createWithTwoActions(one, two);
}
}  // namespace

// ---- Sequence / Spawn ----

template <class Self>
Self* PairwiseAction<Self>::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // Reversing an absolute action such as RotateTo yields null, so the reverse methods rely on
    // this check instead of testing each part themselves.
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
    // With two or more actions the outermost call returns a Self, so the cast holds; a lone action
    // would come back as its own type, which is why it is paired above.
    return static_cast<Self*>(balancedPairs<Self>(actions, 0, count));
}

template <class Self>
Self* PairwiseAction<Self>::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> v;
    for (auto* a : actions)
        v.pushBack(a);
    return create(v);
}

// The template bodies live in this source file, so both uses must be instantiated here for other
// files to link against them.
template class PairwiseAction<Sequence>;
template class PairwiseAction<Spawn>;

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    // Both new parts are retained before the old ones are released, so passing in a part already
    // held cannot free it midway.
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
    // The parts are reversed one by one and also change places: (a, b) becomes (reverse b, reverse
    // a).
    FiniteTimeAction* b = _actions[1]->reverse();
    FiniteTimeAction* a = _actions[0]->reverse();
    return createWithTwoActions(b, a);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float d0 = _actions[0]->getDuration();
    // Share of the progress that belongs to the first part: 1 s followed by 3 s gives 0.25. A
    // first part without length gives 0, so update goes straight to the second part and runs the
    // first through on the way.
    _split = (_duration > FLT_EPSILON && d0 > FLT_EPSILON) ? d0 / _duration : 0.0f;
    _last = -1;
}

void Sequence::stop() {
    // Only the part that ran last is still started; update has already stopped the other one.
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
        // Rescales to the second part's own progress: with a split of 0.25, t = 0.5 gives 0.25 /
        // 0.75, about 0.33. A split of 1 means the second part has no length and would divide by
        // zero.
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
    // A part starts only when it becomes the current one, so the second part reads the target's
    // state as the first part left it.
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
    // Progress at which the first round ends: four rounds of a 1 s action give 0.25.
    _nextDt = _duration > FLT_EPSILON ? _innerAction->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    // The first round is started here, so update starts only the later ones.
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
        // One long step may finish several rounds. With four rounds, a jump to 0.6 passes 0.25 and
        // 0.5, leaving _total at 2 and _nextDt at 0.75.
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
                // The loop above starts the action again even after the last round, so that extra
                // start is stopped here.
                _innerAction->stop();
            } else {
                _innerAction->update(dt - (_nextDt - part));
            }
        }
    } else {
        // Position inside the current round: with four rounds, dt = 0.3 gives 1.2, so the second
        // round is at 0.2.
        _innerAction->update(std::fmod(dt * _times, 1.0f));
    }
}

bool Repeat::isDone() const {
    // Counts finished rounds instead of elapsed time, so zero rounds are done at once.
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
    // An action without length is stepped but never restarted, which also keeps a zero divisor out
    // of fmod.
    if (_innerAction->isDone() && d > 0) {
        // Carry the time past the end into the next round so the loop does not jerk.
        float diff = _innerAction->getElapsed() - d;
        // Whole rounds missed in a long step are dropped: 2.25 s past the end of a 1 s action
        // leaves 0.25 s.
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
        // With 3 s and 1 s, the second part becomes 1 s plus a 2 s delay, so both last 3 s and
        // update can hand them the same progress.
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
    // The delay is reversed along with its action, so a part that finished early now starts late,
    // and the result mirrors the forward timing.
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

NS_CC_END
