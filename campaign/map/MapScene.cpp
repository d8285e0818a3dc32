#include "campaign/map/MapScene.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool MapScene::init() {
    KAV_NOT_BUILT("MapScene::init");
    return false;
}

NS_CC_END
