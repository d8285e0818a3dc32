#include "battle/screen/HeroIcon.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

HeroIcon::~HeroIcon() = default;

bool HeroIcon::init(const std::string&, const ccMenuCallback&) {
    KAV_NOT_BUILT("HeroIcon::init");
    return false;
}

void HeroIcon::setHero(Hero*) {
    KAV_NOT_BUILT("HeroIcon::setHero");
}

void HeroIcon::onHeroHealthChanged(float, float) {
    KAV_NOT_BUILT("HeroIcon::onHeroHealthChanged");
}

void HeroIcon::setSelected(bool) {
    KAV_NOT_BUILT("HeroIcon::setSelected");
}

NS_CC_END
