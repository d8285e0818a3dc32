// What a tower standing somewhere would shoot of the routes: the main lanes in 8-point steps, the map's
// perspective counting vertical distances one and a half times, as the scripted player weighs its moves.
#pragma once

#include <functional>
#include <vector>

#include "battle/board/BoardTypes.h"
#include "framework/foundations/IntrusivePtr.h"
#include "cocos2d.h"

NS_CC_BEGIN
class Unit;
NS_CC_END

namespace playertest {

// The main lanes of the routes in 8-point steps, each step knowing how many built towers shoot it. A
// route's weight scales all its steps; its end weight scales the steps of its last `endStretch` points
// again, where a Murk that got through the rest is caught.
class Coverage {
public:
    Coverage(const std::vector<cocos2d::Route>& routes, const std::vector<IntrusivePtr<cocos2d::Unit>>& units,
             const std::vector<float>& routeWeights = {}, const std::vector<float>& endWeights = {},
             float endStretch = 0);
    // A road's layer to what a tower's shots are worth on it.
    using LayerWorth = std::function<float(int layer)>;
    // The route length a tower at `at` would shoot (see coveredRouteLength), a step that n towers
    // already shoot counting 1/(n+1), each step times its layer's worth (1 without one).
    float uncovered(const cocos2d::Vec2& at, float radius, const std::vector<int>& layers,
                    const LayerWorth& worth = {}) const;
    // The same for a built tower at `at`, which is among the n.
    float shared(const cocos2d::Vec2& at, float radius, const std::vector<int>& layers,
                 const LayerWorth& worth = {}) const;
    static bool hits(const std::vector<int>& layers, int layer);

private:
    struct Point {
        cocos2d::Vec2 at;
        float length;  // weighed
        int layer;
        int towers;
        float step;  // unweighed
    };
    std::vector<Point> _points;
};

// The board's reach from b: vertical distances count one and a half times.
bool inPerspectiveReach(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float radius);

// The length of the main lanes of the routes whose layer is listed (all for an empty list or one
// listing "any") within a tower's reach, the map's perspective counting vertical distances one
// and a half times; measured in 8-point steps.
float coveredRouteLength(const std::vector<cocos2d::Route>& routes, const cocos2d::Vec2& at, float radius,
                         const std::vector<int>& layers = {});

}  // namespace playertest
