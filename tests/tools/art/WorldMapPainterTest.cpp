// The world map's painter: each act's ground where its patches weigh most, the lake's water, no decor on a
// flag, the same picture on every run, and the shipped description giving the full-size map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <filesystem>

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
