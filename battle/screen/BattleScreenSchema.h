// Values the battle's screen takes from node files: a decoration's taps and reward, a unit's reach for a
// tap, the level loading screen's advice count, and a shot's effect.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kBattleScreenSchema{"battle screen", {
    // element          attribute                kind                 low  high  default
    // Taps that clear a decoration, and the coppers it pays then: a reward below 0 would take them, one
    // past the bound is none the rules give, so it is refused (no reward).
    {"decoration",      "touches",               ValueKind::Whole,    0,   1000, 1},
    {"decoration",      "scores",                ValueKind::Whole,    0,   1000, kRefuse},
    // how near a tap must fall to select a unit; NaN would make it unselectable
    {"paramcollection", "menutowerradiusactivete", ValueKind::Positive, 0, 1000, 50},
    // the lives the base adds to the level's own
    {"paramcollection", "levelhealth",           ValueKind::Whole,    0,   1000, 0},
    {"paramcollection", "hintmax",               ValueKind::Whole,    0,   1000, 0},
    // a shot's wildfire burns this long
    {"effect_on_shoot", "duration",              ValueKind::Number,   0,   60,   0},
}};
// clang-format on

}  // namespace kav::data
