// The thieves steal a lantern where their road has an "event:steal" waypoint: the level maker tells the
// painter, which draws a wayside shrine beside the road there, so the player sees where the lantern went.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "artkit/MapPainter.h"
#include "levelmaker/LevelMaker.h"
#include "tools/art/ArtPaths.h"
#include "tools/art/SurfacePixels.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLevels = fs::path(KAV_TESTS_DIR) / ".." / "art" / "levels";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shipped {
    pugi::xml_document level, painter;
};

bool makeShipped(int index, Shipped& out) {
    kav::level::Made made;
    std::string error;
    const std::string source = readText(kLevels / ("map" + std::to_string(index) + ".xml"));
    if (!kav::level::makeLevel(source, made, error)) {
        ADD_FAILURE() << "level " << index << ": " << error;
        return false;
    }
    return out.level.load_string(made.levelFile.c_str()) &&
           out.painter.load_string(made.painterDescription.c_str());
}

kavart::MapDescription described(const pugi::xml_document& painter) {
    const fs::path path = fs::temp_directory_path() / ("shrine_test_" + std::to_string(::getpid()) + ".xml");
    painter.save_file(path.c_str());
    kavart::MapDescription map = kavart::readMapDescription(path.string());
    fs::remove(path);
    return map;
}

TEST(Shrine, EveryStealWaypointOfEveryLevelHasItsShrineInThePicture) {
    // Hand-made levels (map5, map100) and the generated cart layouts alike.
    int shrines = 0;
    for (const auto& entry : fs::directory_iterator(kLevels)) {
        const int index = std::stoi(entry.path().stem().string().substr(3));
        SCOPED_TRACE("level " + std::to_string(index));
        Shipped made;
        ASSERT_TRUE(makeShipped(index, made));
        const double height = made.painter.child("map").attribute("height").as_double();
        std::vector<std::pair<double, double>> steals;
        for (pugi::xml_node route : made.level.child("map").child("routes").children("route"))
            for (pugi::xml_node p : route.child("main").children())
                if (std::string(p.attribute("message").as_string()) == "event:steal")
                    steals.emplace_back(p.attribute("x").as_double(), height - p.attribute("y").as_double());
        std::vector<std::pair<double, double>> painted;
        for (pugi::xml_node s : made.painter.child("map").children("shrine"))
            painted.emplace_back(s.attribute("x").as_double(), s.attribute("y").as_double());
        ASSERT_EQ(painted.size(), steals.size());
        for (size_t i = 0; i < steals.size(); ++i) {
            EXPECT_NEAR(painted[i].first, steals[i].first, 0.051);
            EXPECT_NEAR(painted[i].second, steals[i].second, 0.051);
        }
        shrines += static_cast<int>(steals.size());
    }
    EXPECT_GE(shrines, 5);
}

// The pixels a shrine changes in the picture, which must all lie near a shrine point and off the roads.
struct Painted {
    int changed = 0, ink = 0;
    double offRoad = 1e9;  // the least distance of a changed pixel from a road's or river's edge
    double farthestFromShrine = 0;
};

Painted paintedShrines(kavart::MapDescription map, const kavart::Palette& palette) {
    const kavart::Surface with = kavart::paintMap(map, palette);
    const std::vector<kavart::Pt> shrines = map.shrines;
    map.shrines.clear();
    const kavart::Surface without = kavart::paintMap(map, palette);
    Painted out;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            if (arttest::argbAt(with, x, y) == arttest::argbAt(without, x, y)) continue;
            ++out.changed;
            out.ink += arttest::luminance(arttest::pixel(with, x, y)) < 60;
            double shrine = 1e9;
            for (const kavart::Pt at : shrines)
                shrine = std::min(shrine, std::hypot(x - at.x, y - at.y));
            out.farthestFromShrine = std::max(out.farthestFromShrine, shrine);
            for (const kavart::Route& r : map.routes) {
                if (r.kind != "earth" && r.kind != "sea") continue;  // wind and fog lie under anything
                const double half = r.kind == "earth" ? kavart::kRoadHalfWidth : kavart::kRiverHalfWidth;
                for (size_t i = 0; i + 1 < r.points.size(); ++i) {
                    const kavart::Pt a = r.points[i], b = r.points[i + 1];
                    const double dx = b.x - a.x, dy = b.y - a.y, l2 = std::max(1e-9, dx * dx + dy * dy);
                    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0);
                    out.offRoad =
                        std::min(out.offRoad, std::hypot(x - a.x - t * dx, y - a.y - t * dy) - half);
                }
            }
        }
    return out;
}

TEST(Shrine, IsPaintedBesideTheRoadAndChangesNothingElse) {
    kavart::Palette palette;
    ASSERT_TRUE(palette.load(arttest::artDir() + "/palette.xml", nullptr));
    struct Case {
        int level;
        const char* act;  // in place of the level's own, when set
    };
    std::vector<Case> cases{{5, "winter"}};  // level 6 under snow as well: its roof takes snow
    for (const auto& entry : fs::directory_iterator(kLevels))
        cases.push_back({std::stoi(entry.path().stem().string().substr(3)), nullptr});
    int seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.act ? std::string(" in ") + c.act : ""));
        Shipped made;
        ASSERT_TRUE(makeShipped(c.level, made));
        if (c.act) made.painter.child("map").attribute("act") = c.act;
        const kavart::MapDescription map = described(made.painter);
        if (map.shrines.empty()) continue;
        ++seen;
        const Painted painted = paintedShrines(map, palette);
        // About a pad's size or a little smaller (a pad's base is 96 x 48), outlined in ink like the rest of
        // the art, near its point and off every road.
        EXPECT_GT(painted.changed, 1200 * static_cast<int>(map.shrines.size()));
        EXPECT_LT(painted.changed, 96 * 80 * static_cast<int>(map.shrines.size()));
        EXPECT_GT(painted.ink, 150);
        EXPECT_LT(painted.farthestFromShrine, 170);
        EXPECT_GE(painted.offRoad, 0);
    }
    EXPECT_GE(seen, 6);
}

}  // namespace
