/*
 * Checks angle, distance and circle helpers against small cases that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/foundations/Geometry.h"

USING_NS_CC;

namespace {

TEST(Geometry, AnglesAsNodeRotationCountsThem) {
    struct Case {
        Vec2 v;
        float degrees;
    };
    // Angles grow clockwise, so straight up is -90 and pointing left gives -180, not 180.
    const Case cases[] = {{{1, 0}, 0}, {{0, 1}, -90}, {{0, -1}, 90}, {{-1, 0}, -180}, {{1, 1}, -45}};
    for (const Case& c : cases)
        EXPECT_NEAR(getAngle(c.v), c.degrees, 1e-4f) << c.v.x << "," << c.v.y;
}

TEST(Geometry, DistanceToSegment) {
    struct Case {
        Vec2 a, b, p;
        float distance;
    };
    // A point whose perpendicular misses the segment gets 1e37, as x = -1 does here, while one
    // level with an end still counts.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3},      {{0, 0}, {10, 0}, {0, -2}, 2},     {{0, 0}, {10, 0}, {10, 4}, 4},
        {{0, 0}, {10, 0}, {-1, 0}, 1e37f}, {{0, 0}, {10, 0}, {11, 0}, 1e37f}, {{0, 0}, {0, 10}, {3, 5}, 3},
        {{2, 2}, {2, 2}, {5, 6}, 5},  // a degenerate segment is its point
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(distanceToSegment(c.a, c.b, c.p), c.distance);
}

TEST(Geometry, PointsOnCircle) {
    // The leftover point shows that the list is emptied even when no points are asked for.
    std::vector<Vec2> points{Vec2(9, 9)};
    getPointsOnCircle(points, 0, 10, 0);
    EXPECT_TRUE(points.empty());
    getPointsOnCircle(points, 4, 10, 90);
    ASSERT_EQ(points.size(), 4u);
    // Starting at 90 degrees, four points lie 360 / 4 = 90 degrees apart, counter-clockwise.
    const Vec2 expected[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << i;
    }
}

}  // namespace
