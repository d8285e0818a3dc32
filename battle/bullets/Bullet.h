// A shot (type 288) that flies from its shooter to its target and hits on arrival.
#pragma once

#include <string>

#include "battle/units/Unit.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Bullet : public Unit {
public:
    Bullet() = default;

    // False when the description cannot be loaded.
    bool init(const std::string& path, Unit* shooter, Unit* target, Vec2 start, float angle);

    // trajectory, parabolicheight, parabolicduration, steering, bodypart, stuck; the rest goes to Unit.
    using Unit::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // The flight.
    void updateReadyFire(float dt) override;
    // The arrival: the shooter's effect block, then the hit or the miss.
    void onDie() override;
    // To the shooter.
    void addFrag() override;
    // Shooter and target only.
    void clear() override;

private:
    void updateAim();
    void placeFlying(const Vec2& position);

    std::string _bodyPart;
    int _trajectory = 0;  // 0 line, 1 parabola
    IntrusivePtr<Unit> _shooter;
    IntrusivePtr<Unit> _target;
    Vec2 _start;
    Vec2 _aimOffset;
    Vec2 _aim;
    bool _steering = false;
    bool _stuck = false;
    float _parabolicHeight = 0;
    float _elapsed = 0;
    float _parabolicDuration = 1;
};

NS_CC_END
