// The tutorials' schemas: the list (ini/tutorial/tutorials.xml) of each tutorial's file, the one it comes
// after, how often it shows and the events that start and close it; and the gifts a tutorial's own file
// gives ("addgears", pairs of a gear's name and its count, and "minsilver") and the switches it sets.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kTutorialsSchema{"tutorials", {
    // element       attribute      kind                low  high   default
    // the root, whatever its name
    {"*",            "",            ValueKind::Text},
    {"list",         "",            ValueKind::Text},
    {"list/*",       "filename",    ValueKind::Name},
    {"list/*",       "after",       ValueKind::Name},
    // showings, once when not written; 0 (or written empty) never shows it. The bound keeps the doubled
    // count of showings and closings an int.
    {"list/*",       "count",       ValueKind::Whole,   0,   1000,  0},
    {"list/*",       "forced",      ValueKind::Flag,    0,   1,     0},
    {"list/*",       "dispatched",  ValueKind::Text},
    {"events",       "",            ValueKind::Text},
    {"run",          "",            ValueKind::Text},
    {"close",        "",            ValueKind::Text},
    {"run/*",        "value",       ValueKind::Name},
    {"close/*",      "value",       ValueKind::Name},
    {"close/*",      "done",        ValueKind::Flag,    0,   1,     0},
}};

// A gift's count of one gear: a gift, not a stock, so cut to 100; 0 or less gives nothing.
inline const DataSchema kTutorialGiftSchema{"tutorial gift", {
    {"addgears",     "*",           ValueKind::Whole,   0,   100,   0},
    // the coppers a tutorial makes sure the player has in battle: enough to build, not a fortune
    {"tutorial",     "minsilver",   ValueKind::Whole,   0,   10000, 0},
    // the switches a tutorial's own file sets: neither yes nor no is no, as not written
    {"tutorial",     "asblockinglayer", ValueKind::Flag, 0,   1,     0},
    {"tutorial",     "closebytap",  ValueKind::Flag,    0,   1,     0},
    {"tutorial",     "blockgamelayer", ValueKind::Flag, 0,   1,     0},
    {"tutorial",     "wavespause",  ValueKind::Flag,    0,   1,     0},
}};
// clang-format on

}  // namespace kav::data
