// The schemas of the campaign's own tables: the level table's awards (ini/levels.xml), the starting grant
// (ini/realgold.xml) and the achievements (ini/achievements.xml).
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// An award far above any shipped one (tens of glimmers), and three times it stays well inside an int.
inline constexpr double kMaxAward = 1e6;

// clang-format off
inline const DataSchema kLevelTableSchema{"levels", {
    // element     attribute      kind                 low  high       default
    {"levels",     "",            ValueKind::Text},
    {"level",      "index",       ValueKind::Whole,    0,   1000,      0},
    // Awards are paid as unsigned numbers: one below 0 would turn into billions.
    {"level",      "star1",       ValueKind::Whole,    0,   kMaxAward, 1},
    {"level",      "star2",       ValueKind::Whole,    0,   kMaxAward, 1},
    {"level",      "star3",       ValueKind::Whole,    0,   kMaxAward, 1},
    {"level",      "starhard",    ValueKind::Whole,    0,   kMaxAward, 0},
    {"level",      "starshard",   ValueKind::Stars,    0,   3,         0},
    {"level",      "excludetext", ValueKind::Text},
}};

inline const DataSchema kStartGrantSchema{"realgold", {
    {"realgold",   "",            ValueKind::Text},
    {"default",    "value",       ValueKind::Whole,    0,   kMaxAward, 0},
}};

inline const DataSchema kAchievementsSchema{"achievements", {
    {"achievements", "",          ValueKind::Text},
    {"achievement", "name",       ValueKind::Text},
    {"achievement", "desc",       ValueKind::Text},
    {"achievement", "icon",       ValueKind::Name},
    {"achievement", "event",      ValueKind::Text},
    // the count that completes it; 0 (or none) never completes
    {"achievement", "value",      ValueKind::Whole,    0,   1e9,       0},
    {"achievement", "award",      ValueKind::Whole,    0,   kMaxAward, 0},
    // its card's place on the achievements' page: no point of finite numbers puts it at the origin
    {"achievement", "pos",        ValueKind::Point,    -1e5, 1e5,      0},
}};
// clang-format on

}  // namespace kav::data
