#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "levelmaker/LevelMaker.h"

namespace fs = std::filesystem;
using namespace kav::level;

namespace {

double dist(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(LevelMaker, ResamplesEvery40PxKeepingBothEnds) {
    const std::vector<Point> line{{0, 0}, {100, 0}, {100, 90}};
    auto points = resample(line, 40);
    ASSERT_GE(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points.front().x, 0);
    EXPECT_DOUBLE_EQ(points.back().x, 100);
    EXPECT_DOUBLE_EQ(points.back().y, 90);
    // Along the length every 40 px: 0, 40, 80, then round the corner at 120 and 160; the end at 190.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_DOUBLE_EQ(points[2].x, 80);
    EXPECT_DOUBLE_EQ(points[3].x, 100);
    EXPECT_DOUBLE_EQ(points[3].y, 20);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(dist(points[i - 1], points[i]), 40 + 1e-9);
}

TEST(LevelMaker, SideLanesLieAtTheirTypesOffsetLeftOfTravel) {
    struct Case {
        const char* type;
        double offset;
    };
    for (const Case& c : {Case{"earth", 22}, Case{"any", 22}, Case{"sky", 30}, Case{"sea", 28}}) {
        SCOPED_TRACE(c.type);
        Lanes lanes = buildLanes({{0, 100}, {400, 100}}, c.type);
        ASSERT_EQ(lanes.left.size(), lanes.main.size());
        ASSERT_EQ(lanes.right.size(), lanes.main.size());
        for (size_t i = 0; i < lanes.main.size(); ++i) {
            // Travelling along +x with y up, left is +y.
            EXPECT_NEAR(lanes.left[i].at.y - lanes.main[i].at.y, c.offset, 1e-9);
            EXPECT_NEAR(lanes.main[i].at.y - lanes.right[i].at.y, c.offset, 1e-9);
            EXPECT_NEAR(lanes.left[i].at.x, lanes.main[i].at.x, 1e-9);
        }
    }
}

const char* const kSource = R"(<level width="1366" height="768" act="summer" seed="4">
  <routes>
    <route name="3" type="sea" points="-30x700 600x620 1290x400">
      <waypoint x="600" y="620" trigger="1" radius="40" message="event:steal"/>
    </route>
    <route name="1" type="earth" points="-30x400 1290x380">
      <waypoint last="yes" dynamic="yes"/>
    </route>
  </routes>
  <towerplaces>
    <place x="300" y="500"/>
    <place x="700" y="270" active="no" radius="1.15"/>
  </towerplaces>
  <normal startscore="250" healths="10"/>
  <waves><wave name="eelwhip" count="3" healthrate="1" routeindex="1"/></waves>
  <units><unit name="hearth" pos="1290x390"/></units>
  <decorations><windmill x="600" y="200" action="RotateBy[1,90]"/></decorations>
</level>)";

TEST(LevelMaker, TheLevelFileAndThePaintingShareEveryRoutePoint) {
    Made made;
    std::string error;
    ASSERT_TRUE(makeLevel(kSource, made, error)) << error;
    pugi::xml_document level, painter;
    ASSERT_TRUE(level.load_string(made.levelFile.c_str()));
    ASSERT_TRUE(painter.load_string(made.painterDescription.c_str()));

    pugi::xml_node map = level.child("map");
    EXPECT_STREQ(painter.child("map").attribute("act").value(), "summer");
    EXPECT_EQ(painter.child("map").attribute("height").as_int(), 768);
    auto painted = painter.child("map").children("route").begin();
    for (pugi::xml_node route : map.child("routes").children("route")) {
        ASSERT_NE(painted, painter.child("map").children("route").end());
        EXPECT_STREQ(painted->attribute("kind").value(), route.attribute("type").value());
        // The painter counts y downward: every main-lane point is a painted road point at H - y.
        std::istringstream in(painted->attribute("points").value());
        for (pugi::xml_node p : route.child("main").children()) {
            double x = 0, y = 0;
            char comma = 0;
            ASSERT_TRUE(in >> x >> comma >> y);
            EXPECT_NEAR(x, p.attribute("x").as_double(), 0.051);
            EXPECT_NEAR(y, 768 - p.attribute("y").as_double(), 0.051);
        }
        std::string rest;
        EXPECT_FALSE(in >> rest) << "the painting has points the board does not walk";
        ++painted;
    }

    // The waypoint marks the same point of all three lanes; the last point of route 1 follows the cart.
    pugi::xml_node sea = map.child("routes").find_child_by_attribute("route", "name", "3");
    for (const char* lane : {"main", "left", "right"}) {
        pugi::xml_node marked = sea.child(lane).find_child_by_attribute("message", "event:steal");
        ASSERT_TRUE(marked) << lane;
        EXPECT_EQ(marked.attribute("trigger").as_int(), 1);
        pugi::xml_node last =
            map.child("routes").find_child_by_attribute("route", "name", "1").child(lane).last_child();
        EXPECT_STREQ(last.attribute("dynamic").value(), "yes") << lane;
    }

    // Places always write "active"; everything else is carried over as written.
    auto places = map.child("towerplaces").children();
    EXPECT_STREQ(places.begin()->attribute("active").value(), "yes");
    EXPECT_STREQ(std::next(places.begin())->attribute("active").value(), "no");
    EXPECT_EQ(painter.child("map").child("place").attribute("y").as_double(), 268);
    // High ground (radius 1.15) is painted on a knoll; other places are not.
    EXPECT_FALSE(painter.child("map").child("place").attribute("high"));
    EXPECT_TRUE(painter.child("map").child("place").next_sibling("place").attribute("high").as_bool());
    EXPECT_EQ(map.child("normal").attribute("startscore").as_int(), 250);
    EXPECT_STREQ(map.child("waves").child("wave").attribute("name").value(), "eelwhip");

    // A prop is carried over as written, and the painter keeps its own scatter off it like off a place.
    EXPECT_STREQ(map.child("decorations").child("windmill").attribute("action").value(), "RotateBy[1,90]");
    pugi::xml_node prop = painter.child("map").last_child();
    EXPECT_STREQ(prop.name(), "place");
    EXPECT_EQ(prop.attribute("x").as_double(), 600);
    EXPECT_EQ(prop.attribute("y").as_double(), 568);
}

TEST(LevelMaker, RefusesWhatItCannotRead) {
    Made made;
    std::string error;
    EXPECT_FALSE(makeLevel("<level", made, error));
    EXPECT_FALSE(
        makeLevel(R"(<level><routes><route name="0" points="1x1 nonsense"/></routes></level>)", made, error));
    EXPECT_NE(error.find("[0]"), std::string::npos);
    EXPECT_FALSE(makeLevel(R"(<level><routes><route name="2" points="5x5"/></routes></level>)", made, error));
}

// What a player must be able to see of a level: the pads clear of the battle's bars, a given tower where
// it guards a road, and every lantern lost where a Murk's road ends at the hearth or at the cart it chases.
TEST(LevelMaker, RefusesWhatThePlayerCouldNotSee) {
    const std::string level = R"(<level index="1" width="1366" height="768">
  <routes>
    <route name="0" type="earth" points="-30x400 1300x400"/>
    <route name="1" type="earth" points="%s">%s</route>
    <route name="2" type="earth" points="-30x500 1300x400"/>
  </routes>
  <towerplaces><place x="500" y="%s"/><place x="900" y="500"/></towerplaces>
  <waves><wave name="%s" count="3" routeindex="1"/></waves>
  <units><unit name="hearth" pos="1300x400"/>%s</units>
</level>)";
    struct Case {
        const char* what;
        const char* road;  // route 1, which the wave walks
        const char* waypoint;
        const char* placeY;
        const char* murk;
        const char* units;
        const char* error;  // what the refusal names; empty when it makes
    };
    const char* kToHearth = "-30x100 1300x400";
    const char* kOffTop = "-30x100 600x798";
    const char* kCart = R"(<unit name="glimcart" routeindex="0" pos="-30x400"/>)";
    const char* kChase = R"(<waypoint last="yes" dynamic="yes"/>)";
    const std::vector<Case> cases = {
        {"both roads end at the hearth", kToHearth, "", "500", "pebbling", "", ""},
        {"a pad under the satchel", kToHearth, "", "120", "pebbling", "",
         "the places [500x120] (to 500x140) lie under the battle's bars and buttons"},
        {"a given tower that guards a road, off the pads", kToHearth, "", "500", "pebbling",
         R"(<unit name="towers/bolter1" delay="3" pos="700x500"/>)", ""},
        {"a given tower that reaches no road", kToHearth, "", "500", "pebbling",
         R"(<unit name="towers/bolter1" delay="3" pos="700x700"/>)",
         "the given tower [towers/bolter1] at [700x700] (to "},
        {"a given tower on a pad", kToHearth, "", "500", "pebbling",
         R"(<unit name="towers/bolter1" delay="3" pos="900x480"/>)",
         "the given tower [towers/bolter1] at [900x480]"},
        {"a given tower of no known kind", kToHearth, "", "500", "pebbling",
         R"(<unit name="towers/lamp1" pos="700x500"/>)", "the given tower [towers/lamp1]"},
        {"a road off the top edge", kOffTop, "", "500", "pebbling", "", "the road [1] ends at [600x798]"},
        {"a road ending on the map, away from the hearth", "-30x100 1000x300", "", "500", "pebbling", "",
         "the road [1] ends at [1000x300]"},
        {"a road of Murk chasing the cart ends at it", kOffTop, kChase, "500", "pebbling", kCart, ""},
        {"a chasers' road with no cart to chase", kOffTop, kChase, "500", "pebbling", "",
         "the road [1] ends at [600x798]"},
        {"thieves cost nothing where they leave", kOffTop, "", "500", "latchkin", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char text[4096];
        std::snprintf(text, sizeof text, level.c_str(), c.road, c.waypoint, c.placeY, c.murk, c.units);
        Made made;
        std::string error;
        const bool makes = makeLevel(text, made, error);
        if (*c.error == 0) {
            EXPECT_TRUE(makes) << error;
        } else {
            EXPECT_FALSE(makes);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The shipped levels: every source makes a level whose lanes stay on the map's width and whose
// routes hold points at most 40 px apart. The maker's own checks hold for each of them: every place
// and given tower reaches a road, no pad lies under the battle's bars, and every road that costs a
// lantern ends at the hearth or at the cart.
TEST(LevelMaker, EveryShippedSourceMakesALevel) {
    const fs::path dir = fs::path(KAV_TESTS_DIR) / ".." / "art" / "levels";
    int sources = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".xml") continue;
        ++sources;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        Made made;
        std::string error;
        ASSERT_TRUE(makeLevel(text.str(), made, error)) << error;
        pugi::xml_document level;
        ASSERT_TRUE(level.load_string(made.levelFile.c_str()));
        for (pugi::xml_node route : level.child("map").child("routes").children("route")) {
            Point previous{};
            bool first = true;
            for (pugi::xml_node p : route.child("main").children()) {
                Point at{p.attribute("x").as_double(), p.attribute("y").as_double()};
                if (!first) {
                    EXPECT_LE(dist(previous, at), 40.2);
                }
                previous = at;
                first = false;
            }
        }
    }
    EXPECT_GE(sources, 9);
}

}  // namespace
