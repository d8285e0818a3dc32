#include "battle/items/BoxMenu.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool BoxMenu::init() {
    return init("ini/gamescene/skillsmenu.xml");
}

bool BoxMenu::init(const std::string&) {
    KAV_NOT_BUILT("BoxMenu::init");
    return false;
}

void BoxMenu::open() {
    KAV_NOT_BUILT("BoxMenu::open");
}

void BoxMenu::close() {
    KAV_NOT_BUILT("BoxMenu::close");
}

void BoxMenu::enableItems() {
    KAV_NOT_BUILT("BoxMenu::enableItems");
}

void BoxMenu::onItemUsed(const std::string&) {
    KAV_NOT_BUILT("BoxMenu::onItemUsed");
}

void BoxMenu::refreshItems() {
    KAV_NOT_BUILT("BoxMenu::refreshItems");
}

NS_CC_END
