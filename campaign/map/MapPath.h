// The dotted road between two level flags: a cubic Bezier curve from one location to the next, sampled
// finely where it bends and dotted every 15 map units.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

// The distance between two dots along the road.
constexpr float kPathDotSpacing = 15.0f;
// Halvings allowed below one of the four first sample intervals, and the dots of one road, so absurd
// control points cannot hang the map.
constexpr int kPathMaxSplits = 16;
constexpr size_t kPathMaxDots = 1000;

Vec2 bezierPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t);
// Whether the stretch a-mid-b still bends too much to stand for the curve: the run-over-rise slopes of
// its halves differ by more than 0.2, unless the first half is shorter than 5.
bool needsSplit(const Vec2& a, const Vec2& b, const Vec2& mid);
// The dots from p0 towards p3; p0 itself is never a dot.
std::vector<Vec2> pathPoints(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3);

NS_CC_END
