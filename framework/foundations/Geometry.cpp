/*
 * Stateless plane helpers for node rotations, segment distances and points on a circle; callers
 * give and get angles in degrees, while the trigonometry runs in radians.
 */
#include "framework/foundations/Geometry.h"

#include <cmath>

NS_CC_BEGIN

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

float getAngle(const Vec2& v) {
    return -std::atan2(v.y, v.x) * 180.0f / kPi;
}

float distanceToSegment(const Vec2& a, const Vec2& b, const Vec2& p) {
    Vec2 ab = b - a;
    float lengthSq = ab.lengthSquared();
    if (lengthSq == 0.0f) return p.distance(a);
    // t places the foot along ab, 0 at a and 1 at b: a (0, 0), b (10, 0), p (5, 3) give 50 / 100 =
    // 0.5 and distance 3.
    float t = ab.dot(p - a) / lengthSq;
    if (t < 0.0f || t > 1.0f) return 1e37f;
    return p.distance(a + ab * t);
}

void getPointsOnCircle(std::vector<Vec2>& points, unsigned count, float radius, float startAngle) {
    points.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        float w = startAngle * kPi / 180.0f + static_cast<float>(i) * 2.0f * kPi / static_cast<float>(count);
        points[i] = Vec2(radius * std::cos(w), radius * std::sin(w));
    }
}

NS_CC_END
