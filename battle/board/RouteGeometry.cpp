#include "battle/board/RouteGeometry.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void showRangeCircle(const Vec2&, float) {
    KAV_NOT_BUILT("RouteGeometry::showRangeCircle");
}

void hideRangeCircle() {
    KAV_NOT_BUILT("RouteGeometry::hideRangeCircle");
}

bool isPointNearRoute(const Vec2&, const Route&, float, float*) {
    KAV_NOT_BUILT("RouteGeometry::isPointNearRoute");
    return false;
}

bool isPointNearRoutes(const Vec2&, int, float, float*) {
    KAV_NOT_BUILT("RouteGeometry::isPointNearRoutes");
    return false;
}

NS_CC_END
