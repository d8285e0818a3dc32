#pragma once
// The variant generator: a level's row (layout, transform, seed, act, places, exclusions, waves,
// featured Murk) becomes a whole level source, which makeLevel then turns into the level file and the
// painter's description. Every choice comes from the row's seed, so one row always gives the same files.
// A hand-made source may also ask for generated waves with a <wavegen> element.
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "levelmaker/LevelMaker.h"

namespace kav::level {

struct Row {
    int index = 0;
    std::string name;
    std::string layout;     // A to F
    std::string transform;  // identity, mirrorX, mirrorY, mirrorXY
    unsigned seed = 1;
    std::string act;  // spring, summer, autumn, winter
    int places = 10;
    std::string exclude;  // towers, comma-separated
    int waves = 10;       // normal; hard plays one more
    std::string featured;
    double cartVelocity = 0;  // the glimcart's own speed when 0
    double hardBudget = 1.3;  // the hard waves' budget, times the normal one ("hardbudget")
    double hardRate = 0;      // the hard Murk's health rate ("hardrate"); 0 for the curve's
    double money = 1;         // normal mode's start money, times the curve's ("money")
    double budget = 1;        // normal mode's wave budget, times the curve's ("budget")
    // Places that must guard the last half of a road, by the road's index ("endguards", "1:4" or
    // "0:2,1:3"): where the Murk that got past the rest are caught.
    std::vector<std::pair<int, int>> endGuards;
};

// What the hard waves cost, times the normal budget, where a row or a <wavegen> does not say.
constexpr double kHardBudget = 1.3;

// Threat cost of one unit (a houndcaller with the reedhound behind it counts 14); 0 for no Murk.
int threatCost(const std::string& unit);

// The budget of wave w in level L, before the hard mode's 1.3; the bonus level counts as level 24.
double waveBudget(int level, int wave);

// The boss levels, whose last wave is claybacks at 1.6 times the health.
bool isBossLevel(int level);

// Reads a <variant> row; false and a message in `error` when a field is missing or unknown.
bool readRow(const pugi::xml_node& node, Row& row, std::string& error);

// The whole level source of a row, with a <wavegen> for its waves.
bool makeVariantSource(const Row& row, pugi::xml_document& source, std::string& error);

// Replaces a <wavegen> of a level source by its normal and hard waves (and the summon waypoints
// hivebearers need on earth routes); "bossoneveryroad" yes sends a boss wave's claybacks down the earth
// roads in turn, "budget" scales the normal waves' budget (1 by default, the hard waves drawn as after
// the curve's) and "hardbudget" sets the hard waves' budget (kHardBudget by default). The hard waves
// are drawn after the normal ones, so their budget leaves the normal waves as they are. A source without
// one is left as it is.
bool expandWaves(pugi::xml_node level, std::string& error);

// A hand-made <waves_hard> is written at kHardBudget; its "hardbudget" scales it to that budget: each
// wave's count, and in a listed wave each Murk's number (the last of a kind go first), by hardbudget /
// kHardBudget, at least one of each. The attribute goes; a source without it is left as it is.
bool scaleHandMadeHardWaves(pugi::xml_node level, std::string& error);

// A polyline smoothed through its points (Catmull-Rom, `steps` pieces per segment).
std::vector<Point> catmullRom(const std::vector<Point>& points, int steps);

}  // namespace kav::level
