// The angles a unit's mover may face (its "allowangles", degrees) and the health a creep has after its
// wave's rate.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kUnitValuesSchema{"unit values", {
    // element          attribute      kind                 low    high  default
    {"allowangles",     "value",       ValueKind::Whole,    -360,  360,  kRefuse, Section::Plain, true},
    // Two sane factors can multiply past a float (a creep nothing kills) or below its least value (one
    // that dies unhit): such a creep is not spawned.
    {"creep",           "health",      ValueKind::Positive, 0,     3.4e38, kRefuse},
}};
// clang-format on

}  // namespace kav::data
