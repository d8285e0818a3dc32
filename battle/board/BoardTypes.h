// The records the board and its neighbours pass around: a route waypoint, a route with its three lanes,
// a tower place and the result of a level.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/UnitTypes.h"

NS_CC_BEGIN

struct RoutePoint {
    Vec2 position;
    int trigger = 0;  // how many more times the waypoint fires its message
    float radius = 0;
    std::string message;
    bool dynamic = false;              // follows the board's route unit
    Vec2* followedPosition = nullptr;  // the point it follows while the route unit exists (not owned)
};

struct Route {
    int bodyType = UNIT_LAYER_EARTH;
    std::vector<RoutePoint> main, left, right;
};

struct TowerPlaceInfo {
    Vec2 position;
    bool active = false;
    float radius = 1.0f;
    std::string name;
};

// What took a level's lanterns: the Murk at the end of a road, a river or a flight path, the thieves at
// their shrine, or the Murk that caught the glim cart.
enum class LanternLoss { Road, River, Sky, Thieves, Cart, Count };

// A victory has livesAtEnd > 0.
struct LevelResult {
    int reserved = 0, goldFromKills = 0, goldSpent = 0, livesAtEnd = 0, livesAtStart = 0, stars = 0;
    int lanternsTaken[static_cast<int>(LanternLoss::Count)] = {};  // by LanternLoss
};

NS_CC_END
