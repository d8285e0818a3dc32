#include "battle/units/UnitSkills.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool UnitSkillMedic::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("UnitSkillMedic::load");
    return false;
}

void UnitSkillMedic::update(float, Unit*) {
    KAV_NOT_BUILT("UnitSkillMedic::update");
}

bool UnitSkillRunTasksByTime::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("UnitSkillRunTasksByTime::load");
    return false;
}

void UnitSkillRunTasksByTime::update(float, Unit*) {
    KAV_NOT_BUILT("UnitSkillRunTasksByTime::update");
}

NS_CC_END
