/*
 * Checks how near a point lies to a route's line of segments, first against one route with the
 * distance reported, then against the routes of a board filtered by body type. The routes are
 * built by hand from bare points, so no level file is needed.
 */
#include "battle/board/RouteGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/RecordingGameLayer.h"
#include "battle/board/GameBoard.h"

using namespace cocos2d;

namespace {

Route routeThrough(int bodyType, const std::vector<Vec2>& points) {
    Route route;
    route.bodyType = bodyType;
    for (const Vec2& position : points) {
        RoutePoint point;
        point.position = position;
        route.main.push_back(point);
    }
    return route;
}

}  // namespace

// The bend runs right to (100, 0) and then to (100, 100). The point (110, -10) is only about 14
// from the corner, yet it lies past the end of the first segment and before the start of the
// second, so neither measures it and the distance stays at 2e36. A lane of one point has no
// segment at all and gives the same.
TEST(RouteGeometry, ARouteIsNearWithinTheLimitOfItsSegments) {
    const Route bend = routeThrough(UNIT_LAYER_EARTH, {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100)});
    struct Case {
        const char* what;
        Route route;
        Vec2 point;
        float limit;
        bool near;
        float distance;
    };
    const std::vector<Case> cases = {
        {"beside the first segment", bend, Vec2(50, 20), 30, true, 20},
        {"at the limit is not near", bend, Vec2(50, 30), 30, false, 30},
        {"beside the second segment", bend, Vec2(110, 50), 30, true, 10},
        {"outside the bend, beyond both spans", bend, Vec2(110, -10), 30, false, 2e36f},
        {"a lane of one point", routeThrough(UNIT_LAYER_EARTH, {Vec2(0, 0)}), Vec2(0, 0), 30, false, 2e36f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1 shows that the distance is written even when the answer is no.
        float distance = -1;
        EXPECT_EQ(isPointNearRoute(c.point, c.route, c.limit, &distance), c.near);
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
}

TEST(RouteGeometry, TheBoardsRoutesAreSearchedByBodyType) {
    IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
    // The earth route lies at height 0 and the sky route at 200, so (50, 10) is near the first
    // only, (50, 190) near the second only, and (50, 100) is 100 from both.
    layer->getBoard().setRoutes({routeThrough(UNIT_LAYER_EARTH, {Vec2(0, 0), Vec2(100, 0)}),
                                 routeThrough(UNIT_LAYER_SKY, {Vec2(0, 200), Vec2(100, 200)})});
    EXPECT_TRUE(isPointNearRoutes(Vec2(50, 190), UNIT_LAYER_SKY, 20));
    EXPECT_FALSE(isPointNearRoutes(Vec2(50, 10), UNIT_LAYER_SKY, 20));
    EXPECT_TRUE(isPointNearRoutes(Vec2(50, 10), UNIT_LAYER_ANY, 20));
    EXPECT_TRUE(isPointNearRoutes(Vec2(50, 190), UNIT_LAYER_ANY, 20));
    EXPECT_FALSE(isPointNearRoutes(Vec2(50, 100), UNIT_LAYER_ANY, 20));
}
