// The visuals of one hit, from its effect text: a splash, a laser line, lightning or a fire jet. They
// draw only: no health, money or state of the battle changes through them.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Unit;

// The nodes of one hit in creation order, none of them added to a parent; an unknown or inexact "type"
// gives none.
std::vector<IntrusivePtr<Node>> createShootsEffects(Unit* attacker, Unit* target, const std::string& text);

// A splash near the point, removed after its 0.5 s animation.
class ShootsEffectsBullet : public Sprite {
public:
    ShootsEffectsBullet() = default;
    using Sprite::init;
    bool init(const Vec2& position);
};

// A red line from the attacker (+ offset) to the target, faded in and out in 0.2 s. The node itself
// stays at (0, 0); the line is its child.
class ShootsEffectLaser : public Sprite {
public:
    ShootsEffectLaser() = default;
    using Sprite::init;
    bool init(Unit* attacker, Unit* target, const Vec2& offset);
};

// A bolt from the attacker (+ offset) to the target for 0.25 s, long or short by the distance against
// the attacker's radius. False for an attacker without a radius.
class ShootsEffectsLighting : public Sprite {
public:
    ShootsEffectsLighting() = default;
    using Sprite::init;
    bool init(Unit* attacker, Unit* target, const Vec2& offset);
    void update(float dt) override;

private:
    IntrusivePtr<Unit> _attacker;
    IntrusivePtr<Unit> _target;
    float _timeLeft = 0;
    Vec2 _offset;
};

// A FireGroove along the shot, emitting for the duration and gone a second later.
class ShootsEffectsWildFire : public Node {
public:
    ShootsEffectsWildFire() = default;
    using Node::init;
    bool init(Unit* attacker, Unit* target, const Vec2& offset, float duration);
    bool addGroove(const Vec2& start, const Vec2& end, float duration);
};

NS_CC_END
