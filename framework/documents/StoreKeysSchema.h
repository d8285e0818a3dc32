// The keys the store reads itself (the levels' stars, replays and the launch mode, the settings), with their
// kinds and bounds. The game's own table of the save's keys takes these rows and adds its own.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// Far above the shipped levels and well inside an int, so a loop over the passed levels ends.
inline constexpr double kMostLevels = 1000;
// A counter of things done (kills, gears found, replays): summed over a few dozen keys, it stays an int.
inline constexpr double kMostCount = 1e7;

// clang-format off
inline const DataSchema kStoreKeysSchema{"save", {
    // key                  attribute kind               low  high         default
    {"version",             "value",  ValueKind::Whole,  0,   1000,        0},
    {"session_number",      "value",  ValueKind::Whole,  0,   2e9,         0},
    {"level_passed",        "value",  ValueKind::Whole,  0,   kMostLevels, 0},
    {"level_*scores_",      "value",  ValueKind::Stars,  0,   3,           0},
    {"level_*replay_",      "value",  ValueKind::Whole,  0,   kMostCount,  0},
    {"level_*replaybw_",    "value",  ValueKind::Whole,  0,   kMostCount,  0},
    {"level_*replay_smart", "value",  ValueKind::Whole,  0,   kMostCount,  0},
    {"level_launchmode",    "value",  ValueKind::Mode,   0,   1,           0},
    // Flags: a value that is neither yes nor no reads as missing.
    {"sound_enabled",       "value",  ValueKind::Flag,   0,   1,           kRefuse},
    {"music_enabled",       "value",  ValueKind::Flag,   0,   1,           kRefuse},
    {"use_fullscreen",      "value",  ValueKind::Flag,   0,   1,           kRefuse},
    {"dialog_dontask_*",    "value",  ValueKind::Flag,   0,   1,           kRefuse},
}};
// clang-format on

}  // namespace kav::data
