// The gear tables' schema (ini/gearparams.xml): per level ("v1" to "v<maxlevel>") the times, the prices,
// the bonus of each kind and its drop weight, each table scaled by its "value"; the tower statistics'
// bases; the slots one expansion buys.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kGearSchema{"gearparams", {
    // element                 attribute   kind                low  high   default
    // A top level walks the tables level by level: bounded, so a damaged file cannot walk for ever.
    {"gearparams",             "maxlevel", ValueKind::Whole,   0,   100,   0},
    {"gearparams",             "inventoryexpand", ValueKind::Whole, 0, 1000, 0},
    {"timeupgrade",            "*",        ValueKind::Number,  0,   1e6,   0},
    {"timeextract",            "*",        ValueKind::Number,  0,   1e6,   0},
    {"timeattach",             "*",        ValueKind::Number,  0,   1e6,   0},
    // Below 0 an upgrade or a slot would pay the player.
    {"costupgrade",            "*",        ValueKind::Number,  0,   1e7,   0},
    {"costcell",               "*",        ValueKind::Number,  0,   1e7,   0},
    {"powers",                 "",         ValueKind::Text},
    {"powers/*",               "*",        ValueKind::Number,  0,   100,   0},
    // drop weights: below 0 a kind would take the others' share
    {"probabilities",          "",         ValueKind::Text},
    {"probabilities/*",        "*",        ValueKind::Number,  0,   1e6,   0},
    {"base",                   "",         ValueKind::Text},
    // the crit is added to the critical chance, the others are factors
    {"base/damage",            "v",        ValueKind::Rate,    0,   100,   1},
    {"base/radius",            "v",        ValueKind::Rate,    0,   100,   1},
    {"base/rate",              "v",        ValueKind::Rate,    0,   100,   1},
    {"base/crit",              "v",        ValueKind::Fraction, 0,  1,     0},
    {"base/critvalue",         "v",        ValueKind::Rate,    0,   100,   1},
}};
// clang-format on

// clang-format off
// A gear as the save holds it, one line of fields (see GearItem::toString). A field out of its bound is
// refused and keeps what the gear had, so a damaged line cannot leave a gear running for ever.
inline const DataSchema kStoredGearSchema{"stored gear", {
    // element  attribute    kind                low  high   default
    {"gear",    "id",        ValueKind::Whole,   0,   2e9,   kRefuse},
    // a gear's level, as high as a gear table may go
    {"gear",    "level",     ValueKind::Whole,   0,   100,   kRefuse},
    {"gear",    "state",     ValueKind::Whole,   0,   2,     kRefuse},
    // seconds, as long as the gear tables' longest time
    {"gear",    "remaining", ValueKind::Whole,   0,   1e6,   kRefuse},
    {"gear",    "total",     ValueKind::Whole,   0,   1e6,   kRefuse},
    // wall-clock seconds, a few thousand years
    {"gear",    "start",     ValueKind::Whole,   0,   1e11,  kRefuse},
    {"gear",    "spare",     ValueKind::Number,  -1e6, 1e6,  kRefuse},
}};
// clang-format on

}  // namespace kav::data
