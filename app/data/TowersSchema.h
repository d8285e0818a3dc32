// The towers' table's schema (ini/towers.xml): each tower's build and upgrade costs, its sell share and
// what unlocks it, in the order of the build menu.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kTowersSchema{"towers", {
    // element                 attribute              kind      low    high    default
    {"towers",                 "digcost",             ValueKind::Whole,   0,   1e6,    0},
    {"laboratory_upgrade",     "value",               ValueKind::Rate,    0,   100,    1, Section::Plain, true},
    {"tower",                  "name",                ValueKind::Name},
    // Selling gives back this share of what was spent: above 1 selling would pay the player.
    {"sell",                   "value",               ValueKind::Fraction, 0,  1,      0},
    {"minlevel",               "value",               ValueKind::Whole,   0,   1000,   0},
    {"availabledForBuild",     "value",               ValueKind::Flag,    0,   1,      0},
    // Below 0 building would pay the player, at 0 it gives the tower: a tower with such a cost is not built.
    {"cost",                   "value",               ValueKind::Positive, 0,  1e6,    kRefuse, Section::Plain, true},
    {"costlab",                "value",               ValueKind::Whole,   0,   1e6,    0,       Section::Plain, true},
    {"desc",                   "value",               ValueKind::Text},
    {"laboratories_params",    "dmg",                 ValueKind::Whole,   0,   1000,   0},
    {"laboratories_params",    "rng",                 ValueKind::Whole,   0,   1000,   0},
    {"laboratories_params",    "spd",                 ValueKind::Whole,   0,   1000,   0},
}};
// clang-format on

}  // namespace kav::data
