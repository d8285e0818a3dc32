#include "battle/waves/WaveInfo.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void WaveInfo::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("WaveInfo::load");
}

void WaveInfo::releaseNext() {
    KAV_NOT_BUILT("WaveInfo::releaseNext");
}

NS_CC_END
