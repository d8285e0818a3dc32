#include "battle/waves/WaveIcon.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool WaveIcon::init(Vec2, Callback, float, float) {
    KAV_NOT_BUILT("WaveIcon::init");
    return false;
}

void WaveIcon::update(float) {
    KAV_NOT_BUILT("WaveIcon::update");
}

void WaveIcon::onClick(Ref*) {
    KAV_NOT_BUILT("WaveIcon::onClick");
}

NS_CC_END
