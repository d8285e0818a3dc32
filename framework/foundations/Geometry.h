// A little plane geometry for rotations, routes and circles of points.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

// The direction of v in degrees as node rotation counts it: clockwise from +x, so (0, 1) is -90.
float getAngle(const Vec2& v);

// Distance from p to the segment ab, or 1e37 when the foot of p falls outside the segment.
// A segment of zero length gives the distance to its point.
float distanceToSegment(const Vec2& a, const Vec2& b, const Vec2& p);

// count points on a circle of the radius, the first at startAngle degrees, evenly spaced
// counter-clockwise.
void getPointsOnCircle(std::vector<Vec2>& points, unsigned count, float radius, float startAngle);

NS_CC_END
