#include "battle/menus/MenuCreateTower.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool MenuCreateTower::init() {
    KAV_NOT_BUILT("MenuCreateTower::init");
    return false;
}

void MenuCreateTower::show() {
    KAV_NOT_BUILT("MenuCreateTower::show");
}

void MenuCreateTower::hide() {
    KAV_NOT_BUILT("MenuCreateTower::hide");
}

void MenuCreateTower::updateAvailability(int) {
    KAV_NOT_BUILT("MenuCreateTower::updateAvailability");
}

void MenuCreateTower::addExcludedTower(const std::string&) {
    KAV_NOT_BUILT("MenuCreateTower::addExcludedTower");
}

void MenuCreateTower::update(float) {
    KAV_NOT_BUILT("MenuCreateTower::update");
}

void MenuCreateTower::onItemClicked(Ref*, bool) {
    KAV_NOT_BUILT("MenuCreateTower::onItemClicked");
}

void MenuCreateTower::confirm(Ref*, bool) {
    KAV_NOT_BUILT("MenuCreateTower::confirm");
}

NS_CC_END
