#include "campaign/shop/ShopLayer.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool ShopLayer::init(bool, bool, bool) {
    KAV_NOT_BUILT("ShopLayer::init");
    return false;
}

NS_CC_END
