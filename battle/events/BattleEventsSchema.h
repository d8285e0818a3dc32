// The battle events' parameters, as a unit's or a level's event lists write them.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kBattleEventsSchema{"battle events", {
    // element          attribute      kind                low  high  default
    // the circle the summoned units stand on around the summoner
    {"createunit",      "radius",      ValueKind::Number,  0,   2000, 0},
    // 45, 135, 225 or 315: the diagonal the fire runs along
    {"createwildfire",  "direction",   ValueKind::Whole,   0,   360,  0},
    // lives the player loses; below 0 gives them
    {"playerdamage",    "damage",      ValueKind::Whole,   -100, 100, 1},
    {"areadamage",      "radius",      ValueKind::Number,  0,   5000, 0},
    // degrees either side of the facing: 180 or more hits all round, as a missing sector does
    {"areadamage",      "sector",      ValueKind::Number,  0,   360,  360},
}};
// clang-format on

}  // namespace kav::data
