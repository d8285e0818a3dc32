// The balance tables' schema (ini/database.xml): each key of a section, written "section/key" ('*' stands
// for the bonus item's name), with the kind of each of its values. The values of a key are a list, one a
// level; a value out of its bound is told, and its reader decides what it refuses.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kDataBaseSchema{"database", {
    // section/key                  attribute kind               low  high  default
    {"mortar/fightdelay",           "value",  ValueKind::Number, 0,   100,  0},
    {"mortar/damage",               "value",  ValueKind::Number, 0,   1e6,  0},
    // the two creeps the unit files are compared with, by their column
    {"creeps/pebbling",             "value",  ValueKind::Whole,  0,   100,  0},
    {"creeps/clayback",             "value",  ValueKind::Whole,  0,   100,  0},
    {"creeps/health",               "value",  ValueKind::Number, 0,   1e7,  0},
    {"creeps/armor",                "value",  ValueKind::Number, 0,   1e6,  0},
    {"creeps/electroResist",        "value",  ValueKind::Rate,   0,   100,  1},
    // as the unit's own row: a creep that never moves would never arrive
    {"creeps/velocity",             "value",  ValueKind::Positive, 0, 1e4,  kRefuse},
    {"creeps/lifecost",             "value",  ValueKind::Whole,  0,   1000, 0},
    // The bonus items, one value a level. A price below 0 would pay the player for the item.
    {"bonusitem_*/maxlevel",        "value",  ValueKind::Whole,  0,   100,  0},
    {"bonusitem_*/cost",            "value",  ValueKind::Whole,  0,   1e6,  0},
    {"bonusitem_*/cost5",           "value",  ValueKind::Whole,  0,   1e6,  0},
    {"bonusitem_*/cost10",          "value",  ValueKind::Whole,  0,   1e6,  0},
    // a cooldown below 0 or NaN would never let the item be used again, or always
    {"bonusitem_*/cooldown",        "value",  ValueKind::Number, 0,   1e4,  0},
    // the units a drop arms
    {"bonusitem_*/count",           "value",  ValueKind::Whole,  0,   100,  0},
    {"bonusitem_*/radiusforcreate", "value",  ValueKind::Number, 0,   1e4,  0},
    {"bonusitem_*/damage",          "value",  ValueKind::Number, 0,   1e6,  0},
    {"bonusitem_*/radius",          "value",  ValueKind::Number, 0,   1e4,  0},
    {"bonusitem_*/interval",        "value",  ValueKind::Number, 0,   1e4,  0},
    {"bonusitem_*/firetime",        "value",  ValueKind::Number, 0,   1e4,  0},
    {"bonusitem_*/firerate",        "value",  ValueKind::Number, 0,   1e6,  0},
    {"bonusitem_*/velocitytime",    "value",  ValueKind::Number, 0,   1e4,  0},
    // a creep's speed while it is slowed: a factor, never 0 (the creep would never arrive)
    {"bonusitem_*/velocityrate",    "value",  ValueKind::Rate,   0,   10,   1},
    // Any tower's row by its level, by the tower's name (the mortar's above are two of them). A unit takes
    // them over its description; one out of bound it refuses and keeps the description's.
    {"*/fightdelay",                "value",  ValueKind::Number, 0,   3600, 0},
    {"*/charge_volume",             "value",  ValueKind::Whole,  0,   1000, 0},
    {"*/charging",                  "value",  ValueKind::Number, 0,   3600, 0},
    {"*/radius",                    "value",  ValueKind::Number, 0,   5000, 0},
    {"*/damage",                    "value",  ValueKind::Number, 0,   1e6,  0},
    {"*/electroRate",               "value",  ValueKind::Number, 0,   1e6,  0},
    {"*/electroTime",               "value",  ValueKind::Number, 0,   3600, 0},
    {"*/iceRate",                   "value",  ValueKind::Number, 0,   1e6,  0},
    {"*/iceTime",                   "value",  ValueKind::Number, 0,   3600, 0},
    {"*/fireRate",                  "value",  ValueKind::Number, 0,   1e6,  0},
    {"*/fireTime",                  "value",  ValueKind::Number, 0,   3600, 0},
    {"*/velocityRate",              "value",  ValueKind::Rate,   0,   100,  1},
    {"*/velocityTime",              "value",  ValueKind::Number, 0,   3600, 0},
}};
// clang-format on

// How the table keeps a value for its readers: the number as written, whatever its row's bound (told, for
// the reader to refuse), so long as a float holds it; a text that is no number at all is the row's default.
inline const ValueRule kDataBaseValueAsWritten{"database", "value", ValueKind::Number, -3.4e38, 3.4e38, 0};

}  // namespace kav::data
