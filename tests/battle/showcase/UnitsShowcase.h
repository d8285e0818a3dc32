// The units showcase: a tower, a burning creep pulsing red, a frozen one tinted blue and a hurt one with
// its bar at 40 %, on a plain field. Built from the fixtures' unit descriptions with the game's sheets;
// the units run their own updates on the scene's scheduler.
#pragma once

#include <vector>

#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

namespace battletest {

struct UnitsShowcase {
    static constexpr float kWidth = 400;
    static constexpr float kHeight = 240;

    cocos2d::Scene* scene = nullptr;
    IntrusivePtr<cocos2d::Unit> tower;
    IntrusivePtr<cocos2d::UnitWithFadeEffects> burning, frozen, hurt;
    // The attackers whose hits set the fire and the ice; never on the field.
    IntrusivePtr<cocos2d::Unit> torch, frost;

    // The search path must reach the fixtures' "ini/" and the staged art. Null scene when a unit is missing.
    static UnitsShowcase build();
    // Breaks the units' links (attackers, bars) so that nothing is kept past the scene.
    void clear();
};

}  // namespace battletest
