// The numbers behind the unit and route texts of unit and map files.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// Body types: the layer a unit moves in.
enum UnitLayer : int {
    UNIT_LAYER_EARTH = 0,
    UNIT_LAYER_SKY = 1,
    UNIT_LAYER_SEA = 2,
    UNIT_LAYER_ANY = 3,
};

// Unit types are bit sets: the low byte names the kind, the high byte the side (type / 256: 2 creeps,
// 1 the player's units, 0 the base).
enum UnitType : int {
    UNIT_TYPE_NONE = 0,
    UNIT_TYPE_BASE = 0x001,
    UNIT_TYPE_CREEP = 0x202,
    UNIT_TYPE_TOWER = 0x104,
    UNIT_TYPE_DESANT = 0x108,
    UNIT_TYPE_HERO = 0x110,
    UNIT_TYPE_BULLET = 0x120,
};

// Lanes of a route; -1 lets the route choose one at random.
enum RouteSubType : int {
    ROUTE_LANE_RANDOM = -1,
    ROUTE_LANE_MAIN = 0,
    ROUTE_LANE_LEFT = 1,
    ROUTE_LANE_RIGHT = 2,
};

// Exact, case-sensitive matches; an unknown text gives earth, none and random respectively.
int strToUnitLayer(const std::string& text);
int strToUnitType(const std::string& text);
int strToRouteSubType(const std::string& text);

NS_CC_END
