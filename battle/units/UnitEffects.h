// A unit's attack values, resistances and armour, and the status effects on it (a slow and a damage
// over time with their times left). The fields are named as their description keys.
#pragma once

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

class Unit;

class UnitEffects {
public:
    explicit UnitEffects(Unit* owner = nullptr);
    // A block belongs to one unit: there is no copy with an owner, only the assignment of the values.
    UnitEffects(const UnitEffects&) = delete;
    // Every value but the owner.
    UnitEffects& operator=(const UnitEffects& other);

    // The "effects" element: "positive" and "negative". A missing attribute takes its "read and
    // missing" default, which differs from the construction value for critvalue (1) and velocityTime (0).
    void load(const pugi::xml_node& element);
    // On the target's block, from the attacker's: totals, the damage over time and the slow. The
    // strongest slow and the longest time win; several attackers do not add up.
    // A null attacker changes nothing.
    void applyHit(const Unit* attacker);
    // The factor of one critical roll of this block's hits: critvalue when crit beats a uniform draw in
    // [0, 1) from rand(), else 1.
    float rollCritical() const;

    // Negative: the effects on the unit.
    float velocityMoveRate = 1;
    float velocityMoveTimeLeft = 0;
    float armorLowRate = 0;
    float armorLowTimeLeft = 0;
    float extendedDamageRate = 0;
    float extendedDamageTimeLeft = 0;
    // Damage received by hits while the damage over time lasts.
    float fireTotal = 0;
    float iceTotal = 0;
    float electroTotal = 0;
    // Positive: what this unit's hits do, and what it resists.
    float damage = 0;
    float armor = 0;
    bool isCanStoppedMove = false;
    float crit = 0;
    float critvalue = 0;
    float fireRate = 0;
    float iceRate = 0;
    float electroRate = 0;
    float velocityRate = 1;
    float fireTime = 0;
    float iceTime = 0;
    float electroTime = 0;
    float velocityTime = 1;
    float fireResist = 1;
    float electroResist = 1;
    float iceResist = 1;
    float moveResist = 1;

    Unit* owner;  // not owned
};

NS_CC_END
