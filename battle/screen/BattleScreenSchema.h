// Values the battle's screen takes from node files: a decoration's taps and reward, a unit's reach for a
// tap, its menu and the places on it shots aim at, the level loading screen's advice count, and a shot's
// effect.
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
    // Where on a unit a shot lands and its effects stand, from its feet: a place past the bound would put
    // them off the board, NaN nowhere at all.
    {"paramcollection", "bodysize",              ValueKind::Point,    0,     1000, 0},
    {"paramcollection", "bodycenter",            ValueKind::Point,    -1000, 1000, 0},
    {"paramcollection", "head",                  ValueKind::Point,    -1000, 1000, 0},
    {"paramcollection", "body",                  ValueKind::Point,    -1000, 1000, 0},
    // the place a bullet's "bodypart" names, whichever parameter that is
    {"bodypart",        "*",                     ValueKind::Point,    -1000, 1000, 0},
    // the box a bullet's aim is spread over
    {"paramcollection", "random_bullet",         ValueKind::Point,    0,     1000, 0},
    // whether a tap on the unit opens its menu, and which of the menu's buttons it shows
    {"paramcollection", "showmenu",              ValueKind::Flag,     0,   1,    1},
    {"paramcollection", "showmenu_upgrade",      ValueKind::Flag,     0,   1,    1},
    // not written, or neither yes nor no: shown on every level but the first
    {"paramcollection", "showmenu_sell",         ValueKind::Flag,     0,   1,    kRefuse},
    // the upgrade buttons' place in the tower menu
    {"menutower",       "posupgrade",            ValueKind::Point,    -1e5,  1e5,  0},
    // where a shot's effect leaves the tower, from its feet (a laser's for each of its four facings)
    {"effect_on_shoot", "offset",                ValueKind::Point,    -1000, 1000, 0},
    {"effect_on_shoot", "position0",             ValueKind::Point,    -1000, 1000, 0},
    {"effect_on_shoot", "position1",             ValueKind::Point,    -1000, 1000, 0},
    {"effect_on_shoot", "position2",             ValueKind::Point,    -1000, 1000, 0},
    {"effect_on_shoot", "position3",             ValueKind::Point,    -1000, 1000, 0},
    // a shot's wildfire burns this long
    {"effect_on_shoot", "duration",              ValueKind::Number,   0,   60,   0},
}};
// clang-format on

}  // namespace kav::data
