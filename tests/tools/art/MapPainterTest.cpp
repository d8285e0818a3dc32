#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "artkit/MapPainter.h"
#include "tools/art/ArtPaths.h"

namespace {

struct Px {
    int r, g, b;
};

Px pixel(const kavart::Surface& s, int x, int y) {
    const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                                         y * cairo_image_surface_get_stride(s.get()))[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

int luminance(Px p) {
    return (p.r * 77 + p.g * 150 + p.b * 29) >> 8;
}

class MapPainter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(palette_.load(arttest::artDir() + "/palette.xml", nullptr));
        map_.width = 800;
        map_.height = 480;
        map_.seed = 5;
        map_.routes.push_back({"earth", {{-20, 240}, {820, 240}}});
        map_.routes.push_back({"sea", {{200, -20}, {200, 500}}});
        map_.routes.push_back({"sky", {{-20, 60}, {820, 60}}});
        map_.places = {{600, 120}, {600, 380}};
    }
    kavart::Palette palette_;
    kavart::MapDescription map_;
};

TEST_F(MapPainter, RoadsAndRiversTakeTheirColours) {
    kavart::Surface img = kavart::paintMap(map_, palette_);
    ASSERT_EQ(kavart::widthOf(img), 800);
    ASSERT_EQ(kavart::heightOf(img), 480);
    Px road = pixel(img, 420, 240 + 20);  // between the bright centre strip and the edge
    Px pathL = {0xC9, 0xA8, 0x6A};
    EXPECT_NEAR(road.r, pathL.r, 20);
    EXPECT_NEAR(road.g, pathL.g, 20);
    EXPECT_NEAR(road.b, pathL.b, 20);
    Px river = pixel(img, 200, 150);
    EXPECT_NEAR(river.r, 0x2F, 20);
    EXPECT_NEAR(river.g, 0x6E, 20);
    EXPECT_NEAR(river.b, 0x8C, 20);
}

TEST_F(MapPainter, DecorKeepsClearOfRoadsRiversAndPlaces) {
    kavart::Surface img = kavart::paintMap(map_, palette_);
    // Decor is outlined in ink; the grass, however textured, never gets that dark.
    auto darkest = [&](auto inside) {
        int lum = 255;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                if (inside(x, y)) lum = std::min(lum, luminance(pixel(img, x, y)));
        return lum;
    };
    // The shoulders of the road (beyond its 36 px half width) and of the river.
    EXPECT_GT(
        darkest([](int x, int y) { return x > 260 && std::abs(y - 240) > 38 && std::abs(y - 240) < 46; }),
        70);
    EXPECT_GT(darkest([](int x, int y) {
                  return std::abs(x - 200) > 44 && std::abs(x - 200) < 50 && y > 100 && y < 200;
              }),
              70);
    for (auto place : map_.places) {
        EXPECT_GT(darkest([&](int x, int y) {
                      double dx = x - place.x, dy = (y - place.y) * 1.5;
                      return dx * dx + dy * dy < 60 * 60;
                  }),
                  70)
            << place.x << "," << place.y;
    }
    // Elsewhere there is decor at all.
    EXPECT_LT(darkest([](int x, int y) { return x > 260 && (y < 180 || y > 300); }), 70);
}

TEST_F(MapPainter, SameDescriptionSamePicture) {
    kavart::Surface a = kavart::paintMap(map_, palette_), b = kavart::paintMap(map_, palette_);
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(a.get())) * 480;
    EXPECT_EQ(
        std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes), 0);
    map_.seed = 6;
    kavart::Surface c = kavart::paintMap(map_, palette_);
    EXPECT_NE(
        std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(c.get()), bytes), 0);
}

TEST(MapDescription, ReadsTheSampleMap) {
    kavart::MapDescription d = kavart::readMapDescription(std::string(KAV_TESTS_DIR) + "/tools/art/fixtures/sample_map.xml");
    EXPECT_EQ(d.width, 1366);
    EXPECT_EQ(d.act, "spring");
    ASSERT_EQ(d.routes.size(), 3u);
    EXPECT_EQ(d.routes[0].kind, "earth");
    EXPECT_EQ(d.routes[0].points.size(), 8u);
    EXPECT_EQ(d.places.size(), 6u);
    EXPECT_THROW(kavart::readMapDescription(arttest::artDir() + "/maps/nosuch.xml"), std::runtime_error);
}

}  // namespace
