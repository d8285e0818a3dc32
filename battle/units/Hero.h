// The unit the player steers (type 272): a tap on the map sends it along the routes toward the point.
#pragma once

#include <vector>

#include "battle/board/BoardTypes.h"
#include "battle/units/Unit.h"
#include "cocos2d.h"

NS_CC_BEGIN

class Hero : public Unit {
public:
    Hero() = default;

    // Stores the point a path was found to.
    void setMoveTarget(const Vec2& point);
    // True when a path along the routes was found and handed to the mover.
    bool moveTo(const Vec2& point);
};

// The walk along one route's main lane from the point nearest to `from` toward the one nearest to `to`;
// appends to path.
void findRoutePath(const Route& route, const Vec2& from, const Vec2& to, std::vector<RoutePoint>& path);
// The sum of the squared distances between consecutive points.
float pathLength(const std::vector<RoutePoint>& path);

NS_CC_END
