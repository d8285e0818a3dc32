// The unit the player steers (type 272): a tap on the map sends it along the routes toward the point.
#pragma once

#include <vector>

#include "battle/board/BoardTypes.h"
#include "battle/units/Unit.h"
#include "cocos2d.h"

NS_CC_BEGIN

class Hero : public Unit {
public:
    // The type is the hero's whatever its file says.
    Hero();
    using Unit::init;
    bool init(const std::string& file);

    // Stores the point a path was found to.
    void setMoveTarget(const Vec2& point);
    const Vec2& getMoveTarget() const { return _moveTarget; }
    // True when a path along the routes of the current board was found and handed to the mover: first
    // along one route, else with one switch between routes, the shortest walk winning.
    bool moveTo(const Vec2& point);

private:
    Vec2 _moveTarget;
};

// The walk along one route's main lane from the point nearest to `from` toward the one nearest to `to`,
// that last one left out; appends to path. Nothing when either point is 50 or more from the route.
void findRoutePath(const Route& route, const Vec2& from, const Vec2& to, std::vector<RoutePoint>& path);
// The length of the walk through the points: the sum of the distances between consecutive points.
float pathLength(const std::vector<RoutePoint>& path);

NS_CC_END
