#include "battle/effects/Fire.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool Fire::init() {
    KAV_NOT_BUILT("Fire::init");
    return false;
}

bool FireGroove::init(int, float, float) {
    KAV_NOT_BUILT("FireGroove::init");
    return false;
}

bool FireGroove::init(int, float) {
    KAV_NOT_BUILT("FireGroove::init");
    return false;
}

bool FireCircle::init(Vec2, float, float, float) {
    KAV_NOT_BUILT("FireCircle::init");
    return false;
}

bool FireCircle::init(Vec2, Vec2, float, float, float) {
    KAV_NOT_BUILT("FireCircle::init");
    return false;
}

bool WildFire::init() {
    KAV_NOT_BUILT("WildFire::init");
    return false;
}

void WildFire::addFire(Node*) {
    KAV_NOT_BUILT("WildFire::addFire");
}

WildFire* createWildFire45(Node*, Node*) {
    KAV_NOT_BUILT("WildFire::createWildFire45");
    return nullptr;
}

WildFire* createWildFire135(Node*, Node*) {
    KAV_NOT_BUILT("WildFire::createWildFire135");
    return nullptr;
}

WildFire* createWildFire225(Node*, Node*) {
    KAV_NOT_BUILT("WildFire::createWildFire225");
    return nullptr;
}

WildFire* createWildFire315(Node*, Node*) {
    KAV_NOT_BUILT("WildFire::createWildFire315");
    return nullptr;
}

NS_CC_END
