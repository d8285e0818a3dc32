#pragma once
// The attributes a unit's root element may carry: the names that some loader of the program reads there.
// Anything else on a unit's root (a misspelt property, a node parameter written as an attribute) would be
// dropped without a word when the unit is built.
#include <array>
#include <string_view>

namespace kav::check {

// Read from the root of any node description: its kind, its template and the node properties that mean
// something on a unit.
inline constexpr std::array<std::string_view, 17> kNodeRootAttributes = {
    "type",         "template",       "name",  "pos", "x",       "y",     "scale",
    "rotation",     "visible",        "z",     "tag", "opacity", "color", "size",
    "cascadecolor", "cascadeopacity", "center"};

// Read by every unit (its description's properties).
inline constexpr std::array<std::string_view, 21> kUnitRootAttributes = {"radius",
                                                                         "health",
                                                                         "velocity",
                                                                         "unittype",
                                                                         "effect_on_shoot",
                                                                         "level",
                                                                         "maxlevel",
                                                                         "damagebysector",
                                                                         "sectorangle",
                                                                         "maxtargets",
                                                                         "unitlayer",
                                                                         "sound_onmove",
                                                                         "lifecost",
                                                                         "allowtargets",
                                                                         "bullet",
                                                                         "bullet_params",
                                                                         "additionalZorder",
                                                                         "fsm.push_event",
                                                                         "fsm.state_move.alwaysmove",
                                                                         "pairunitname",
                                                                         "name2"};

// Read by the creeps of the waves, which tint themselves under a status effect.
inline constexpr std::array<std::string_view, 3> kCreepRootAttributes = {"color_fire", "color_ice",
                                                                         "color_electro"};

// Read by bullets only (the files under ini/units/bullets/).
inline constexpr std::array<std::string_view, 6> kBulletRootAttributes = {
    "trajectory", "parabolicheight", "parabolicduration", "steering", "bodypart", "stuck"};

}  // namespace kav::check
