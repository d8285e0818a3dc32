// The unit descriptions' schema (ini/units/, its towers/, bullets/ and templates/): what the unit, its
// effects, its state machine, its mover, its extra properties and its skills read. Node properties on the
// root are the node loader's; the sections it builds (children, actions, events) it checks itself.
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kUnitSchema{"unit", {
    // element                 attribute              kind      low    high     default
    {"unit",                   "",                    ValueKind::Text},
    // node properties a unit's root carries
    {"unit",                   "type",                ValueKind::Text},
    {"unit",                   "template",            ValueKind::Name},
    {"unit",                   "name",                ValueKind::Name},
    {"unit",                   "pos",                 ValueKind::Text},
    {"unit",                   "x",                   ValueKind::Number,  -1e5,  1e5,     0},
    {"unit",                   "y",                   ValueKind::Number,  -1e5,  1e5,     0},
    {"unit",                   "scale",               ValueKind::Text},
    {"unit",                   "rotation",            ValueKind::Number,  -3600, 3600,    0},
    {"unit",                   "visible",             ValueKind::Flag,    0,     1,       1},
    {"unit",                   "z",                   ValueKind::Whole,   -1e5,  1e5,     0},
    {"unit",                   "tag",                 ValueKind::Whole,   -1e9,  1e9,     0},
    {"unit",                   "opacity",             ValueKind::Whole,   0,     255,     255},
    {"unit",                   "color",               ValueKind::Text},
    {"unit",                   "size",                ValueKind::Text},
    {"unit",                   "cascadecolor",        ValueKind::Flag,    0,     1,       0},
    {"unit",                   "cascadeopacity",      ValueKind::Flag,    0,     1,       0},
    {"unit",                   "center",              ValueKind::Text},
    // the unit's own
    {"unit",                   "radius",              ValueKind::Number,  0,     5000,    0},
    // A unit that cannot live, or that never arrives or leaves for ever, is not made.
    {"unit",                   "health",              ValueKind::Positive, 0,    1e7,     kRefuse},
    {"unit",                   "velocity",            ValueKind::Positive, 0,    1e4,     kRefuse},
    {"unit",                   "unittype",            ValueKind::Text},
    {"unit",                   "effect_on_shoot",     ValueKind::Text},
    {"unit",                   "level",               ValueKind::Whole,   0,     100,     0},
    {"unit",                   "maxlevel",            ValueKind::Whole,   0,     100,     0},
    {"unit",                   "damagebysector",      ValueKind::Flag,    0,     1,       0},
    {"unit",                   "sectorangle",         ValueKind::Number,  0,     360,     0},
    {"unit",                   "maxtargets",          ValueKind::Whole,   0,     1000,    0},
    {"unit",                   "unitlayer",           ValueKind::Text},
    {"unit",                   "sound_onmove",        ValueKind::Text},
    // Lives a creep takes at the base: below 0 it would give them.
    {"unit",                   "lifecost",            ValueKind::Whole,   0,     1000,    0},
    {"unit",                   "allowtargets",        ValueKind::Text},
    {"unit",                   "bullet",              ValueKind::Name},
    {"unit",                   "bullet_params",       ValueKind::Text},
    // Each "angle,rotation,offset" entry of bullet_params, in whole degrees: the facing it is looked up by,
    // and the shot's turn at its start. An entry with either out of bound is told and left out.
    {"bullet_params",          "angle",               ValueKind::Whole,   0,     360,     kRefuse},
    {"bullet_params",          "rotation",            ValueKind::Whole,   -360,  360,     kRefuse},
    {"bullet_params",          "offset",              ValueKind::Point,   -1000, 1000,    kRefuse},
    {"unit",                   "additionalZorder",    ValueKind::Whole,   -1e5,  1e5,     0},
    {"unit",                   "fsm.push_event",      ValueKind::Text},
    {"unit",                   "fsm.state_move.alwaysmove", ValueKind::Flag, 0,  1,       0},
    {"unit",                   "pairunitname",        ValueKind::Name},
    {"unit",                   "name2",               ValueKind::Text},
    // creeps tint themselves under a status effect; white, empty or no colour, shows none
    {"unit",                   "color_fire",          ValueKind::Colour,  0,     0,       0xFFFFFF},
    {"unit",                   "color_ice",           ValueKind::Colour,  0,     0,       0xFFFFFF},
    {"unit",                   "color_electro",       ValueKind::Colour,  0,     0,       0xFFFFFF},
    {"children",               "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
    {"actions",                "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
    {"events",                 "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
    {"paramcollection",        "",                    ValueKind::Text,    0, 0, 0, Section::Open},
    {"propertylinks",          "",                    ValueKind::Text,    0, 0, 0, Section::Open},

    {"effects",                "",                    ValueKind::Text},
    {"negative",               "velocityMoveRate",    ValueKind::Rate,    0,     100,     1},
    {"negative",               "velocityMoveTimeLeft", ValueKind::Number, 0,     3600,    0},
    {"negative",               "armorLowRate",        ValueKind::Number,  0,     1e5,     0},
    {"negative",               "armorLowTimeLeft",    ValueKind::Number,  0,     3600,    0},
    {"negative",               "extendedDamageRate",  ValueKind::Number,  0,     1e5,     0},
    {"negative",               "extendedDamageTimeLeft", ValueKind::Number, 0,   3600,    0},
    {"positive",               "damage",              ValueKind::Number,  0,     1e6,     0},
    {"positive",               "armor",               ValueKind::Number,  0,     1e5,     0},
    {"positive",               "isCanStoppedMove",    ValueKind::Flag,    0,     1,       0},
    {"positive",               "crit",                ValueKind::Fraction, 0,    1,       0},
    {"positive",               "critvalue",           ValueKind::Rate,    0,     1000,    1},
    {"positive",               "fireRate",            ValueKind::Number,  0,     1e6,     0},
    {"positive",               "iceRate",             ValueKind::Number,  0,     1e6,     0},
    {"positive",               "electroRate",         ValueKind::Number,  0,     1e6,     0},
    {"positive",               "velocityRate",        ValueKind::Rate,    0,     100,     1},
    {"positive",               "fireTime",            ValueKind::Number,  0,     3600,    0},
    {"positive",               "iceTime",             ValueKind::Number,  0,     3600,    0},
    {"positive",               "electroTime",         ValueKind::Number,  0,     3600,    0},
    {"positive",               "velocityTime",        ValueKind::Number,  0,     3600,    0},
    // A hit's effect is divided by the resist: 0 or less would make it endless or heal.
    {"positive",               "fireResist",          ValueKind::Rate,    0,     1000,    1},
    {"positive",               "electroResist",       ValueKind::Rate,    0,     1000,    1},
    {"positive",               "iceResist",           ValueKind::Rate,    0,     1000,    1},
    {"positive",               "moveResist",          ValueKind::Rate,    0,     1000,    1},

    {"machine_unit",           "start_state",         ValueKind::Text},
    {"transitions",            "",                    ValueKind::Text,    0, 0, 0, Section::Open},
    {"machine_unit/params",    "",                    ValueKind::Text},
    {"state_readyfire",        "charge_volume",       ValueKind::Whole,   0,     1000,    0},
    {"state_readyfire",        "delay",               ValueKind::Number,  0,     3600,    0},
    {"state_readyfire",        "havetarget",          ValueKind::Flag,    0,     1,       1},
    {"state_waittarget",       "duration",            ValueKind::Number,  0,     3600,    0},
    {"state_cocking",          "duration",            ValueKind::Number,  0,     3600,    0},
    {"state_charging",         "duration",            ValueKind::Number,  0,     3600,    0},
    {"state_relaxation",       "duration",            ValueKind::Number,  0,     3600,    0},
    {"state_death",            "duration",            ValueKind::Number,  0,     3600,    0},
    {"state_move",             "alwaysmove",          ValueKind::Flag,    0,     1,       0},

    {"mover",                  "",                    ValueKind::Text},
    {"mover/params",           "",                    ValueKind::Text},
    {"allowangles",            "value",               ValueKind::Text},
    {"thresold",               "value",               ValueKind::Number,  0,     1e6,     0},

    {"extraproperties",        "electro_pos",         ValueKind::Point,   -1000, 1000,    0},
    {"extraproperties",        "fire_pos",            ValueKind::Point,   -1000, 1000,    0},
    {"extraproperties",        "freezing_pos",        ValueKind::Point,   -1000, 1000,    0},
    {"extraproperties",        "electro_size",        ValueKind::Text},
    {"extraproperties",        "electro_scale",       ValueKind::Positive, 0,    100,     1},
    {"extraproperties",        "fire_scale",          ValueKind::Positive, 0,    100,     1},
    {"extraproperties",        "freezing_scale",      ValueKind::Positive, 0,    100,     0.5},

    {"skills",                 "",                    ValueKind::Text},
    {"medic",                  "radius",              ValueKind::Number,  0,     5000,    0},
    {"medic",                  "frequence",           ValueKind::Number,  0,     3600,    0},
    {"medic",                  "health",              ValueKind::Number,  0,     1e7,     0},
    {"medic",                  "duration",            ValueKind::Number,  0,     3600,    0},
    {"medic",                  "maxtargets",          ValueKind::Whole,   0,     1000,    0},
    {"medic",                  "effect_description",  ValueKind::Text},
    {"medic",                  "units",               ValueKind::Text},
    {"runeventsbytime",        "frequence",           ValueKind::Number,  0,     3600,    0},
    {"runeventsbytime",        "stopunit",            ValueKind::Flag,    0,     1,       0},
    {"runeventsbytime",        "stopduration",        ValueKind::Number,  0,     3600,    0},
    // -1: without end
    {"runeventsbytime",        "count",               ValueKind::Whole,   -1,    1e6,     -1},
    {"eventlist",              "",                    ValueKind::Text,    0, 0, 0, Section::Nodes},
}};

// Bullets (ini/units/bullets/) read their flight on top; the templates may stand under either.
inline const DataSchema kBulletSchema{"bullet", kUnitSchema, {
    {"unit",                   "trajectory",          ValueKind::Text},
    {"unit",                   "parabolicheight",     ValueKind::Number,  0,     1e4,     0},
    {"unit",                   "parabolicduration",   ValueKind::Number,  0,     60,      0},
    {"unit",                   "steering",            ValueKind::Flag,    0,     1,       0},
    {"unit",                   "bodypart",            ValueKind::Text},
    {"unit",                   "stuck",               ValueKind::Flag,    0,     1,       0},

}};
// clang-format on

}  // namespace kav::data
