// The visuals of one hit, from its effect text: a splash, a laser line, lightning or a fire jet.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Unit;

// None of them is added to a parent.
std::vector<IntrusivePtr<Node>> createShootsEffects(Unit* attacker, Unit* target, const std::string& text);

class ShootsEffectsBullet : public Sprite {
public:
    ShootsEffectsBullet() = default;
    bool init(Unit* attacker, Unit* target, const std::string& params);
};

class ShootsEffectLaser : public Sprite {
public:
    ShootsEffectLaser() = default;
    bool init(Unit* attacker, Unit* target, const std::string& params);
};

class ShootsEffectsLighting : public Sprite {
public:
    ShootsEffectsLighting() = default;
    bool init(Unit* attacker, Unit* target, const std::string& params);
};

// A FireGroove along the shot.
class ShootsEffectsWildFire : public Node {
public:
    ShootsEffectsWildFire() = default;
    bool init(Unit* attacker, Unit* target, const std::string& params);
    bool addGroove(const Vec2& start, const Vec2& end, float duration);
};

NS_CC_END
