/*
 * Holds one tower place's radius and activity and fires its selection events; selecting never
 * checks whether the place is active.
 */
#include "battle/screen/TowerPlace.h"

NS_CC_BEGIN

bool TowerPlace::init(const TowerPlaceInfo& info) {
    if (!Sprite::init()) return false;
    load("ini/gamescene/towerplace.xml");
    // The info's values come after the description, so they win over any it set.
    setActive(info.active);
    setRadius(info.radius);
    setName(info.name);
    setPosition(info.position);
    return true;
}

float TowerPlace::getRadius() const {
    return _radius;
}

void TowerPlace::setRadius(float radius) {
    _radius = radius;
}

bool TowerPlace::isActive() const {
    return _active;
}

void TowerPlace::setActive(bool active) {
    _active = active;
}

void TowerPlace::select() {
    runEvent("selected");
}

void TowerPlace::deselect() {
    runEvent("unselected");
}

NS_CC_END
