#include "battle/menus/MenuTower.h"

#include "battle/NotBuiltYet.h"
#include "battle/units/Unit.h"

NS_CC_BEGIN

bool MenuTower::init() {
    KAV_NOT_BUILT("MenuTower::init");
    return false;
}

void MenuTower::setUnit(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("MenuTower::setUnit");
}

void MenuTower::show() {
    KAV_NOT_BUILT("MenuTower::show");
}

void MenuTower::hide() {
    KAV_NOT_BUILT("MenuTower::hide");
}

void MenuTower::updateAvailability(int) {
    KAV_NOT_BUILT("MenuTower::updateAvailability");
}

mlMenuItem* MenuTower::getSellItem() const {
    KAV_NOT_BUILT("MenuTower::getSellItem");
    return nullptr;
}

void MenuTower::update(float) {
    KAV_NOT_BUILT("MenuTower::update");
}

void MenuTower::onUpgrade(Ref*) {
    KAV_NOT_BUILT("MenuTower::onUpgrade");
}

void MenuTower::onSell(Ref*) {
    KAV_NOT_BUILT("MenuTower::onSell");
}

void MenuTower::onSellConfirmed(Ref*) {
    KAV_NOT_BUILT("MenuTower::onSellConfirmed");
}

NS_CC_END
