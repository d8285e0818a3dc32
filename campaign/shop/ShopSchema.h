// The glimmer shop's products (ini/shop/default_params.xml): the price shown until the store answers and
// the glimmers each grants.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kShopParamsSchema{"shop", {
    // element  attribute      kind                low  high    default
    {"params",  "",            ValueKind::Text},
    {"product", "name",        ValueKind::Text},
    {"product", "price",       ValueKind::Text},
    // below 0 a purchase would take glimmers away
    {"product", "value",       ValueKind::Whole,   0,   1e6,    0},
}};
// clang-format on

}  // namespace kav::data
