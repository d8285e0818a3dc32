/*
 * Cuts the routes' main lanes into short weighted steps and scores a tower spot by the steps
 * within its reach. The constructor lays out the steps and then counts, for each one, the towers
 * already hitting it; the two const queries only read that result, so a Coverage built before a
 * tower is added or sold keeps the old counts. The free function at the end measures plain length
 * straight from the routes, with no weights or counts.
 */
#include "Coverage.h"

#include <algorithm>
#include <cmath>

#include "battle/units/Unit.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace playertest {

namespace {

const char* const kStealMessage = "event:steal";
// The stretch of a route past a thieves' shrine counts this share: the thieves have stolen already.
constexpr float kPastShrineShare = 0.25f;

}  // namespace

// Compares squares, so no root is needed, and the rim itself counts as reached. A radius of 90
// reaches 90 points sideways but only 60 up or down, since 1.5 * 60 = 90.
bool inPerspectiveReach(const Vec2& a, const Vec2& b, float radius) {
    const float dx = a.x - b.x;
    const float dy = 1.5f * (a.y - b.y);
    return dx * dx + dy * dy <= radius * radius;
}

Coverage::Coverage(const std::vector<Route>& routes, const std::vector<IntrusivePtr<Unit>>& units,
                   const std::vector<float>& routeWeights, const std::vector<float>& endWeights,
                   float endStretch) {
    constexpr float kStep = 8;
    for (size_t r = 0; r < routes.size(); ++r) {
        const Route& route = routes[r];
        float weight = r < routeWeights.size() ? routeWeights[r] : 1.0f;
        // Marks where this route's steps begin, so that the walk back from its end can't run into
        // the route before it.
        const size_t first = _points.size();
        for (size_t i = 1; i < route.main.size(); ++i) {
            const Vec2 a = route.main[i - 1].position;
            const Vec2 b = route.main[i].position;
            const float length = a.distance(b);
            // Rounding up keeps steps at 8 points or less: a 20-point segment gives 3 steps of
            // about 6.7. The floor of 1 keeps a zero-length segment from dividing by zero.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
            for (int s = 0; s < steps; ++s)
                _points.push_back({a.lerp(b, (static_cast<float>(s) + 0.5f) / static_cast<float>(steps)),
                                   weight * length / static_cast<float>(steps), route.bodyType, 0,
                                   length / static_cast<float>(steps)});
            // Past a shrine the thieves have stolen already: that stretch is worth less.
            if (route.main[i].message == kStealMessage) weight *= kPastShrineShare;
        }
        const float endWeight = r < endWeights.size() ? endWeights[r] : 1.0f;
        float fromEnd = 0;
        // The step that crosses the limit is scaled whole: with 8-point steps and a stretch of 20,
        // three steps (24 points) are scaled. The unweighed step is summed, so route weights don't
        // shift the limit.
        for (size_t p = _points.size(); p > first && fromEnd < endStretch; --p) {
            fromEnd += _points[p - 1].step;
            _points[p - 1].length *= endWeight;
        }
    }
    for (const IntrusivePtr<Unit>& unit : units) {
        if (unit->getUnitType() != UNIT_TYPE_TOWER) continue;
        for (Point& point : _points)
            if (hits(unit->getAllowTargets(), point.layer) &&
                inPerspectiveReach(point.at, unit->getPosition(), unit->getRadius()))
                ++point.towers;
    }
}

bool Coverage::hits(const std::vector<int>& layers, int layer) {
    // As the board's targeting: a tower listing layers hits those and, with "any", all of them.
    return layers.empty() || std::find(layers.begin(), layers.end(), layer) != layers.end() ||
           std::find(layers.begin(), layers.end(), UNIT_LAYER_ANY) != layers.end();
}

float Coverage::uncovered(const Vec2& at, float radius, const std::vector<int>& layers,
                          const LayerWorth& worth) const {
    float fresh = 0;
    for (const Point& point : _points)
        if (hits(layers, point.layer) && inPerspectiveReach(point.at, at, radius))
            fresh +=
                point.length / static_cast<float>(1 + point.towers) * (worth ? worth(point.layer) : 1.0f);
    return fresh;
}

float Coverage::shared(const Vec2& at, float radius, const std::vector<int>& layers,
                       const LayerWorth& worth) const {
    // The built tower is already in the count, so nothing is added to it: two towers on a step get
    // half each. The floor of 1 covers a step no tower was counted on.
    float share = 0;
    for (const Point& point : _points)
        if (hits(layers, point.layer) && inPerspectiveReach(point.at, at, radius))
            share += point.length / static_cast<float>(std::max(1, point.towers)) *
                     (worth ? worth(point.layer) : 1.0f);
    return share;
}

float coveredRouteLength(const std::vector<Route>& routes, const Vec2& at, float radius,
                         const std::vector<int>& layers) {
    constexpr float kStep = 8;
    float covered = 0;
    for (const Route& route : routes) {
        if (!Coverage::hits(layers, route.bodyType)) continue;
        for (size_t i = 1; i < route.main.size(); ++i) {
            const Vec2 a = route.main[i - 1].position;
            const Vec2 b = route.main[i].position;
            const float length = a.distance(b);
            // Same cutting as in the constructor; keep both alike, or the two measures drift
            // apart.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
            for (int s = 0; s < steps; ++s) {
                const Vec2 point = a.lerp(b, (static_cast<float>(s) + 0.5f) / static_cast<float>(steps));
                if (inPerspectiveReach(point, at, radius)) covered += length / static_cast<float>(steps);
            }
        }
    }
    return covered;
}

}  // namespace playertest
