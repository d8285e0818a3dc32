// Shows the frames of an animation on the target sprite, each for its share of the duration.
#pragma once

#include <vector>

#include "2d/ActionInterval.h"

NS_CC_BEGIN

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null for a null animation. The duration is the animation's duration times its loops.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);

    Animate* clone() const override;
    Animate* reverse() const override;
    // Only sprites show frames; another target makes the action a timer.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    bool initWithAnimation(Animation* animation);

    Animate() = default;
    ~Animate() override;

protected:
    Animation* _animation = nullptr;  // retained
    std::vector<float> _splitTimes;   // start of each frame within one loop, in [0, 1]
    int _nextFrame = 0;
    unsigned int _executedLoops = 0;
    SpriteFrame* _origFrame = nullptr;  // retained while running, when the animation restores it
};

NS_CC_END
