// The save's keys: every key the game reads a number or a flag from, with its kind and bound. A key is
// written whole, or as a pattern whose '*' stands for a name or a number ("level_*scores_" is a level's
// stars in one mode). A missing key gives the reader's own default; a value out of its bound is logged and
// cut to it, or, where the row refuses, read as missing. The store's own keys are its table's; the gear
// lines are read through their own table (app/gear/GearSchema.h).
#pragma once

#include "framework/documents/StoreKeysSchema.h"

namespace kav::data {

// A score, a record, a glimmer count shown; the sum over every level stays inside an int.
inline constexpr double kMostScore = 1e6;

// clang-format off
inline const DataSchema kSaveSchema{"save", kStoreKeysSchema, {
    // key                               attribute kind                low  high         default
    // each level's stars of the collection, "level:stars" pairs under one key, read as "<key> level <n>"
    {"Collection_levelsresults level *", "value", ValueKind::Stars, 0, 3,          0},
    // the stars of both modes counted into the stars counter
    {"levelstars_*",                     "value",  ValueKind::Whole,   0,   6,           0},
    {"levelsscores*",                    "value",  ValueKind::Whole,   0,   kMostScore,  0},
    {"totalscores",                      "value",  ValueKind::Whole,   0,   kMostLevels * kMostScore, 0},
    {"PlayServises_Leaderboard_record*", "value",  ValueKind::Whole,   0,   kMostLevels * kMostScore, 0},
    // 0 keeps a tower type locked.
    {"tower_upgrade_level*",             "value",  ValueKind::Whole,   0,   100,         0},
    {"towermaxupgrade*",                 "value",  ValueKind::Whole,   0,   100,         0},
    // Bonus items held and their levels (the item shop holds a level to the item's table).
    {"bonusitem*",                       "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"BonusItemLevel*",                  "value",  ValueKind::Whole,   0,   100,         0},
    {"bought_scores1",                   "value",  ValueKind::Whole,   0,   2e9,         0},
    {"award_was_obtained_for_real_default", "value", ValueKind::Flag,  0,   1,           kRefuse},
    {"ItemShop_award",                   "value",  ValueKind::Flag,    0,   1,           kRefuse},
    // The gear store: the line of gears is the gear's own reader's, the capacity's bound the bag's own.
    {"InventoryGear_lastid",             "value",  ValueKind::Whole,   0,   2e9,         0},
    {"InventoryGear_capacity",           "value",  ValueKind::Whole,   0,   2e9,         0},
    {"VictoryMenu_generateAward",        "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"everydayaward_awardnumber",        "value",  ValueKind::Whole,   0,   kMostCount,  0},
    // The day of the last daily award, counted from 1970 (0: none yet). A day no clock reaches (past the
    // year 4700) would hold the award back for ever: it reads as none.
    {"everydayaward_day",                "value",  ValueKind::Whole,   0,   1e6,         kRefuse},
    // The map's stored view: a position far off any map, or a scale no zoom gives, is no view (the reader
    // keeps its own default); a view inside the bound is clamped to the map as it is shown.
    {"map_position_x",                   "value",  ValueKind::Number,  -1e6, 1e6,        kRefuse},
    {"map_position_y",                   "value",  ValueKind::Number,  -1e6, 1e6,        kRefuse},
    {"map_position_scale",               "value",  ValueKind::Positive, 0,   100,        kRefuse},
    // The promotion offer kept for the map, read as "<key> count" and "<key> <currency>": a count of
    // amounts, and each amount granted (none is taken away, none beyond any pack the shop sells).
    {"appgratiscurrentoffer count",      "value",  ValueKind::Whole,   0,   100,         kRefuse},
    {"appgratiscurrentoffer *",          "value",  ValueKind::Whole,   0,   kMostCount,  kRefuse},
    {"promoduration*",                   "value",  ValueKind::Whole,   0,   1e7,         0},
    // Counters the quests, the achievements and the tutorials count on.
    {"QuestTaskGear*",                   "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"questlumberjackcounter",           "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"questcompliteonlevel*",            "value",  ValueKind::Whole,   0,   kMostLevels, 0},
    {"ach_*",                            "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"tutorial*",                        "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"level_loading_hint_index",         "value",  ValueKind::Whole,   0,   kMostCount,  0},
    {"selecthystoryend",                 "value",  ValueKind::Whole,   0,   kMostCount,  1},
    // Flags: a value that is neither yes nor no reads as missing.
    {"usetutorial",                      "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"stat_already_sended*",             "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"showunitinfo_*",                   "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"questwacactivated*",               "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"questawardrecieved*",              "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"QuestIcon_onEnter_*",              "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"*promo",                           "value",  ValueKind::Flag,    0,   1,           kRefuse},
    {"map_level_*",                      "value",  ValueKind::Flag,    0,   1,           kRefuse},
    // The level of each pair of the collection's key: a level no map has is no result.
    {"Collection_levelsresults level",   "value",  ValueKind::Whole,   0,   kMostLevels, kRefuse},
    // An older save's plain counters, read at its first load: past an int (or below 0) no counter the
    // rules paid. The enciphered halves are any 32-bit block; the decipher refuses one the game did not write.
    {"scores_*",                         "value",  ValueKind::Whole,   0,   2e9,         kRefuse},
    {"scores_L*",                        "value",  ValueKind::Whole,   0,   4294967295., kRefuse},
    {"scores_R*",                        "value",  ValueKind::Whole,   0,   4294967295., kRefuse},
}};
// clang-format on

}  // namespace kav::data
