/*
 * Checks the rules that decide whether a tower place is any use: how far towers shoot, whether
 * that reaches a road, where a stranded place could move, and whether the battle's bars cover a
 * pad, a tower or a road's entrance. The helpers are tested alone first, and one test then runs
 * them through makeLevel to see a bad place refused by name. Coordinates count y upward, so the
 * satchel sits at low y and the counters and buttons near the map's height. Reaches are ellipses:
 * a vertical pixel counts one and a half times a horizontal one, which is behind the odd-looking
 * numbers in the cases. One test reads the game's own layout files, so moving a bar there can fail
 * it.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "levelmaker/LevelMaker.h"
#include "levelmaker/PlaceReach.h"

using namespace kav::level;

namespace {

// A place has to work for whichever tower is built on it, so the smallest range decides. Zero
// means that the exclusions leave no tower at all.
TEST(PlaceReach, TheShortestRangeIsThatOfTheTowersTheLevelUnlocksAndKeeps) {
    struct Case {
        int level;
        const char* exclude;
        double range;
    };
    // Unlocking towers can only shorten the answer and excluding them can only lengthen it: level
    // 3 gives 145, level 4 drops to 125, and leaving out the brazier at level 20 brings back 145.
    for (const Case& c : {Case{0, "coil,prism,brazier,rime", 165}, Case{1, "", 165}, Case{2, "", 145},
                          Case{3, "", 145}, Case{4, "", 125}, Case{20, "brazier", 145},
                          Case{22, "coil,brazier", 150}, Case{100, "", 125}, Case{0, "bolter,mortar", 0}}) {
        // The trace names the failing row, since the loop carries on after a failed EXPECT.
        SCOPED_TRACE(std::to_string(c.level) + " " + c.exclude);
        EXPECT_EQ(shortestRange(c.level, c.exclude), c.range);
    }
}

// The limit is inclusive: 100 px up counts exactly 150 and passes, while 101 px counts 151.5 and
// fails. A road counts only where it is a little way inside the map: reach 104 from x = -100 gets
// to x = 4, which is too close to the edge, and a road 2 px below the top fails where one 8 px
// below it passes.
TEST(PlaceReach, AReachIsTheBoardsEllipseAndStopsShortOfTheMapsEdge) {
    const std::vector<Point> across{{0, 400}, {1366, 400}};  // a level road, y = 400
    const std::vector<Point> upward{{700, 0}, {700, 768}};   // a road straight up, x = 700
    struct Case {
        const char* what;
        Point place;
        double reach;
        std::vector<Point> road;
        bool reaches;
    };
    // The last case needs distances to whole segments, not to the road's points. The corner at
    // 600x400 counts 150, beyond the 130 allowed, but the slanted legs pass at about 544x316 and
    // its mirror image, which count only about 61.
    const std::vector<Case> cases = {
        {"100 px above a level road counts 150", {500, 500}, 150, across, true},
        {"101 px above it", {500, 501}, 150, across, false},
        {"150 px beside a road going up", {550, 300}, 150, upward, true},
        {"151 px beside it", {549, 300}, 150, upward, false},
        {"the road's end is within reach", {-100, 400}, 120, {{-300, 400}, {15, 400}}, true},
        {"only the last 5 px of the map are within reach", {-100, 400}, 104, {{-300, 400}, {15, 400}}, false},
        {"a road along the top edge is out of aim", {500, 700}, 150, {{0, 766}, {1366, 766}}, false},
        {"a road just inside the top edge", {500, 700}, 150, {{0, 760}, {1366, 760}}, true},
        {"a road wholly off the map", {60, 400}, 150, {{-200, 0}, {-10, 800}}, false},
        {"a bend within reach though both ends are not",
         {600, 300},
         130,
         {{400, 100}, {600, 400}, {800, 100}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reachesRoad(c.place, c.reach, c.road, 1366, 768), c.reaches);
    }
}

// Two limits squeeze the spot beside an earth road. Burning at 110 needs more than 73 px of
// height, and a reach of 125 less 5 allows at most 80 px, so on the 10 px grid only 80 px above or
// below the road is left.
TEST(PlaceReach, AStrandedPlaceMovesToTheNearestGridSpotThatKeepsTheDrawingRules) {
    PlaceRules rules;
    const std::vector<Point> road{{-30, 400}, {1396, 400}};
    rules.murkRoads = {road};
    rules.allRoads = {road};
    rules.earthRoads = {road};
    Point spot;
    // 200 px above an earth road: it comes down until it reaches 5 px inside, 80 px up counting 120.
    ASSERT_TRUE(nearestReachingSpot({503, 600}, 125, rules, spot));
    EXPECT_EQ(spot.x, 500);
    EXPECT_EQ(spot.y, 480);
    EXPECT_TRUE(reachesRoad(spot, 120, road, rules.width, rules.height));
    // Too near the road, it goes up past the 70 px clear of it to where a peatburner's 110 cannot burn it.
    ASSERT_TRUE(nearestReachingSpot({503, 430}, 125, rules, spot));
    EXPECT_EQ(spot.y, 480);

    // Another place, a prop: the spot keeps 100 px from the one and 60 px from the other.
    rules.places = {{500, 540}};
    // The earlier answer 500x480 is now only 60 px from the other place. Along y = 480 that place
    // rules out x between 420 and 580, and the prop x between 540 and 660. The checks accept any
    // spot that keeps the distances.
    rules.props = {{600, 480}};
    ASSERT_TRUE(nearestReachingSpot({503, 600}, 125, rules, spot));
    EXPECT_GE(std::hypot(spot.x - 500, spot.y - 540), 100);
    EXPECT_GE(std::hypot(spot.x - 600, spot.y - 480), 60);
    EXPECT_TRUE(reachesRoad(spot, 120, road, rules.width, rules.height));

    // A sea road alone: no burning, only the 70 px the painted road keeps clear.
    rules = PlaceRules{};
    // The fresh rules leave earthRoads empty, which lifts the burning limit, and also forget the
    // place and the prop above. At 70 px the height counts 105, well within 120.
    rules.murkRoads = {road};
    rules.allRoads = {road};
    ASSERT_TRUE(nearestReachingSpot({503, 430}, 125, rules, spot));
    EXPECT_EQ(spot.y, 470);

    // A hearth standing there: the pad keeps off its picture, not only the spot off its foot.
    rules.pictures = {hearthBox({500, 430})};
    ASSERT_TRUE(nearestReachingSpot({503, 430}, 125, rules, spot));
    EXPECT_FALSE(overlap(padBox(spot), rules.pictures[0])) << spot.x << "x" << spot.y;
    EXPECT_TRUE(reachesRoad(spot, 120, road, rules.width, rules.height));
    // The hearth goes so that the two refusals below can only come from the roads.
    rules.pictures.clear();

    // The glimcart's road is kept clear of but reached for nothing; a reach too short for any spot.
    rules.murkRoads.clear();
    // Only murkRoads can satisfy the reach. A road listed in allRoads alone just pushes spots
    // away, so with no Murk road the search fails.
    EXPECT_FALSE(nearestReachingSpot({500, 600}, 125, rules, spot));
    rules.murkRoads = {road};
    // A range of 100 less 5 allows 63 px of height, under the 70 px kept clear of the road, so no
    // spot can meet both.
    EXPECT_FALSE(nearestReachingSpot({500, 600}, 100, rules, spot));
}

// Index 4 unlocks the 125 range. The place at 500x480 is 80 px from the upper road, counting 120,
// and passes; the one at 900x600 counts 300 and is the only one refused at first.
TEST(PlaceReach, TheMakerRefusesAPlaceThatReachesNoMurkRoadNamingItAndWhereItWouldDo) {
    const std::string level = R"(<level index="4" width="1366" height="768">
  <routes>
    <route name="0" type="earth" points="-30x400 1396x400"/>
    <route name="1" type="earth" points="-30x100 1396x100"/>
  </routes>
  <towerplaces>
    <place x="500" y="480"/>
    <place x="900" y="600"/>
    <place x="300" y="310" radius="1.15"/>
    %s
  </towerplaces>
  <normal exclude="%s"/>
  <units><unit name="hearth" pos="1300x400"/>%s</units>
</level>)";
    // The arguments must follow the order of the three %s in the template: extra places, excluded
    // towers, extra units. Text past the buffer's size would be cut off, so it has to outgrow the
    // filled template.
    auto source = [&](const std::string& extra, const std::string& exclude, const std::string& cart) {
        char text[2048];
        std::snprintf(text, sizeof text, level.c_str(), extra.c_str(), exclude.c_str(), cart.c_str());
        return std::string(text);
    };
    Made made;
    std::string error;
    // 200 px above the road with a brazier's 125; a bolter's 165 does not reach either.
    EXPECT_FALSE(makeLevel(source("", "", ""), made, error));
    EXPECT_EQ(error, "the places [900x600] (to 900x480) reach no road with a tower of range 125");
    // With the brazier excluded the coil's 145 reaches 96 px up: still not 200.
    EXPECT_FALSE(makeLevel(source("", "brazier", ""), made, error));
    EXPECT_NE(error.find("[900x600]"), std::string::npos);
    // Moved, it makes; the high place 90 px up (135) reaches by its factor (143.75).
    error.clear();
    // Works on a copy, so the template keeps its stranded place for the last case. The 15 is the
    // length of the replaced text, and a template without exactly that text would make replace
    // throw.
    const std::string moved =
        std::string(level).replace(level.find("x=\"900\" y=\"600\""), 15, "x=\"900\" y=\"480\"");
    char text[2048];
    std::snprintf(text, sizeof text, moved.c_str(), "", "", "");
    EXPECT_TRUE(makeLevel(text, made, error)) << error;
    // The glimcart's road carries no Murk: a place by it alone is stranded.
    EXPECT_FALSE(
        makeLevel(source("", "", "<unit name=\"glimcart\" routeindex=\"0\" pos=\"0x400\"/>"), made, error));
    // The place at 900x600 is refused here in any case, so the check looks for 500x480, which
    // loses its road only because the cart takes route 0. The other road is 380 px away.
    EXPECT_NE(error.find("[500x480]"), std::string::npos);
}

// The top bars are measured down from the map's height. On the 768 map a pad 102 px below the top
// is under the buttons and one 128 px below is clear; on the 1024 map 106 px is under the counters
// and 124 px is clear.
TEST(PlaceReach, APadStaysOffTheBattlesBarsAndButtons) {
    struct Case {
        const char* what;
        Point place;
        double height;
        bool under;
    };
    const std::vector<Case> cases = {
        {"level 5's pad by the satchel's charms", {60, 120}, 768, true},
        {"the same pad moved up clear of them", {70, 270}, 768, false},
        {"level 3's bottom pad by the satchel's shop button", {711, 93}, 1024, true},
        {"the same pad moved right of it", {830, 90}, 1024, false},
        {"a pad under the counters of a tall map", {454, 918}, 1024, true},
        {"the same pad a little lower", {450, 900}, 1024, false},
        {"a pad under the buttons", {1271, 666}, 768, true},
        {"the same pad a little lower", {1270, 640}, 768, false},
        {"the middle of the map", {683, 384}, 768, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(underHud(c.place, 1366, c.height), c.under);
    }
}

// A tower stands up from its place, so a clear pad is not enough. At y = 650 the top of a 768 map
// is 118 px above and cuts the head; at 644 there are 124 px and it fits.
TEST(PlaceReach, AWholeTowerStaysInTheMapAndOffTheBattlesBarsAndButtons) {
    struct Case {
        const char* what;
        Point place;
        double height;
        bool hidden;
    };
    const std::vector<Case> cases = {
        {"level 27's pad clear of the counters, its tower's head under them", {130, 580}, 768, true},
        {"the same place lower", {130, 550}, 768, false},
        {"level 24's pad clear of the buttons, its tower's head under them", {1240, 570}, 768, true},
        {"a tower whose head is cut by the top of the map", {700, 650}, 768, true},
        {"the same tower just inside it", {700, 644}, 768, false},
        {"a tower leaving the map by its left edge", {40, 400}, 768, true},
        {"a pad under the satchel", {200, 110}, 768, true},
        {"a tall map's tower under its counters", {130, 830}, 1024, true},
        {"the same tower on a tall map, clear of them", {160, 800}, 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(towerHidden(c.place, 1366, c.height), c.hidden);
    }
}

// What counts is where the road crosses into view, not its first point. From -30x700 towards
// 400x600 it crosses x = 0 at about y = 693, under the counters. A road that never enters is not
// reported as hidden.
TEST(PlaceReach, ARoadsEntranceIsHiddenOnlyWhereTheBarsCoverItInEveryView) {
    struct Case {
        const char* what;
        std::vector<Point> road;
        double height;
        bool hidden;
    };
    const std::vector<Case> cases = {
        {"in from the left under the counters", {{-30, 700}, {400, 600}}, 768, true},
        {"in from the left below them", {{-30, 640}, {400, 600}}, 768, false},
        {"in from the right under the buttons", {{1396, 700}, {900, 600}}, 768, true},
        {"in from below under the satchel", {{300, -30}, {300, 400}}, 768, true},
        {"in from below right of it", {{900, -30}, {900, 400}}, 768, false},
        {"starting on the map under the satchel", {{80, 100}, {600, 300}}, 768, true},
        // A tall map scrolls: the counters of the bottom view cover the entrance, those of the top view
        // stand above it.
        {"a tall map's road in at the height of its bottom view's counters",
         {{-30, 700}, {400, 600}},
         1024,
         false},
        {"a tall map's road under the satchel in both views",
         {{200, -30}, {200, 164}, {640, 300}},
         1024,
         true},
        {"a road that never comes into the window", {{-300, 400}, {-30, 400}}, 768, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entranceHidden(c.road, 1366, c.height), c.hidden);
    }
}

// The maker's boxes cover the battle's own bars and buttons, as their layout files place them.
TEST(PlaceReach, TheBarsBoxesCoverTheBattlesOwnLayout) {
    const std::filesystem::path dir = std::filesystem::path(KAV_TESTS_DIR) / ".." / "Resources/ini/gamescene";
    const double width = 1366, height = 768;
    const std::vector<Box> boxes = hudBoxes(width, height);
    ASSERT_EQ(boxes.size(), 3u);
    // Takes an item's centre and half sizes, so the whole item must fit in the box, not just its
    // centre.
    auto inside = [](const Box& b, double x, double y, double halfWidth, double halfHeight) {
        return x - halfWidth >= b.x0 && x + halfWidth <= b.x1 && y - halfHeight >= b.y0 &&
               y + halfHeight <= b.y1;
    };
    struct Layout {
        const char* file;
        // Index into hudBoxes, whose order this table relies on: satchel, counters, buttons.
        size_t box;
        double halfWidth, halfHeight;  // of each item drawn there
    };
    int items = 0;
    for (const Layout& l : {Layout{"skillsmenu.xml", 0, 40, 40}, Layout{"scorenode.xml", 1, 200, 33},
                            Layout{"scene.xml", 2, 35, 35}}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((dir / l.file).c_str())) << l.file;
        for (pugi::xpath_node found : doc.select_nodes("//node[@pos]")) {
            pugi::xml_node node = found.node();
            const std::string name = node.attribute("name").as_string(node.attribute("path").as_string());
            // Badges and counts are skipped, and in the counters' file only the panel is measured,
            // as the half sizes given for that row are the panel's.
            if (name == "badge" || name == "count" || (l.box == 1 && name != "panel")) continue;
            std::string pos = node.attribute("pos").as_string();
            const bool fromTopRight = pos.rfind("righttop:", 0) == 0;
            if (fromTopRight) pos = pos.substr(9);
            double x = 0, y = 0;
            ASSERT_EQ(std::sscanf(pos.c_str(), "%lfx%lf", &x, &y), 2) << l.file << " " << name;
            // The counters hang from the top left corner, the buttons from the top right.
            if (fromTopRight) x += width;
            // A negative y is measured down from the top and any other y up from the bottom. For
            // example, righttop:-50x-40 ends up at 1316x728.
            if (y < 0) y += height;
            SCOPED_TRACE(std::string(l.file) + " " + name);
            EXPECT_TRUE(inside(boxes[l.box], x, y, l.halfWidth, l.halfHeight)) << x << "x" << y;
            ++items;
        }
    }
    // Guards against an empty pass: if the query or the names stopped matching, no box would be
    // checked and the loop alone would still succeed.
    EXPECT_GE(items, 13);
}

// Zero stands for anything that is not a known tower, whether the towers/ prefix is absent or the
// kind after it is unknown.
TEST(PlaceReach, AGivenTowersRangeIsItsKindsFirstLevel) {
    EXPECT_EQ(givenTowerRange("towers/bolter1"), 165);
    EXPECT_EQ(givenTowerRange("towers/prism3"), 210);
    EXPECT_EQ(givenTowerRange("hearth"), 0);
    EXPECT_EQ(givenTowerRange("towers/windmill1"), 0);
}

}  // namespace
