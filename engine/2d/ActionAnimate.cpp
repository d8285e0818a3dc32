/*
 * Turns progress over the whole action into frame changes on a sprite. initWithAnimation works out
 * when each frame starts within one loop, and update compares the progress with those starts.
 * _nextFrame and _executedLoops remember what has been shown, so startWithTarget must reset them
 * before a run.
 */
#include "2d/ActionAnimate.h"

#include <cmath>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"

NS_CC_BEGIN

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new Animate();
    action->initWithAnimation(animation);
    return autoreleased(action);
}

Animate::~Animate() {
    CC_SAFE_RELEASE(_animation);
    CC_SAFE_RELEASE(_origFrame);
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    float singleDuration = animation->getDuration();
    if (!initWithDuration(singleDuration * animation->getLoops())) return false;
    setAnimation(animation);
    _splitTimes.clear();
    float accumulated = 0;
    float perUnit =
        singleDuration / (animation->getTotalDelayUnits() > 0 ? animation->getTotalDelayUnits() : 1);
    for (AnimationFrame* frame : animation->getFrames()) {
        // Each start is the sum of the delays before it, as a fraction of one loop. Four frames of
        // one unit over 2 seconds have a perUnit of 0.5 and start at 0, 0.25, 0.5 and 0.75.
        _splitTimes.push_back(singleDuration > 0 ? accumulated * perUnit / singleDuration : 0);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation) {
    if (animation == _animation) return;
    // Retained before the old one is released, as the old animation may hold the last reference to
    // the new one.
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(_animation);
    _animation = animation;
}

Animate* Animate::clone() const {
    return create(_animation ? _animation->clone() : nullptr);
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;
    Vector<AnimationFrame*> frames;
    const auto& original = _animation->getFrames();
    // Frames are cloned with their own delays, so a long last frame becomes a long first one;
    // create then computes new start times.
    for (ssize_t i = original.size() - 1; i >= 0; --i)
        frames.pushBack(original.at(i)->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops a frame left from an earlier run before a new one is kept.
    CC_SAFE_RELEASE_NULL(_origFrame);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        _origFrame->retain();
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_origFrame) {
        // Must come before the base's stop, which clears _target.
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_origFrame);
        CC_SAFE_RELEASE_NULL(_origFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_animation) return;
    unsigned int loops = _animation->getLoops();
    // Progress 1 is not wrapped to 0, so the last update shows the frames still due and ends on
    // the last one.
    if (t < 1.0f) {
        // With two loops, 0.75 becomes 1.5: loop number 1, which rewinds to the first frame, and
        // 0.5 within that loop.
        t *= loops;
        unsigned int loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    int count = static_cast<int>(frames.size());
    // After a long step several frames may be due; they are set in turn and the latest stays.
    for (int i = _nextFrame; i < count; ++i) {
        if (_splitTimes[i] > t) break;
        if (sprite) sprite->setSpriteFrame(frames.at(i)->getSpriteFrame());
        _nextFrame = i + 1;
    }
}

NS_CC_END
