// The level files' schema (ini/maps/map<N>.xml and its "_d" form) with their waves, and the wave templates
// (ini/maps/templates/, a pack of units under a root of any name). The level's own units are node
// descriptions: the node loader checks them as it builds them.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// Far above any level's start money (hundreds), and 1.2 times it stays well inside an int.
inline constexpr double kMaxStartScore = 1e6;
// A level's lives are its "healths" and ten more: none (lost at once) to a thousand.
inline constexpr double kMaxLevelHealths = 990;
inline constexpr double kMaxWaveUnits = 10000;
inline constexpr double kMaxUnitScore = 10000;

// clang-format off
inline const DataSchema kLevelSchema{"level", {
    // element                 attribute              kind      low    high            default
    {"map",                    "",                    ValueKind::Text},
    {"normal",                 "startscore",          ValueKind::Whole,   0,   kMaxStartScore,  0},
    {"normal",                 "healths",             ValueKind::Whole,   -10, kMaxLevelHealths, 0},
    {"normal",                 "star1",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"normal",                 "star2",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"normal",                 "star3",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"normal",                 "exclude",             ValueKind::Text},
    // A rate of 0 would spawn creeps that die unhit and pay; NaN, creeps that nothing kills.
    {"normal",                 "rate",                ValueKind::Rate,    0,   1000,            1},
    {"normal",                 "wave_cooldown",       ValueKind::Number,  0,   3600,            20},
    {"hard",                   "startscore",          ValueKind::Whole,   0,   kMaxStartScore,  0},
    {"hard",                   "healths",             ValueKind::Whole,   -10, kMaxLevelHealths, 0},
    {"hard",                   "star1",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"hard",                   "star2",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"hard",                   "star3",               ValueKind::Whole,   0,   kMaxLevelHealths, 0},
    {"hard",                   "exclude",             ValueKind::Text},
    {"hard",                   "rate",                ValueKind::Rate,    0,   1000,            1},
    {"hard",                   "wave_cooldown",       ValueKind::Number,  0,   3600,            20},

    {"routes",                 "",                    ValueKind::Text},
    {"route",                  "name",                ValueKind::Whole,   0,   1000,            0},
    {"route",                  "type",                ValueKind::Text},
    {"main",                   "",                    ValueKind::Text},
    {"left",                   "",                    ValueKind::Text},
    {"right",                  "",                    ValueKind::Text},
    {"point",                  "x",                   ValueKind::Number,  -1e5, 1e5,            kRefuse},
    {"point",                  "y",                   ValueKind::Number,  -1e5, 1e5,            kRefuse},
    {"point",                  "trigger",             ValueKind::Whole,   0,   1e6,             0},
    {"point",                  "radius",              ValueKind::Number,  0,   1e4,             0},
    {"point",                  "message",             ValueKind::Text},
    {"point",                  "dynamic",             ValueKind::Flag,    0,   1,               0},
    {"towerplaces",            "",                    ValueKind::Text},
    {"place",                  "x",                   ValueKind::Number,  -1e5, 1e5,            kRefuse},
    {"place",                  "y",                   ValueKind::Number,  -1e5, 1e5,            kRefuse},
    {"place",                  "active",              ValueKind::Flag,    0,   1,               0},
    {"place",                  "radius",              ValueKind::Number,  0,   1e4,             1},
    {"place",                  "name",                ValueKind::Text},
    {"units",                  "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
    {"units_hard",             "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
    {"decorations",            "",                    ValueKind::Text},
    // a decoration's tag is its kind, the file ini/maps/animations/<kind>.xml
    {"decorations/*",          "action",              ValueKind::Text},
    {"decorations/*",          "name",                ValueKind::Text},
    {"decorations/*",          "x",                   ValueKind::Number,  -1e5, 1e5,            0},
    {"decorations/*",          "y",                   ValueKind::Number,  -1e5, 1e5,            0},
    {"decorations/*",          "z",                   ValueKind::Whole,   -1e5, 1e5,            0},

    {"waves",                  "defaultdelayonewave", ValueKind::Number,  0,   3600,            0},
    {"waves_hard",             "defaultdelayonewave", ValueKind::Number,  0,   3600,            0},
    {"wave",                   "name",                ValueKind::Name},
    {"wave",                   "template",            ValueKind::Name},
    // 0 is "not given": the wave's units then take their own
    {"wave",                   "healthrate",          ValueKind::Rate,    0,   1000,            0},
    {"wave",                   "score",               ValueKind::Whole,   0,   kMaxUnitScore,   0},
    // A delay that never ends would hold the rest of the wave, and the level, for ever.
    {"wave",                   "delay",               ValueKind::Number,  0,   3600,            0},
    {"wave",                   "routesubtype",        ValueKind::Text},
    {"wave",                   "routetype",           ValueKind::Text},
    {"wave",                   "routeindex",          ValueKind::Whole,   0,   1000,            0},
    {"wave",                   "count",               ValueKind::Whole,   0,   kMaxWaveUnits,   0},
    {"wave",                   "dev",                 ValueKind::Flag,    0,   1,               0},
    {"wave/unit",              "name",                ValueKind::Name},
    {"wave/unit",              "healthrate",          ValueKind::Rate,    0,   1000,            0},
    {"wave/unit",              "score",               ValueKind::Whole,   0,   kMaxUnitScore,   0},
    {"wave/unit",              "delay",               ValueKind::Number,  0,   3600,            0},
    {"wave/unit",              "routesubtype",        ValueKind::Text},
    {"wave/unit",              "routeindex",          ValueKind::Whole,   0,   1000,            0},
}};

inline const DataSchema kWaveTemplateSchema{"wave template", {
    // the root's name is free: the reader takes the document's root
    {"*",                      "",                    ValueKind::Text},
    {"unit",                   "name",                ValueKind::Name},
    {"unit",                   "healthrate",          ValueKind::Rate,    0,   1000,            0},
    {"unit",                   "score",               ValueKind::Whole,   0,   kMaxUnitScore,   0},
    {"unit",                   "delay",               ValueKind::Number,  0,   3600,            0},
    {"unit",                   "routesubtype",        ValueKind::Text},
}};
// clang-format on

}  // namespace kav::data
