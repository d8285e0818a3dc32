// The screens' number properties with their kinds and bounds: a value out of its bound is cut to it, or
// refused and the property left as it was, with a log line naming the file, the property and the value.
// The other properties are texts, names, points and sizes their setters read.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// Far beyond any screen, inside what a float position keeps exact enough to draw.
inline constexpr double kMostCoordinate = 1e5;

// clang-format off
inline const DataSchema kScreenPropertySchema{"screen property", {
    // element  attribute          kind                low               high             default
    {"node",    "x",               ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"node",    "y",               ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"node",    "rotation",        ValueKind::Number,  -1e4,             1e4,             kRefuse},
    // a text's glyphs are drawn at this size: past it one glyph's picture alone would be unbounded
    {"node",    "fontsize",        ValueKind::Whole,   1,                512,             kRefuse},
    {"node",    "textwidth",       ValueKind::Number,  0,                kMostCoordinate, kRefuse},
    {"node",    "delayonactivate", ValueKind::Number,  0,                60,              kRefuse},
    {"node",    "cols",            ValueKind::Whole,   1,                1000,            kRefuse},
    // written to a byte: 300 would wrap round to 44
    {"node",    "opacity",         ValueKind::Whole,   0,                255,             0},
    {"node",    "percent",         ValueKind::Number,  0,                100,             0},
    {"node",    "z",               ValueKind::Whole,   -1e6,             1e6,             0},
    {"node",    "globalzorder",    ValueKind::Whole,   -1e6,             1e6,             0},
    // a cooldown's length in seconds
    {"node",    "duration",        ValueKind::Number,  0,                1e5,             kRefuse},
    // a node's tag, which events find it by: past an int it would wrap round to another node's
    {"node",    "tag",             ValueKind::Whole,   -2147483648.,     2147483647.,     kRefuse},
    // Each coordinate of "posinterval" ("AxB", each a number or "a..b" drawn), and the parameters of
    // "posradius" (point "circlepos" of "circlecount" round a circle, at the centre when no radius is
    // written): a value refused leaves the position.
    {"posinterval", "coordinate",  ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"posradius", "circlecount",   ValueKind::Whole,   1,                1e6,             kRefuse},
    {"posradius", "circlepos",     ValueKind::Whole,   0,                1e6,             kRefuse},
    {"posradius", "radius",        ValueKind::Number,  -kMostCoordinate, kMostCoordinate, 0},
    // Each coordinate of a node's place, size, scale and anchor, as the setter reads the text (its screen
    // forms included): one that is no finite number is refused and the property left as it was.
    {"point",   "pos",             ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"point",   "size",            ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"point",   "scale",           ValueKind::Number,  -kMostCoordinate, kMostCoordinate, kRefuse},
    {"point",   "center",          ValueKind::Number,  -1e3,             1e3,             kRefuse},
    // A tint a screen's code gives a node from its parameters: one that is no colour leaves it untinted.
    {"colour",  "tint",            ValueKind::Colour,  0,                0,               0xFFFFFF},
}};

// The parameters of the events a screen runs: a value out of its bound is refused and the parameter kept.
inline const DataSchema kEventParamSchema{"event", {
    // element  attribute          kind                low               high             default
    {"event",   "predelay",        ValueKind::Number,  0,                3600,            kRefuse},
    {"event",   "duration",        ValueKind::Number,  0,                3600,            kRefuse},
    // the sound's place between the left (-1) and the right (1)
    {"event",   "panoram",         ValueKind::Number,  -1,               1,               0},
    {"event",   "additionalzorder", ValueKind::Whole,  -1e6,             1e6,             0},
    // the node tags leading to the target, one a step: a step that is no tag would lead elsewhere
    {"event",   "targettags",      ValueKind::Whole,   -1e9,             1e9,             kRefuse, Section::Plain, true},
}};
// clang-format on

}  // namespace kav::data
