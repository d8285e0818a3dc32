#include "battle/units/UnitWithFadeEffects.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void UnitWithFadeEffects::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("UnitWithFadeEffects::load");
}

void UnitWithFadeEffects::update(float) {
    KAV_NOT_BUILT("UnitWithFadeEffects::update");
}

NS_CC_END
