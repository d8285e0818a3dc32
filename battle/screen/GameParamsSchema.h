// The battle parameters' schema (ini/gameparams.xml): entries <param name="..." value="..."/>.
#pragma once

#include <array>
#include <string_view>

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kGameParamsSchema{"gameparams", {
    {"gameparams",             "",                    ValueKind::Text},
    {"param",                  "name",                ValueKind::Text},
    // the early-start bonus: a tap on a wave's icon pays up to this many coppers
    {"param",                  "value",               ValueKind::Whole,   0,   1000,            0},
}};
// clang-format on

// The entries' names the battle reads.
inline constexpr std::array<std::string_view, 1> kGameParamNames = {"max_score_for_start_wave"};

}  // namespace kav::data
