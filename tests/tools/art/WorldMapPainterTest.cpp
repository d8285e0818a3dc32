// The world map's painter: each act's ground where its patches weigh most, the lake's water, no decor on a
// flag, the same picture on every run, and the shipped description giving the full-size map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <filesystem>

#include <pugixml.hpp>

#include "artkit/WorldMapPainter.h"
#include "tools/art/ArtPaths.h"
#include "tools/art/SurfacePixels.h"

namespace {

using arttest::luminance;
using arttest::pixel;
using arttest::Px;

class WorldMapPainter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(palette_.load(arttest::artDir() + "/palette.xml", nullptr));
        map_.width = 900;
        map_.height = 400;
        map_.seed = 3;
        map_.patches = {{"spring", {150, 200}, 250}, {"winter", {750, 200}, 250}};
        map_.lakes = {{{450, 320}, 60, 40}};
        map_.roads = {{100, 100}, {300, 120}, {600, 100}, {800, 120}};
    }
    kavart::Palette palette_;
    kavart::WorldMapDescription map_;
};

TEST_F(WorldMapPainter, ActsLakeAndFlagsTakeTheirPlaces) {
    kavart::Surface img = kavart::paintWorldMap(map_, palette_);
    ASSERT_EQ(kavart::widthOf(img), 900);
    ASSERT_EQ(kavart::heightOf(img), 400);
    EXPECT_EQ(kavart::actAt(map_, {100, 300}), "spring");
    EXPECT_EQ(kavart::actAt(map_, {800, 300}), "winter");
    // Snow is lighter than the spring grass; the lake is darker than both. Medians, so decor does not count.
    auto median = [&](int cx, int cy, int half) {
        std::vector<int> values;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                values.push_back(luminance(pixel(img, cx + dx, cy + dy)));
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const int spring = median(150, 250, 40), winter = median(750, 250, 40), lake = median(450, 320, 15);
    EXPECT_GT(winter, spring + 30);
    EXPECT_LT(lake, spring - 40);
    // Decor is outlined in ink; nothing that dark stands on a flag.
    for (const kavart::Pt& flag : map_.roads) {
        int darkest = 255;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                darkest = std::min(darkest, luminance(pixel(img, int(flag.x) + dx, int(flag.y) + dy)));
        EXPECT_GT(darkest, 60) << flag.x;
    }
}

// Many flags close together: what decor stands near one stays out from under its picture and its stars.
TEST_F(WorldMapPainter, NothingStandsUnderAFlagsPictureOrItsStars) {
    map_.lakes.clear();
    map_.roads.clear();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col)
            map_.roads.push_back({90.0 + 150 * col + 40 * row, 170.0 + 180 * row});
    map_.flags = {{830, 380}};
    for (unsigned seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        map_.seed = seed;
        kavart::Surface img = kavart::paintWorldMap(map_, palette_);
        for (const std::vector<kavart::Pt>* flags : {&map_.roads, &map_.flags})
            for (const kavart::Pt& flag : *flags) {
                // The flag's cloth and its three stars and gem, from its foot up.
                int darkest = 255;
                for (int y = int(flag.y) - int(kavart::kWorldFlagHeight); y <= int(flag.y); ++y)
                    for (int x = int(flag.x) - 30; x <= int(flag.x) + 30; ++x)
                        if (x >= 0 && y >= 0 && x < 900 && y < 400)
                            darkest = std::min(darkest, luminance(pixel(img, x, y)));
                EXPECT_GT(darkest, 60) << flag.x << "," << flag.y;
            }
    }
}

// The decor list is what the painter draws: each tree listed stands inked in its box, and a kept box holds
// no decor, listed or painted.
TEST_F(WorldMapPainter, TheDecorListIsWhatIsPaintedAndKeptBoxesHoldNone) {
    const kavart::PictureBox kept{300, 0, 300, 220};
    const std::vector<kavart::WorldMapDecor> before = kavart::worldMapDecor(map_);
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [&](const kavart::WorldMapDecor& item) {
        return item.box.meets(kept);
    })) << "nothing stood in the box to keep clear";
    map_.kept = {kept};
    kavart::Surface img = kavart::paintWorldMap(map_, palette_);
    auto darkest = [&](const kavart::PictureBox& box) {
        int dark = 255;
        for (int y = std::max(0, int(box.y)); y < std::min(400, int(box.y + box.h)); ++y)
            for (int x = std::max(0, int(box.x)); x < std::min(900, int(box.x + box.w)); ++x)
                dark = std::min(dark, luminance(pixel(img, x, y)));
        return dark;
    };
    int trees = 0;
    for (const kavart::WorldMapDecor& item : kavart::worldMapDecor(map_)) {
        EXPECT_FALSE(item.box.meets(kept)) << item.foot.x << "," << item.foot.y;
        if (item.kind != kavart::WorldMapDecor::Kind::tree) continue;
        ++trees;
        EXPECT_LT(darkest(item.box), 60) << "no tree drawn at " << item.foot.x << "," << item.foot.y;
    }
    EXPECT_GT(trees, 0);
    EXPECT_GT(darkest(kept), 60);
}

TEST_F(WorldMapPainter, SamePictureEveryTime) {
    kavart::Surface a = kavart::paintWorldMap(map_, palette_);
    kavart::Surface b = kavart::paintWorldMap(map_, palette_);
    EXPECT_TRUE(arttest::sameRows(a, b, 400));
}

TEST(WorldMapDescription, TheShippedOneAndBrokenOnes) {
    const std::string shipped = arttest::artDir() + "/maps/worldmap.xml";
    ASSERT_TRUE(kavart::isWorldMapDescription(shipped));
    const kavart::WorldMapDescription map = kavart::readWorldMapDescription(shipped);
    EXPECT_EQ(map.width, 2400);
    EXPECT_EQ(map.height, 1350);
    EXPECT_EQ(map.roads.size(), 31u);  // one point per main location
    EXPECT_EQ(map.lakes.size(), 1u);
    for (const char* act : {"spring", "summer", "autumn", "winter"})
        EXPECT_TRUE(std::any_of(map.patches.begin(), map.patches.end(), [&](const kavart::ActPatch& p) {
            return p.act == act;
        })) << act;
    EXPECT_TRUE(std::filesystem::exists(arttest::resourcesDir() + "/images/worldmap.jpg"));

    // Every flag the game puts on the map (y up there) is one the painter keeps decor off, and none stands
    // in the water.
    pugi::xml_document layer;
    ASSERT_TRUE(layer.load_file((arttest::artDir() + "/../Resources/ini/mapscene/layer.xml").c_str()));
    std::vector<kavart::Pt> kept = map.roads;
    kept.insert(kept.end(), map.flags.begin(), map.flags.end());
    int locations = 0;
    for (const char* list : {"locations", "locations_add"})
        for (pugi::xml_node location : layer.child("node").child(list).children()) {
            SCOPED_TRACE(location.name());
            float x = 0, y = 0;
            ASSERT_EQ(std::sscanf(location.attribute("pos").as_string(), "%fx%f", &x, &y), 2);
            const kavart::Pt foot{x, map.height - y};
            ++locations;
            EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                                    [&](const kavart::Pt& p) {
                                        return std::abs(p.x - foot.x) < 0.5 && std::abs(p.y - foot.y) < 0.5;
                                    }))
                << "not in the description: " << foot.x << "," << foot.y;
            EXPECT_FALSE(kavart::inWater(map, foot, 10)) << foot.x << "," << foot.y;
        }
    EXPECT_EQ(locations, 32);

    const std::string path = (std::filesystem::temp_directory_path() / "kav_worldmap_broken.xml").string();
    for (const char* text : {"<worldmap/>", "<map/>", "not xml"}) {
        SCOPED_TRACE(text);
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(text, f);
        std::fclose(f);
        EXPECT_THROW(kavart::readWorldMapDescription(path), std::runtime_error);
    }
    std::filesystem::remove(path);
}

}  // namespace
