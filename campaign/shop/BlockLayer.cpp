#include "campaign/shop/BlockLayer.h"

NS_CC_BEGIN

bool BlockLayer::init() {
    if (!LayerExt::init()) return false;
    load(kDescription);
    // It waits for an answer that pays the player: the back key must not take it away, the answer does.
    setDispatchKey(false);
    return true;
}

NS_CC_END
