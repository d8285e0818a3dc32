// A wave creep: a unit tinted by the status effects on it.
#pragma once

#include <pugixml.hpp>

#include "battle/units/Unit.h"
#include "cocos2d.h"

NS_CC_BEGIN

class UnitWithFadeEffects : public Unit {
public:
    UnitWithFadeEffects() = default;

    using Unit::load;
    void load(const pugi::xml_node& element) override;
    void update(float dt) override;
};

NS_CC_END
