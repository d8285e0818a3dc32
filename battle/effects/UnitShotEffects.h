// Electro, fire and ice shown on a unit while its status lasts.
#pragma once

#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Unit;

// Follows a target while its status lasts.
class ShootsEffectsElectro : public Sprite {
public:
    ShootsEffectsElectro() = default;
    bool init(Unit* target);
    Unit* getTarget() const;
    bool isFinished() const;
    virtual void buildEffect();

protected:
    Unit* _target = nullptr;
};

class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    ShootsEffectsFire() = default;
    void buildEffect() override;
};

class ShootsEffectsIce : public Sprite {
public:
    ShootsEffectsIce() = default;
    bool init(const Vec2& position, float duration);
    void finish();
};

std::vector<Vec2> computeIcePositions(const Vec2& centre, float radius, float routeDistance);

NS_CC_END
