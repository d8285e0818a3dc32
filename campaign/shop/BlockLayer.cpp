#include "campaign/shop/BlockLayer.h"

NS_CC_BEGIN

bool BlockLayer::init() {
    if (!LayerExt::init()) return false;
    load(kDescription);
    return true;
}

NS_CC_END
