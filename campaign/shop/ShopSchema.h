// The shops' values read from their screens. The glimmer shop's products (ini/shop/default_params.xml): the
// price shown until the store answers and the glimmers each grants.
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

// The gear shop's offers, each named "buy:<gear>:<level>" on its button and priced by its "cost" label
// ("#260"): the leading digits of each, read as these kinds.
inline const DataSchema kShopGearSchema{"gear shop", {
    // element  attribute      kind                low  high    default
    // from 1 (a gear of no level is none), as high as a gear table may go
    {"offer",   "level",       ValueKind::Whole,   1,   100,    kRefuse},
    // a price past what any pack grants is no price: the offer sells nothing
    {"offer",   "cost",        ValueKind::Whole,   1,   1e7,    kRefuse},
}};
// A promotion's window (ini/promo/*.xml): whether its purchase marks the promotion bought, not offered
// again. Neither yes nor no keeps it on offer, as when it is not written: the player loses no offer.
inline const DataSchema kPromoWindowSchema{"promo window", {
    // element          attribute     kind             low  high  default
    {"paramcollection", "disposable", ValueKind::Flag, 0,   1,    0},
}};
// clang-format on

}  // namespace kav::data
