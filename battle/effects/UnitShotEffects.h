// Electro, fire and ice shown while the status a hit leaves lasts: electro and flames follow their
// target until its pending damage is cleared, ice patches lie around the freezing tower.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Unit;

// Follows a target while its electro damage lasts.
class ShootsEffectsElectro : public Sprite {
public:
    ShootsEffectsElectro() = default;
    using Sprite::init;
    // False without a target or when the effect would already be finished.
    bool init(Unit* target, const Vec2& offset, float scale);
    Unit* getTarget() const { return _target.get(); }
    virtual bool isFinished() const;
    virtual void buildEffect();
    void update(float dt) override;

protected:
    IntrusivePtr<Unit> _target;
    Vec2 _offset;
};

// Flames on a burning target, one per target: a second one for a target that burns already is not made.
class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    ShootsEffectsFire() = default;
    ~ShootsEffectsFire() override;
    bool init(const Vec2& offset, Unit* target, float scale);
    bool isFinished() const override;
    void buildEffect() override;
    void update(float dt) override;

private:
    bool _registered = false;
};

// One ice patch: fades in after 1 s, out over its last second, renewed by the tower's later hits.
class ShootsEffectsIce : public Sprite {
public:
    ShootsEffectsIce() = default;
    using Sprite::init;
    // False when none of the ice frames is loaded.
    bool init(const Vec2& position, float duration);
    void update(float dt) override;
    // Out of iceEffectsByUnit and its parent.
    void finish();
    // Laid again: the full life from now.
    void renew(float duration);
    float getDuration() const { return _duration; }
    float getElapsed() const { return _elapsed; }

private:
    float _duration = 0;
    float _elapsed = 0;
};

// The ice patches of an "ice" hit of the tower: new ones, or none when the tower's patches still lie
// (they are renewed instead).
std::vector<IntrusivePtr<ShootsEffectsIce>> createIceEffects(Unit* tower);

// Rings 40 apart from a random first distance under 40, squashed by 1.5, points kept only near a sea
// route or, failing that, an earth route of the current board. At most 64 rings are laid.
std::vector<Vec2> computeIcePositions(const Vec2& centre, float radius, float routeDistance);

// The units carrying flames, and each freezing tower's patches. They hold engine nodes: the game layer
// empties both when it goes.
extern std::set<IntrusivePtr<Unit>> fireEffectTargets;
extern std::map<IntrusivePtr<Unit>, std::vector<IntrusivePtr<ShootsEffectsIce>>> iceEffectsByUnit;
void clearShotEffectTables();

NS_CC_END
