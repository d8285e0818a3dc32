#include "battle/screen/ScoresNode.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool ScoresNode::init() {
    KAV_NOT_BUILT("ScoresNode::init");
    return false;
}

void ScoresNode::onLivesChanged(int) {
    KAV_NOT_BUILT("ScoresNode::onLivesChanged");
}

void ScoresNode::onGoldChanged(int) {
    KAV_NOT_BUILT("ScoresNode::onGoldChanged");
}

void ScoresNode::onWaveChanged(int, int) {
    KAV_NOT_BUILT("ScoresNode::onWaveChanged");
}

NS_CC_END
