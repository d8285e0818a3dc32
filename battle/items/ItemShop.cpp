#include "battle/items/ItemShop.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool ItemShop::init() {
    return init("ini/layers/itemshop.xml");
}

bool ItemShop::init(const std::string&) {
    KAV_NOT_BUILT("ItemShop::init");
    return false;
}

void ItemShop::initBonusItems() {
    KAV_NOT_BUILT("ItemShop::initBonusItems");
}

bool ItemShop::setProperty(const std::string&, const std::string&) {
    KAV_NOT_BUILT("ItemShop::setProperty");
    return false;
}

void ItemShop::disappear(bool) {
    KAV_NOT_BUILT("ItemShop::disappear");
}

int ItemShop::getPrice(const std::string&, int) const {
    KAV_NOT_BUILT("ItemShop::getPrice");
    return 0;
}

NS_CC_END
