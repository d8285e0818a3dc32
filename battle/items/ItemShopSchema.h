// The battle's item shop: the items its file lists (ini/layers/itemshop.xml, "boxitems", as the satchel
// lists them), and the values the shop and the drop take from an item's rows of the balance tables.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kBoxItemsSchema{"box items", {
    // element          attribute      kind                low  high  default
    {"boxitems",        "",            ValueKind::Text},
    {"boxitems/item",   "name",        ValueKind::Name},
    // sold by count, and spent when dropped
    {"boxitems/item",   "consumable",  ValueKind::Flag,    0,   1,    0},
}};

inline const DataSchema kBonusItemRowsSchema{"bonus item rows", {
    // A price of 0 or less would give the item, or pay for taking it: refused, so it is not sold. "cost"
    // is the price of one, and of each level's upgrade.
    {"bonusitem",       "cost",        ValueKind::Whole,   1,   1e6,  kRefuse},
    {"bonusitem",       "cost5",       ValueKind::Whole,   1,   1e6,  kRefuse},
    {"bonusitem",       "cost10",      ValueKind::Whole,   1,   1e6,  kRefuse},
    // Levels the shop offers, each a button looked up on the page: refused past the bound, so the
    // upgrades are not offered.
    {"bonusitem",       "maxlevel",    ValueKind::Whole,   1,   100,  kRefuse},
    // Units one drop arms, each its own delayed action, cut to 100 (the shipped items drop up to eight);
    // none refuses the drop, so the item is not spent for nothing.
    {"bonusitem",       "count",       ValueKind::Whole,   0,   100,  0},
    {"bonusitem",       "radiusforcreate", ValueKind::Number, 0, 2000, 0},
    {"bonusitem",       "damage",      ValueKind::Number,  0,   1e6,  0},
    {"bonusitem",       "radius",      ValueKind::Number,  0,   2000, 0},
    // seconds between the units of one drop
    {"bonusitem",       "interval",    ValueKind::Number,  0,   60,   0},
    // what the dropped units do to a creep: a slow below 0 would walk it back for ever
    {"bonusitem",       "velocityrate", ValueKind::Rate,   0,   100,  1},
    {"bonusitem",       "velocitytime", ValueKind::Number, 0,   3600, 0},
    {"bonusitem",       "firerate",    ValueKind::Number,  0,   1e6,  0},
    {"bonusitem",       "firetime",    ValueKind::Number,  0,   3600, 0},
}};

// What the shop's page takes from its buttons: a locked level's look, and the level an "upgrade:" callback
// buys (the page's levels go as high as an item's rows may).
inline const DataSchema kItemShopPageSchema{"item shop page", {
    // element          attribute         kind              low  high  default
    {"paramcollection", "disableopacity", ValueKind::Whole, 0,   255,  0},
    // a locked level's tint; white when not written or no colour
    {"paramcollection", "disablecolor",   ValueKind::Colour, 0,  0,    0xFFFFFF},
    {"callback",        "upgrade",        ValueKind::Whole, 1,   100,  kRefuse},
}};
// The satchel's page (ini/gamescene/skillsmenu.xml): whether it closes once an item is dropped.
inline const DataSchema kBoxMenuPageSchema{"box menu page", {
    {"paramcollection", "autoclose",      ValueKind::Flag,  0,   1,    0},
}};
// clang-format on

}  // namespace kav::data
