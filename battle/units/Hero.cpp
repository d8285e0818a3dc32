#include "battle/units/Hero.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void Hero::setMoveTarget(const Vec2&) {
    KAV_NOT_BUILT("Hero::setMoveTarget");
}

bool Hero::moveTo(const Vec2&) {
    KAV_NOT_BUILT("Hero::moveTo");
    return false;
}

void findRoutePath(const Route&, const Vec2&, const Vec2&, std::vector<RoutePoint>&) {
    KAV_NOT_BUILT("Hero::findRoutePath");
}

float pathLength(const std::vector<RoutePoint>&) {
    KAV_NOT_BUILT("Hero::pathLength");
    return 0;
}

NS_CC_END
