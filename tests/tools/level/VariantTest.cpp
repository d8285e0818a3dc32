#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "levelmaker/LevelMaker.h"
#include "levelmaker/PlaceReach.h"
#include "levelmaker/Variant.h"

namespace fs = std::filesystem;
using namespace kav::level;

namespace {

const fs::path kRepo = fs::path(KAV_TESTS_DIR) / "..";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Level {
    int index = 0;
    pugi::xml_document doc;
    std::vector<std::vector<Point>> mains;  // by route position
    std::vector<std::string> types;
    double width = 0, height = 0;  // the map's, as the painter paints it
    pugi::xml_node map() const { return doc.child("map"); }
};

// The level the maker writes from a source, its routes' main lanes read back.
bool makeFrom(const std::string& source, Level& level, std::string& error) {
    Made made;
    pugi::xml_document painter;
    if (!makeLevel(source, made, error) || !level.doc.load_string(made.levelFile.c_str()) ||
        !painter.load_string(made.painterDescription.c_str()))
        return false;
    level.width = painter.child("map").attribute("width").as_double();
    level.height = painter.child("map").attribute("height").as_double();
    std::map<int, pugi::xml_node> byName;
    for (pugi::xml_node route : level.map().child("routes").children("route"))
        byName[route.attribute("name").as_int()] = route;
    for (const auto& [name, route] : byName) {
        std::vector<Point>& main = level.mains.emplace_back();
        for (pugi::xml_node p : route.child("main").children())
            main.push_back({p.attribute("x").as_double(), p.attribute("y").as_double()});
        level.types.push_back(route.attribute("type").as_string());
    }
    return true;
}

// The level the maker writes from art/levels/map<L>.xml.
bool makeShipped(int index, Level& level) {
    std::string error;
    level.index = index;
    const std::string source = readText(kRepo / "art" / "levels" / ("map" + std::to_string(index) + ".xml"));
    if (!makeFrom(source, level, error)) {
        ADD_FAILURE() << "level " << index << ": " << error;
        return false;
    }
    return true;
}

double routeDistance(Point p, const std::vector<Point>& line) {
    double best = 1e18;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
    return best;
}

// The levels whose waves the generator writes: the rows of the level table and the hand-made
// sources that ask for generated waves.
const std::vector<int>& generatedLevels() {
    static const std::vector<int> all = [] {
        std::vector<int> out;
        for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
            pugi::xml_document source;
            if (!source.load_file(entry.path().c_str())) continue;
            pugi::xml_node root = source.document_element();
            if (std::string(root.name()) == "variant" || root.child("wavegen"))
                out.push_back(std::stoi(entry.path().stem().string().substr(3)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return all;
}

std::string unitLayer(const std::string& unit) {
    pugi::xml_document doc;
    if (!doc.load_file((kRepo / "Resources" / "ini" / "units" / (unit + ".xml")).c_str())) return "";
    return doc.document_element().attribute("unitlayer").as_string();
}

// The names of a wave's units in spawn order.
std::vector<std::string> unitsOf(pugi::xml_node wave) {
    std::vector<std::string> out;
    if (wave.attribute("count").as_int() > 0) {
        out.assign(wave.attribute("count").as_int(), wave.attribute("name").as_string());
        return out;
    }
    for (pugi::xml_node unit : wave.children("unit"))
        out.push_back(unit.attribute("name").as_string());
    return out;
}

const char* const kRow =
    R"(<variant index="16" name="Copper Stair" layout="C" transform="mirrorXY" seed="16" act="autumn" places="10" waves="10" featured="hivebearer"/>)";

// The test row with more attributes, such as "money=\"1.25\"".
std::string rowWith(const std::string& attributes) {
    std::string row = kRow;
    row.replace(row.find("waves="), 0, attributes + " ");
    return row;
}

// The test row made as it is and with more attributes, both files read back.
struct Beside {
    Made plain, made;
    pugi::xml_document a, b;  // the plain level file and the other
};

void makeBeside(const std::string& attributes, Beside& beside) {
    std::string error;
    ASSERT_TRUE(makeLevel(kRow, beside.plain, error)) << error;
    ASSERT_TRUE(makeLevel(rowWith(attributes), beside.made, error)) << error;
    ASSERT_TRUE(beside.a.load_string(beside.plain.levelFile.c_str()));
    ASSERT_TRUE(beside.b.load_string(beside.made.levelFile.c_str()));
}

TEST(LevelVariants, TheSameRowGivesTheSameFilesAndAnotherSeedOthers) {
    Made first, second, reseeded;
    std::string error;
    ASSERT_TRUE(makeLevel(kRow, first, error)) << error;
    ASSERT_TRUE(makeLevel(kRow, second, error)) << error;
    EXPECT_EQ(first.levelFile, second.levelFile);
    EXPECT_EQ(first.painterDescription, second.painterDescription);
    std::string other = kRow;
    other.replace(other.find("seed=\"16\""), 9, "seed=\"61\"");
    ASSERT_TRUE(makeLevel(other, reseeded, error)) << error;
    EXPECT_NE(first.levelFile, reseeded.levelFile);
    EXPECT_NE(first.painterDescription, reseeded.painterDescription);
    // The painting is of this act and the seed of the row.
    EXPECT_NE(first.painterDescription.find("act=\"autumn\""), std::string::npos);
}

TEST(LevelVariants, TransformsMirrorTheLayoutAndKeepTheEndsOnTheirEdges) {
    struct Case {
        const char* transform;
        Point start, hearth;  // layout A's route start and hearth after the transform
    };
    for (const Case& c :
         {Case{"identity", {-30, 560}, {1300, 350}}, Case{"mirrorX", {1396, 560}, {66, 350}},
          Case{"mirrorY", {-30, 208}, {1300, 418}}, Case{"mirrorXY", {1396, 208}, {66, 418}}}) {
        SCOPED_TRACE(c.transform);
        const std::string row =
            std::string(
                R"(<variant index="9" layout="A" seed="3" act="summer" places="9" waves="9" featured="peatburner" transform=")") +
            c.transform + "\"/>";
        Made made;
        std::string error;
        ASSERT_TRUE(makeLevel(row, made, error)) << error;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(made.levelFile.c_str()));
        pugi::xml_node main = doc.child("map").child("routes").child("route").child("main");
        EXPECT_DOUBLE_EQ(main.first_child().attribute("x").as_double(), c.start.x);
        EXPECT_DOUBLE_EQ(main.first_child().attribute("y").as_double(), c.start.y);
        const std::string hearth = doc.child("map").child("units").child("unit").attribute("pos").as_string();
        char expected[32];
        std::snprintf(expected, sizeof expected, "%gx%g", c.hearth.x, c.hearth.y);
        EXPECT_EQ(hearth, expected);
    }
}

TEST(LevelVariants, RefusesRowsItCannotMake) {
    for (const char* row :
         {R"(<variant index="9" layout="Q" seed="1" act="summer" places="9" waves="9"/>)",
          R"(<variant index="9" layout="A" transform="spin" seed="1" act="summer" places="9" waves="9"/>)",
          R"(<variant index="9" layout="A" seed="1" act="monsoon" places="9" waves="9"/>)",
          R"(<variant index="9" layout="A" seed="1" act="summer" places="9" waves="9" featured="dragon"/>)",
          // Gnat kites fly, and layout A has no sky.
          R"(<variant index="9" layout="A" seed="1" act="summer" places="9" waves="9" featured="gnatkite"/>)",
          R"(<variant index="9" layout="A" seed="1" act="summer" places="40" waves="9"/>)"}) {
        SCOPED_TRACE(row);
        Made made;
        std::string error;
        EXPECT_FALSE(makeLevel(row, made, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(LevelVariants, PlacesKeepTheirDistancesAndPropsStayClear) {
    ASSERT_FALSE(generatedLevels().empty());
    for (int index : generatedLevels()) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        std::vector<Point> places;
        int high = 0;
        for (pugi::xml_node place : level.map().child("towerplaces").children()) {
            places.push_back({place.attribute("x").as_double(), place.attribute("y").as_double()});
            EXPECT_STREQ(place.attribute("active").as_string(), "yes");
            if (place.attribute("radius")) {
                EXPECT_DOUBLE_EQ(place.attribute("radius").as_double(), 1.15);
                ++high;
            }
        }
        EXPECT_GE(high, 1);
        EXPECT_LE(high, 2);
        // The 40 px lanes cut the smooth curve's bends by less than a pixel.
        for (size_t i = 0; i < places.size(); ++i) {
            for (size_t r = 0; r < level.mains.size(); ++r)
                EXPECT_GE(routeDistance(places[i], level.mains[r]), 69) << "place " << i << " route " << r;
            for (size_t j = i + 1; j < places.size(); ++j)
                EXPECT_GE(std::hypot(places[i].x - places[j].x, places[i].y - places[j].y), 100)
                    << "places " << i << " and " << j;
        }
        for (size_t r = 0; r < level.mains.size(); ++r) {
            double nearest = 1e18;
            for (const Point& p : places)
                nearest = std::min(nearest, routeDistance(p, level.mains[r]));
            EXPECT_LE(nearest, 191) << "no place serves route " << r;
        }
        int props = 0;
        for (pugi::xml_node prop : level.map().child("decorations").children()) {
            ++props;
            const Point at{prop.attribute("x").as_double(), prop.attribute("y").as_double()};
            for (const auto& main : level.mains)
                EXPECT_GE(routeDistance(at, main), 59) << prop.name();
        }
        EXPECT_GE(props, 2);
        EXPECT_LE(props, 5);
    }
}

TEST(LevelVariants, EveryTowerAndRoadEntranceOfAGeneratedLevelStaysInSight) {
    // A tower's head under the counters or the buttons, or the spot where a road comes in under them,
    // is hidden from the player (level 27's towers by the counters, level 29's road under the satchel);
    // so is a pad behind the hearth's fire (levels 10-13, 15 and 28 had one).
    int rows = 0;
    for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
        pugi::xml_document source;
        if (!source.load_file(entry.path().c_str()) ||
            std::string(source.document_element().name()) != "variant")
            continue;
        ++rows;
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        const pugi::xml_node hearth = level.map().child("units").find_child_by_attribute("name", "hearth");
        Point hearthAt;
        ASSERT_EQ(std::sscanf(hearth.attribute("pos").as_string(), "%lfx%lf", &hearthAt.x, &hearthAt.y), 2);
        for (pugi::xml_node place : level.map().child("towerplaces").children()) {
            const Point at{place.attribute("x").as_double(), place.attribute("y").as_double()};
            EXPECT_FALSE(towerHidden(at, level.width, level.height)) << at.x << "x" << at.y;
            EXPECT_FALSE(overlap(padBox(at), hearthBox(hearthAt))) << "hearth over " << at.x << "x" << at.y;
        }
        for (size_t r = 0; r < level.mains.size(); ++r)
            EXPECT_FALSE(entranceHidden(level.mains[r], level.width, level.height)) << "route " << r;
    }
    EXPECT_GE(rows, 20);
}

TEST(LevelVariants, TheThievesRoadBeforeItsShrineIsInReachOfTwoPlaces) {
    // A latchkin steals its lantern at the shrine, so towers must reach the road before it: a place within
    // 140 of it (vertical distances counting one and a half times, as the board's reach does) has a
    // bolt thrower's 165 cover 160 px of it at least.
    int shrines = 0;
    for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (pugi::xml_node route : level.map().child("routes").children("route")) {
            std::vector<Point> before;
            bool shrine = false;
            for (pugi::xml_node p : route.child("main").children()) {
                before.push_back({p.attribute("x").as_double(), 1.5 * p.attribute("y").as_double()});
                shrine = std::string(p.attribute("message").as_string()) == "event:steal";
                if (shrine) break;
            }
            if (!shrine) continue;
            ++shrines;
            int guards = 0;
            for (pugi::xml_node place : level.map().child("towerplaces").children()) {
                const Point at{place.attribute("x").as_double(), 1.5 * place.attribute("y").as_double()};
                guards += routeDistance(at, before) <= 141;
            }
            EXPECT_GE(guards, 2) << "route " << route.attribute("name").as_string();
        }
    }
    EXPECT_GE(shrines, 5);
}

// The main lane from half its length on, in the map's perspective (vertical distances x1.5).
std::vector<Point> lastHalfSqueezed(const std::vector<Point>& line) {
    double total = 0;
    for (size_t i = 1; i < line.size(); ++i)
        total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    std::vector<Point> out;
    double walked = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) walked += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        if (walked >= total / 2) out.push_back({line[i].x, 1.5 * line[i].y});
    }
    return out;
}

int guardsOf(const Level& level, size_t road, double reach) {
    const std::vector<Point> end = lastHalfSqueezed(level.mains[road]);
    int guards = 0;
    for (pugi::xml_node place : level.map().child("towerplaces").children()) {
        const Point at{place.attribute("x").as_double(), 1.5 * place.attribute("y").as_double()};
        guards += routeDistance(at, end) <= reach;
    }
    return guards;
}

TEST(LevelVariants, EveryMurkRoadsLastHalfIsInReachOfAPlace) {
    // Where the Murk that got past the rest are caught: a road whose last half no tower reaches lets its
    // Murk walk in (level 11's river had its two places by its first third).
    for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        // The glimcart's own road carries no Murk, and the thieves' road is guarded before its shrine.
        std::set<int> unguarded;
        for (pugi::xml_node unit : level.map().child("units").children("unit"))
            if (unit.attribute("routeindex")) unguarded.insert(unit.attribute("routeindex").as_int());
        std::set<int> names;
        for (pugi::xml_node route : level.map().child("routes").children("route"))
            names.insert(route.attribute("name").as_int());
        for (pugi::xml_node route : level.map().child("routes").children("route"))
            for (pugi::xml_node p : route.child("main").children())
                if (std::string(p.attribute("message").as_string()) == "event:steal")
                    unguarded.insert(static_cast<int>(
                        std::distance(names.begin(), names.find(route.attribute("name").as_int()))));
        for (size_t r = 0; r < level.mains.size(); ++r) {
            if (unguarded.count(static_cast<int>(r))) continue;
            EXPECT_GE(guardsOf(level, r, 165), 1) << "route " << r;
        }
    }
}

TEST(LevelVariants, EndGuardsStandByTheLastHalfOfTheirRoad) {
    // Layout C: route 0 the long earth road, route 1 the short flight path.
    for (const char* guards : {"1:3", "0:2,1:2"}) {
        SCOPED_TRACE(guards);
        Level level;
        std::string error;
        ASSERT_TRUE(makeFrom(rowWith(std::string("endguards=\"") + guards + "\""), level, error)) << error;
        ASSERT_EQ(level.mains.size(), 2u);
        std::istringstream asked(guards);
        std::string pair;
        while (std::getline(asked, pair, ','))
            EXPECT_GE(guardsOf(level, static_cast<size_t>(std::stoi(pair)), 121), std::stoi(pair.substr(2)))
                << "route " << pair[0];
        EXPECT_EQ(std::distance(level.map().child("towerplaces").children().begin(),
                                level.map().child("towerplaces").children().end()),
                  10);
    }
    const std::pair<const char*, const char*> kRefused[] = {
        {"1-3", "[1-3]"}, {"1:0", "[1:0]"}, {"1:3x", "[1:3x]"}, {"5:1", "road [5]"}};
    for (const auto& [refused, named] : kRefused) {
        SCOPED_TRACE(refused);
        Made made;
        std::string error;
        EXPECT_FALSE(makeLevel(rowWith(std::string("endguards=\"") + refused + "\""), made, error));
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
    // The glimcart's road on the cart track carries no Murk to guard against.
    Made made;
    std::string error;
    EXPECT_FALSE(makeLevel(
        R"(<variant index="13" layout="F" seed="13" act="summer" places="10" waves="9" endguards="0:2"/>)",
        made, error));
    EXPECT_NE(error.find("[0]"), std::string::npos) << error;
}

TEST(LevelVariants, EveryWavesFirstUnitWalksItsRouteInItsLayer) {
    std::map<std::string, std::string> layers;
    for (int index : generatedLevels()) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        bool hive = false;
        for (const char* mode : {"waves", "waves_hard"}) {
            int w = 0;
            for (pugi::xml_node wave : level.map().child(mode).children("wave")) {
                SCOPED_TRACE(std::string(mode) + " " + std::to_string(w++));
                EXPECT_TRUE(wave.attribute("healthrate"));
                const std::vector<std::string> units = unitsOf(wave);
                ASSERT_FALSE(units.empty());
                for (const std::string& u : units)
                    hive = hive || u == "hivebearer";
                if (!layers.count(units.front())) layers[units.front()] = unitLayer(units.front());
                const int position = wave.attribute("routeindex").as_int(-1);
                ASSERT_GE(position, 0);
                ASSERT_LT(position, static_cast<int>(level.types.size()));
                EXPECT_EQ(level.types[position], layers[units.front()]) << units.front();
                for (pugi::xml_node unit : wave.children("unit")) {
                    EXPECT_TRUE(unit.attribute("healthrate"));
                    if (!layers.count(unit.attribute("name").as_string()))
                        layers[unit.attribute("name").as_string()] =
                            unitLayer(unit.attribute("name").as_string());
                    EXPECT_EQ(level.types.at(unit.attribute("routeindex").as_int()),
                              layers[unit.attribute("name").as_string()]);
                }
            }
        }
        // Hivebearers summon at a waypoint on every earth route.
        for (pugi::xml_node route : level.map().child("routes").children("route")) {
            if (std::string(route.attribute("type").as_string()) != "earth") continue;
            int summons = 0;
            for (pugi::xml_node p : route.child("main").children())
                summons += std::string(p.attribute("message").as_string()) == "event:summon";
            EXPECT_EQ(summons, hive ? 1 : 0) << "route " << route.attribute("name").as_int();
        }
    }
}

// The featured Murk of a level, as its row (or the finale's <wavegen>) names it.
std::string featuredOf(int index) {
    pugi::xml_document source;
    source.load_file((kRepo / "art" / "levels" / ("map" + std::to_string(index) + ".xml")).c_str());
    pugi::xml_node root = source.document_element();
    return root.child("wavegen") ? root.child("wavegen").attribute("featured").as_string()
                                 : root.attribute("featured").as_string();
}

// The hard waves' budget factor a level's source asks for.
double hardBudgetOf(int index) {
    pugi::xml_document source;
    source.load_file((kRepo / "art" / "levels" / ("map" + std::to_string(index) + ".xml")).c_str());
    pugi::xml_node root = source.document_element();
    pugi::xml_node asks = root.child("wavegen")      ? root.child("wavegen")
                          : root.child("waves_hard") ? root.child("waves_hard")
                                                     : root;
    return asks.attribute("hardbudget").as_double(kHardBudget);
}

// A node as the level file writes it, to compare two files part by part.
std::string xmlText(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out);
    return out.str();
}

// The threat cost of every Murk of a level's <waves> or <waves_hard>.
double wavesCost(pugi::xml_node waves) {
    double cost = 0;
    for (pugi::xml_node wave : waves.children("wave"))
        for (const std::string& unit : unitsOf(wave))
            cost += threatCost(unit);
    return cost;
}

// The normal waves' budget factor a generated level's row asks for.
double budgetOf(int index) {
    pugi::xml_document source;
    source.load_file((kRepo / "art" / "levels" / ("map" + std::to_string(index) + ".xml")).c_str());
    return source.document_element().attribute("budget").as_double(1);
}

TEST(LevelVariants, AMoneyFactorChangesNormalModesStartMoneyAlone) {
    // Normal mode is balanced by its money without moving hard mode's, which starts from the curve's.
    Beside beside;
    ASSERT_NO_FATAL_FAILURE(makeBeside("money=\"1.25\"", beside));
    const pugi::xml_document &a = beside.a, &b = beside.b;
    const int start = a.child("map").child("normal").attribute("startscore").as_int();
    EXPECT_EQ(b.child("map").child("normal").attribute("startscore").as_int(),
              static_cast<int>(std::lround(start * 1.25 / 10.0)) * 10);
    EXPECT_EQ(b.child("map").child("hard").attribute("startscore").as_int(),
              a.child("map").child("hard").attribute("startscore").as_int());
    EXPECT_EQ(beside.plain.painterDescription, beside.made.painterDescription);
    Made made;
    std::string error;
    EXPECT_FALSE(makeLevel(rowWith("money=\"0\""), made, error));
    EXPECT_NE(error.find("money"), std::string::npos) << error;
}

TEST(LevelVariants, ANormalBudgetChangesNormalModesWavesAlone) {
    // Easing normal mode leaves hard mode's waves as they were: they are drawn as after the curve's.
    Beside beside;
    ASSERT_NO_FATAL_FAILURE(makeBeside("budget=\"0.7\"", beside));
    const pugi::xml_document &a = beside.a, &b = beside.b;
    EXPECT_EQ(xmlText(a.child("map").child("waves_hard")), xmlText(b.child("map").child("waves_hard")));
    EXPECT_EQ(xmlText(a.child("map").child("towerplaces")), xmlText(b.child("map").child("towerplaces")));
    EXPECT_NEAR(wavesCost(b.child("map").child("waves")) / wavesCost(a.child("map").child("waves")), 0.7,
                0.08);
    Made made;
    std::string error;
    EXPECT_FALSE(makeLevel(rowWith("budget=\"-1\""), made, error));
    EXPECT_NE(error.find("budget"), std::string::npos) << error;
}

TEST(LevelVariants, AHardBudgetAndHealthRateChangeHardModeAlone) {
    // Balancing hard mode must leave normal mode's battles exactly as they were.
    Beside beside;
    ASSERT_NO_FATAL_FAILURE(makeBeside("hardbudget=\"1.1\" hardrate=\"1.5\"", beside));
    const pugi::xml_document &a = beside.a, &b = beside.b;
    EXPECT_EQ(xmlText(a.child("map").child("waves")), xmlText(b.child("map").child("waves")));
    EXPECT_EQ(xmlText(a.child("map").child("towerplaces")), xmlText(b.child("map").child("towerplaces")));
    EXPECT_EQ(beside.plain.painterDescription, beside.made.painterDescription);
    EXPECT_EQ(xmlText(a.child("map").child("normal")), xmlText(b.child("map").child("normal")));
    EXPECT_STREQ(b.child("map").child("hard").attribute("rate").as_string(), "1.50");
    EXPECT_STRNE(a.child("map").child("hard").attribute("rate").as_string(), "1.50");
    EXPECT_NEAR(wavesCost(b.child("map").child("waves_hard")) / wavesCost(a.child("map").child("waves_hard")),
                1.1 / kHardBudget, 0.08);

    Made made;
    std::string error;
    EXPECT_FALSE(makeLevel(rowWith("hardbudget=\"0\""), made, error));
    EXPECT_NE(error.find("hard budget [0"), std::string::npos) << error;
}

TEST(LevelVariants, AHandMadeHardBudgetThinsTheHardWavesKindByKind) {
    const char* const kSource = R"(<level index="3" width="1366" height="768">
  <routes><route name="0" type="earth" points="-30x400 700x400 1300x400"/></routes>
  <units><unit name="hearth" pos="1300x400"/></units>
  <waves defaultdelayonewave="20"><wave name="pebbling" count="10" healthrate="1.00" routeindex="0"/></waves>
  <waves_hard defaultdelayonewave="18" hardbudget="0.65">
    <wave name="pebbling" count="10" healthrate="1.00" routeindex="0"/>
    <wave healthrate="1.05" routeindex="0">
      <unit name="clayback" delay="3.0"/><unit name="pebbling"/><unit name="clayback"/><unit name="pebbling"/>
      <unit name="pebbling"/><unit name="pebbling"/><unit name="reedhound"/>
    </wave>
  </waves_hard>
</level>)";
    Made made;
    std::string error;
    ASSERT_TRUE(makeLevel(kSource, made, error)) << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(made.levelFile.c_str()));
    // Half of what is written: 10 pebblings become 5; in the listed wave 2 of the 4 pebblings, one of
    // the two claybacks, the first of each kind kept (so the wave still opens with its first unit), and
    // the lone reedhound stays.
    EXPECT_EQ(doc.child("map").child("waves").child("wave").attribute("count").as_int(), 10);
    pugi::xml_node hard = doc.child("map").child("waves_hard");
    EXPECT_FALSE(hard.attribute("hardbudget"));
    EXPECT_EQ(hard.child("wave").attribute("count").as_int(), 5);
    const std::vector<std::string> listed = unitsOf(hard.child("wave").next_sibling("wave"));
    EXPECT_EQ(listed, (std::vector<std::string>{"clayback", "pebbling", "pebbling", "reedhound"}));
    EXPECT_EQ(
        std::string(hard.child("wave").next_sibling("wave").child("unit").attribute("delay").as_string()),
        "3.0");

    std::string refused = kSource;
    refused.replace(refused.find("0.65"), 4, "-1.0");
    EXPECT_FALSE(makeLevel(refused, made, error));
    EXPECT_NE(error.find("hard budget [-1.0]"), std::string::npos) << error;
}

TEST(LevelVariants, EveryWaveCostsItsBudgetAndTheFeaturedMurkLeads) {
    for (int index : generatedLevels()) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        const std::string featured = featuredOf(index);
        ASSERT_FALSE(featured.empty());
        size_t normalWaves = 0;
        for (const auto& [mode, factor] :
             {std::pair{"waves", budgetOf(index)}, std::pair{"waves_hard", hardBudgetOf(index)}}) {
            std::vector<pugi::xml_node> waves;
            for (pugi::xml_node wave : level.map().child(mode).children("wave"))
                waves.push_back(wave);
            for (size_t w = 0; w < waves.size(); ++w) {
                SCOPED_TRACE(std::string(mode) + " " + std::to_string(w));
                const bool boss = isBossLevel(index) && w + 1 == waves.size();
                const double budget = waveBudget(index, static_cast<int>(w)) * factor;
                const std::vector<std::string> units = unitsOf(waves[w]);
                double cost = 0, featuredCost = 0;
                for (size_t u = 0; u < units.size(); ++u) {
                    // The reedhound behind its caller is counted with the caller.
                    if (units[u] == "reedhound" && u > 0 && units[u - 1] == "houndcaller") continue;
                    cost += threatCost(units[u]);
                    if (units[u] == featured) featuredCost += threatCost(units[u]);
                }
                EXPECT_NEAR(cost / budget, 1.0, 0.25);
                EXPECT_NEAR(waves[w].attribute("healthrate").as_double(), (1 + 0.05 * w) * (boss ? 1.6 : 1),
                            0.006);
                if (boss) {
                    EXPECT_TRUE(
                        std::all_of(units.begin(), units.end(), [](auto& u) { return u == "clayback"; }));
                } else if (w >= 1) {
                    EXPECT_GE(featuredCost, 0.4 * budget - 1e-9);
                }
            }
            if (std::string(mode) == "waves") {
                normalWaves = waves.size();
            } else {
                EXPECT_EQ(waves.size(), normalWaves + 1);
            }
        }
    }
}

TEST(LevelVariants, TheFinalesBossComesDownBothEarthRoadsInTurnAndOtherBossesDownOne) {
    // The finale's two earth roads meet only at the hearth; level 15's share their second half.
    for (const auto& [index, roads] :
         {std::pair{29, std::vector<int>{0, 1}}, std::pair{15, std::vector<int>{0}}}) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (const char* mode : {"waves", "waves_hard"}) {
            SCOPED_TRACE(mode);
            pugi::xml_node boss = level.map().child(mode).last_child();
            ASSERT_TRUE(boss);
            std::vector<int> taken;
            if (boss.attribute("count").as_int() > 0)
                taken.assign(boss.attribute("count").as_int(), boss.attribute("routeindex").as_int());
            for (pugi::xml_node unit : boss.children("unit"))
                taken.push_back(unit.attribute("routeindex").as_int());
            ASSERT_GT(taken.size(), 10u);
            for (size_t i = 0; i < taken.size(); ++i)
                EXPECT_EQ(taken[i], roads[i % roads.size()]) << "clayback " << i;
            EXPECT_EQ(boss.attribute("routeindex").as_int(), taken.front());
        }
    }
}

// A hand-made wave's units in spawn order: a template's units, each named as the wave names them when it
// does, `count` times over.
std::vector<std::string> handUnitsOf(pugi::xml_node wave) {
    const std::string templ = wave.attribute("template").as_string();
    if (templ.empty()) return unitsOf(wave);
    pugi::xml_document part;
    if (!part.load_file((kRepo / "Resources" / templ).c_str())) {
        ADD_FAILURE() << "no template " << templ;
        return {};
    }
    const std::string name = wave.attribute("name").as_string();
    std::vector<std::string> one, out;
    for (pugi::xml_node unit : part.document_element().children("unit"))
        one.push_back(name.empty() ? unit.attribute("name").as_string() : name);
    for (int i = 0; i < std::max(1, wave.attribute("count").as_int()); ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

TEST(LevelVariants, HandMadeWavesCostTheirBudgetWithinAQuarter) {
    // The hand-made levels stay on the same curve as the generated ones (the bonus level sits on it
    // where its money and health rate put it), so the campaign has no jumps.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 100}) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (const auto& [mode, factor] :
             {std::pair{"waves", budgetOf(index)}, std::pair{"waves_hard", hardBudgetOf(index)}}) {
            // The first level's hard mode keeps the tutorial's ramp of pebblings, one wave longer.
            if (index == 0 && std::string(mode) == "waves_hard") continue;
            int w = 0;
            for (pugi::xml_node wave : level.map().child(mode).children("wave")) {
                // A wave for the developer never comes.
                if (wave.attribute("dev").as_bool(false)) continue;
                SCOPED_TRACE(std::string(mode) + " " + std::to_string(w));
                const std::vector<std::string> units = handUnitsOf(wave);
                double cost = 0;
                for (size_t u = 0; u < units.size(); ++u)
                    if (!(units[u] == "reedhound" && u > 0 && units[u - 1] == "houndcaller"))
                        cost += threatCost(units[u]);
                EXPECT_NEAR(cost / (waveBudget(index, w) * factor), 1.0, 0.25);
                ++w;
            }
            EXPECT_GT(w, 0);
        }
    }
}

TEST(LevelVariants, HandMadeLevelsSendTheTablesWavesEachOneStepStronger) {
    // Two groups of one wave written as two waves would lengthen the level and repeat a health rate.
    const std::map<int, size_t> normalWaves{{0, 4}, {1, 6}, {2, 6}, {3, 7},   {4, 7},
                                            {5, 7}, {6, 8}, {7, 8}, {100, 10}};
    for (const auto& [index, expected] : normalWaves) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (const char* mode : {"waves", "waves_hard"}) {
            SCOPED_TRACE(mode);
            std::vector<double> rates;
            for (pugi::xml_node wave : level.map().child(mode).children("wave"))
                if (!wave.attribute("dev").as_bool(false))
                    rates.push_back(wave.attribute("healthrate").as_double());
            EXPECT_EQ(rates.size(), expected + (std::string(mode) == "waves_hard" ? 1 : 0));
            // Level 7 ends on its boss wave.
            const size_t last = rates.empty() ? 0 : rates.size() - 1;
            for (size_t w = 0; w < rates.size(); ++w)
                EXPECT_NEAR(rates[w], (1 + 0.05 * w) * (index == 7 && w == last ? 1.6 : 1), 0.006)
                    << "wave " << w;
        }
    }
}

// The route position the board gives a unit of `layer` that asks for `index`: the route there when its type
// is the unit's, else one of the unit's type.
int boardRoute(const Level& level, const std::string& layer, int index) {
    if (index >= 0 && index < static_cast<int>(level.types.size()) && level.types[index] == layer)
        return index;
    std::vector<int> same;
    for (size_t i = 0; i < level.types.size(); ++i)
        if (level.types[i] == layer) same.push_back(static_cast<int>(i));
    return same.empty() ? -1 : same[static_cast<unsigned>(index) % same.size()];
}

TEST(LevelVariants, EveryListedUnitWalksTheRouteItNames) {
    // A listed unit's route position 0 reads as its wave's: where the wave names another route of the
    // unit's type, the unit would walk that one.
    std::map<std::string, std::string> layers;
    for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (const char* mode : {"waves", "waves_hard"}) {
            int w = 0;
            for (pugi::xml_node wave : level.map().child(mode).children("wave")) {
                SCOPED_TRACE(std::string(mode) + " " + std::to_string(w++));
                const int waveRoute = wave.attribute("routeindex").as_int(0);
                int u = 0;
                for (pugi::xml_node unit : wave.children("unit")) {
                    const std::string name = unit.attribute("name").as_string();
                    if (!layers.count(name)) layers[name] = unitLayer(name);
                    const int named = unit.attribute("routeindex").as_int(0);
                    EXPECT_EQ(boardRoute(level, layers[name], named != 0 ? named : waveRoute),
                              boardRoute(level, layers[name], named))
                        << "unit " << u << " " << name;
                    ++u;
                }
            }
        }
    }
}

TEST(LevelVariants, EveryLevelWritesTheWaveCooldownOfItsAct) {
    const std::map<std::string, int> cooldowns{
        {"spring", 16}, {"summer", 14}, {"autumn", 12}, {"winter", 12}};
    for (const auto& entry : fs::directory_iterator(kRepo / "art" / "levels")) {
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        pugi::xml_document source;
        ASSERT_TRUE(source.load_file(entry.path().c_str()));
        const std::string act = source.document_element().attribute("act").as_string();
        ASSERT_TRUE(cooldowns.count(act)) << act;
        // The bonus level plays as the campaign's last acts do.
        const int expected = index == 100 ? 12 : cooldowns.at(act);
        Level level;
        ASSERT_TRUE(makeShipped(index, level));
        for (const char* mode : {"normal", "hard"})
            EXPECT_EQ(level.map().child(mode).attribute("wave_cooldown").as_int(0), expected) << mode;
    }
}

}  // namespace
