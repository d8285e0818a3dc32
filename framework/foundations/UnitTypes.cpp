/*
 * Maps the words of unit and route texts to enum numbers by plain comparison, with no logging, so
 * a misspelt word silently takes the fallback at the end of its function.
 */
#include "framework/foundations/UnitTypes.h"

NS_CC_BEGIN

int strToUnitLayer(const std::string& text) {
    if (text == "earth") return UNIT_LAYER_EARTH;
    if (text == "sky") return UNIT_LAYER_SKY;
    if (text == "sea") return UNIT_LAYER_SEA;
    if (text == "any") return UNIT_LAYER_ANY;
    return UNIT_LAYER_EARTH;
}

int strToUnitType(const std::string& text) {
    if (text == "creep") return UNIT_TYPE_CREEP;
    if (text == "tower") return UNIT_TYPE_TOWER;
    if (text == "desant") return UNIT_TYPE_DESANT;
    if (text == "bullet") return UNIT_TYPE_BULLET;
    if (text == "hero") return UNIT_TYPE_HERO;
    if (text == "base") return UNIT_TYPE_BASE;
    // The value has no bits set, so an unknown type matches no kind or side in a mask test.
    return UNIT_TYPE_NONE;
}

int strToRouteSubType(const std::string& text) {
    if (text == "main") return ROUTE_LANE_MAIN;
    if (text == "left") return ROUTE_LANE_LEFT;
    if (text == "right") return ROUTE_LANE_RIGHT;
    return ROUTE_LANE_RANDOM;  // "random", "-1" and anything else
}

NS_CC_END
