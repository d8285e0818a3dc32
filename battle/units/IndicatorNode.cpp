#include "battle/units/IndicatorNode.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool IndicatorNode::init() {
    KAV_NOT_BUILT("IndicatorNode::init");
    return false;
}

Sprite* IndicatorNode::getForeground() const {
    KAV_NOT_BUILT("IndicatorNode::getForeground");
    return nullptr;
}

NS_CC_END
