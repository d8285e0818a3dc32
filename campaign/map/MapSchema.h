// The world map's locations (ini/mapscene/layer.xml, "locations" and "locations_add"): how many of the
// main ones are open, and the passed level a location waits for.
#pragma once

#include "framework/documents/StoreKeysSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kMapLocationsSchema{"map locations", {
    // element     attribute     kind              low  high         default
    // Refused (every location open, as when it is not written) rather than wrapped round to another count.
    {"locations",  "availabled", ValueKind::Whole, 0,   kMostLevels, kRefuse},
    // the "level_passed" a flag waits for; refused, it waits for its own level
    {"location",   "dependence", ValueKind::Whole, 0,   kMostLevels, kRefuse},
    // a flag's place on the map and the two control points of the path drawn to it: a place that is no
    // point of finite numbers stands at the origin, as one not written does
    {"location",   "pos",        ValueKind::Point, -1e5, 1e5,        0},
    {"location",   "controlA",   ValueKind::Point, -1e5, 1e5,        0},
    {"location",   "controlB",   ValueKind::Point, -1e5, 1e5,        0},
    // the flags' menu switched by an event: neither yes nor no leaves the flags to be pressed, rather
    // than the map locked
    {"node",       "enabled",    ValueKind::Flag,  0,    1,          1},
}};
// clang-format on

}  // namespace kav::data
