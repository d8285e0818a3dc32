#include "battle/screen/TowerPlace.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool TowerPlace::init(const TowerPlaceInfo&) {
    KAV_NOT_BUILT("TowerPlace::init");
    return false;
}

float TowerPlace::getRadius() const {
    KAV_NOT_BUILT("TowerPlace::getRadius");
    return 0;
}

void TowerPlace::setRadius(float) {
    KAV_NOT_BUILT("TowerPlace::setRadius");
}

bool TowerPlace::isActive() const {
    KAV_NOT_BUILT("TowerPlace::isActive");
    return false;
}

void TowerPlace::setActive(bool) {
    KAV_NOT_BUILT("TowerPlace::setActive");
}

void TowerPlace::select() {
    KAV_NOT_BUILT("TowerPlace::select");
}

void TowerPlace::deselect() {
    KAV_NOT_BUILT("TowerPlace::deselect");
}

NS_CC_END
