// The chest's schema (ini/chest.xml): each award under "awards" is an element named as the player knows
// it, with its kind, its amounts and its weight in the draw.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kChestSchema{"chest", {
    // element       attribute      kind                low  high  default
    {"chest",        "",            ValueKind::Text},
    {"awards",       "",            ValueKind::Text},
    {"awards/*",     "type",        ValueKind::Text},
    // currency, written at half
    {"awards/*",     "crystal",     ValueKind::Whole,   0,   1e6,  0},
    {"awards/*",     "gold",        ValueKind::Whole,   0,   1e6,  0},
    {"awards/*",     "silver",      ValueKind::Whole,   0,   1e6,  0},
    // a gear: its kind, level and how many
    {"awards/*",     "name",        ValueKind::Text},
    {"awards/*",     "level",       ValueKind::Whole,   1,   100,  1},
    {"awards/*",     "count",       ValueKind::Whole,   1,   1000, 1},
    // the weight in the draw, refused (weighs nothing) below 0, NaN or past a float, where it would take
    // the others' share or spoil the draw
    {"awards/*",     "probability", ValueKind::Number,  0,   3.4e38, kRefuse},
}};
// clang-format on

}  // namespace kav::data
