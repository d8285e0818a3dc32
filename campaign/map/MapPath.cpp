/*
 * Turns a cubic Bezier curve into a row of dots in two passes. The first samples the curve,
 * halving an interval while its halves differ in slope; the second steps towards each sample in
 * turn and drops the dots. Halving depth and dot count are both capped, which bounds the work for
 * any control points.
 */
#include "campaign/map/MapPath.h"

#include <cmath>

NS_CC_BEGIN

Vec2 bezierPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

bool needsSplit(const Vec2& a, const Vec2& b, const Vec2& mid) {
    const Vec2 d1 = mid - a, d2 = b - mid;
    if (d1.length() < 5) return false;
    // A stretch with no rise counts as slope 0 instead of dividing by zero. Halves of (10, 10) and
    // (10, 20) give 1 and 0.5, so that interval is split.
    auto slope = [](const Vec2& d) { return d.y != 0 ? d.x / d.y : 0.0f; };
    return std::fabs(slope(d1) - slope(d2)) > 0.2f;
}

namespace {

struct Sample {
    Vec2 point;
    float t;
};

// Appends the samples strictly inside (a, b) and then b: the left half is refined first, then the right,
// which is the order in which halving the left side of each interval meets them.
void refine(const Vec2 (&p)[4], const Sample& a, const Sample& b, int depth, std::vector<Sample>& out) {
    const float tm = (a.t + b.t) * 0.5f;
    const Sample mid{bezierPoint(p[0], p[1], p[2], p[3], tm), tm};
    if (depth < kPathMaxSplits && needsSplit(a.point, b.point, mid.point)) {
        refine(p, a, mid, depth + 1, out);
        refine(p, mid, b, depth + 1, out);
        return;
    }
    out.push_back(b);
}

}  // namespace

std::vector<Vec2> pathPoints(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    const Vec2 p[4] = {p0, p1, p2, p3};
    std::vector<Sample> samples;
    samples.push_back({p0, 0.0f});
    // Quarters come first because the middle of an S-shaped curve can lie on the line between its
    // ends, and a single test over the whole would take it for straight.
    for (float tb : {0.25f, 0.5f, 0.75f, 1.0f}) {
        // A copy, since refine appends to samples and may move the storage a reference would point
        // into.
        const Sample a = samples.back();
        refine(p, a, {bezierPoint(p0, p1, p2, p3, tb), tb}, 0, samples);
    }

    std::vector<Vec2> dots;
    Vec2 cur = samples.front().point;
    float carry = 0;
    for (size_t i = 1; i < samples.size() && dots.size() < kPathMaxDots; ++i) {
        const Vec2& target = samples[i].point;
        Vec2 d = target - cur;
        if (d.length() > kPathDotSpacing - carry) {
            // With no carry, a target 40 away gets dots at 15 and 30, and the remaining 10 becomes
            // the carry.
            do {
                cur += d.getNormalized() * kPathDotSpacing;
                dots.push_back(cur);
                carry = 0;
                d = target - cur;
            } while (d.length() > kPathDotSpacing && dots.size() < kPathMaxDots);
        }
        carry += d.length();
    }
    if (dots.size() >= kPathMaxDots)
        log("MapLayer: a road of more than [%d] dots is cut short", static_cast<int>(kPathMaxDots));
    return dots;
}

NS_CC_END
