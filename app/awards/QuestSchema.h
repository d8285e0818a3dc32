// The quests' schemas: the quest tree (ini/quests/tree.xml) and each quest's file (ini/quests/<name>.xml),
// its tasks and its awards. The awards' amounts are the ones a player is paid, so each has its bound.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// An award far above any shipped one (a few hundred glimmers); doubled, it stays well inside an int.
inline constexpr double kMostQuestAward = 1e6;
// A gear level as high as a gear table may go.
inline constexpr double kMostGearLevel = 100;

// clang-format off
inline const DataSchema kQuestTreeSchema{"quest tree", {
    // element  attribute      kind                low  high    default
    {"tree",    "",            ValueKind::Text},
    {"quest",   "name",        ValueKind::Name},
    {"quest",   "after",       ValueKind::Text},
    // the passed levels it waits for
    {"quest",   "level",       ValueKind::Whole,   0,   1000,   0},
}};

inline const DataSchema kQuestSchema{"quest", {
    // element  attribute      kind                low  high    default
    {"quest",   "iconpath",    ValueKind::Name},
    {"quest",   "descpath",    ValueKind::Name},
    {"quest",   "awardsicons", ValueKind::Text},
    {"quest",   "caption",     ValueKind::Text},
    {"quest",   "desc",        ValueKind::Text},
    {"quest",   "character",   ValueKind::Text},
    {"quest",   "showprogress", ValueKind::Flag,   0,   1,      1},
    {"task",    "type",        ValueKind::Text},
    {"task",    "count",       ValueKind::Whole,   0,   1e7,    0},
    {"task",    "level",       ValueKind::Whole,   0,   kMostGearLevel, 0},
    {"task",    "stars",       ValueKind::Stars,   0,   3,      0},
    {"task",    "tower",       ValueKind::Name},
    {"task",    "towers",      ValueKind::Text},
    {"task",    "gears",       ValueKind::Text},
    // the level after each "gear:level" item of "gears": past the tables (or below 0) no gear is there,
    // so the item is never met
    {"task gears", "level",    ValueKind::Whole,   0,   kMostGearLevel, kRefuse},
    {"task",    "event",       ValueKind::Text},
    {"task",    "name",        ValueKind::Text},
    {"award",   "type",        ValueKind::Text},
    {"award",   "name",        ValueKind::Name},
    // A gear award's level: below 1 or past the tables it is a gear the rules never make, refused.
    {"award",   "level",       ValueKind::Whole,   1,   kMostGearLevel, kRefuse},
    // the count an award shows
    {"award",   "count",       ValueKind::Whole,   0,   1000,   1},
    {"award",   "crystal",     ValueKind::Whole,   0,   kMostQuestAward, 0},
    {"award",   "gold",        ValueKind::Whole,   0,   kMostQuestAward, 0},
    {"award",   "silver",      ValueKind::Whole,   0,   kMostQuestAward, 0},
}};

// clang-format on

}  // namespace kav::data
