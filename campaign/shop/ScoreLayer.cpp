#include "campaign/shop/ScoreLayer.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool ScoreLayer::init(const std::string&) {
    KAV_NOT_BUILT("ScoreLayer::init");
    return false;
}

NS_CC_END
