// What a unit takes from the balance tables (ini/database.xml) over its description: a tower's row by its
// level, a creep's by its column. A value out of its bound is refused, and the unit keeps its description's.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kUnitTableRowsSchema{"unit table rows", {
    // element   attribute        kind                 low  high  default
    {"tower",    "fightdelay",    ValueKind::Number,   0,   3600, kRefuse},
    // shots of one volley: below 0 the tower would count its shots down for ever
    {"tower",    "charge_volume", ValueKind::Whole,    0,   1000, kRefuse},
    {"tower",    "charging",      ValueKind::Number,   0,   3600, kRefuse},
    {"tower",    "radius",        ValueKind::Number,   0,   5000, kRefuse},
    {"tower",    "damage",        ValueKind::Number,   0,   1e6,  kRefuse},
    {"tower",    "electroRate",   ValueKind::Number,   0,   1e6,  kRefuse},
    {"tower",    "electroTime",   ValueKind::Number,   0,   3600, kRefuse},
    {"tower",    "iceRate",       ValueKind::Number,   0,   1e6,  kRefuse},
    {"tower",    "iceTime",       ValueKind::Number,   0,   3600, kRefuse},
    {"tower",    "fireRate",      ValueKind::Number,   0,   1e6,  kRefuse},
    {"tower",    "fireTime",      ValueKind::Number,   0,   3600, kRefuse},
    // a creep's speed under the hit: 0 would stop it for good, below 0 walk it back
    {"tower",    "velocityRate",  ValueKind::Rate,     0,   100,  kRefuse},
    {"tower",    "velocityTime",  ValueKind::Number,   0,   3600, kRefuse},

    // the creep's row in the creeps' section
    {"creep",    "row",           ValueKind::Whole,    0,   1e4,  kRefuse},
    // 0 or below would die unhit and pay its reward; NaN nothing could kill
    {"creep",    "health",        ValueKind::Positive, 0,   1e7,  kRefuse},
    {"creep",    "armor",         ValueKind::Number,   0,   1e5,  kRefuse},
    // a hit's effect is divided by the resist
    {"creep",    "electroResist", ValueKind::Rate,     0,   1000, kRefuse},
    // a creep that never arrives, or leaves for ever, would keep its level from ending
    {"creep",    "velocity",      ValueKind::Positive, 0,   1e4,  kRefuse},
    // below 0 a creep that gets through would give lives
    {"creep",    "lifecost",      ValueKind::Whole,    0,   1000, kRefuse},
}};
// clang-format on

}  // namespace kav::data
