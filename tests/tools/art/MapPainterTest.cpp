/*
 * Paints small maps with paintMap and judges the resulting pictures by single pixels, by the
 * darkest pixel of a region and by mean colours. The fixture loads the shipped palette and
 * describes one road, one river, one sky route and two places, and each test alters its own copy
 * before painting. Regions are given as predicates over x and y, so their limits must follow the
 * fixture's coordinates: moving a route or a place means changing the numbers in the tests. The
 * last test paints nothing and reads a map description from a fixture file instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "artkit/MapPainter.h"
#include "tools/art/ArtPaths.h"
#include "tools/art/SurfacePixels.h"

namespace {

using arttest::luminance;
using arttest::pixel;
using arttest::Px;

using kavart::heightOf;
using kavart::widthOf;

class MapPainter : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test paints with a
        // palette that did not load.
        ASSERT_TRUE(palette_.load(arttest::artDir() + "/palette.xml", nullptr));
        map_.width = 800;
        map_.height = 480;
        map_.seed = 5;
        // The routes start and end 20 px outside the 800 x 480 picture, so no route's end is in
        // view. The road runs along y 240, the river along x 200 and the sky route along y 60.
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
    // Row 150 is 90 px from both the road and the sky route, so the sample shows the river alone
    // and not a crossing.
    Px river = pixel(img, 200, 150);
    EXPECT_NEAR(river.r, 0x2F, 20);
    EXPECT_NEAR(river.g, 0x6E, 20);
    EXPECT_NEAR(river.b, 0x8C, 20);
}

// The darkest luminance of the pixels for which inside(x, y) holds.
template <class Inside>
int darkest(const kavart::Surface& img, Inside inside) {
    // If inside() selects no pixel the result stays 255: a check for "brighter than" then passes
    // and one for "darker than" fails. Keep the regions within the picture when changing its size.
    int lum = 255;
    for (int y = 0; y < heightOf(img); ++y)
        for (int x = 0; x < widthOf(img); ++x)
            if (inside(x, y)) lum = std::min(lum, luminance(pixel(img, x, y)));
    return lum;
}

constexpr const char* kActs[] = {"spring", "summer", "autumn", "winter"};

TEST_F(MapPainter, DecorKeepsClearOfRoadEdgesRiversAndPlacesInEveryAct) {
    // Decor is outlined in ink; the ground, however textured, never gets that dark.
    const double roadEdge = kavart::kRoadHalfWidth, riverEdge = kavart::kRiverHalfWidth,
                 clear = kavart::kDecorRoadEdgeClearance;
    for (const char* act : kActs) {
        SCOPED_TRACE(act);
        map_.act = act;
        kavart::Surface img = kavart::paintMap(map_, palette_);
        // The road's and the river's shoulders, from just beyond their edges to the clearance.
        EXPECT_GT(darkest(img,
                          [&](int x, int y) {
                              const double d = std::abs(y - 240);
                              // x > 300 leaves out the river's crossing at x 200, and the 2 px
                              // next to the road's edge are not judged. The absolute distance
                              // covers both shoulders at once.
                              return x > 300 && d > roadEdge + 2 && d < roadEdge + clear;
                          }),
                  70);
        EXPECT_GT(darkest(img,
                          [&](int x, int y) {
                              const double d = std::abs(x - 200);
                              // Rows 101 to 169 lie between the sky route at y 60 and the road at
                              // y 240, so neither crossing falls into the band.
                              return y > 100 && y < 170 && d > riverEdge + 2 && d < riverEdge + clear;
                          }),
                  70);
        for (auto place : map_.places) {
            EXPECT_GT(darkest(img,
                              [&](int x, int y) {
                                  // Scaling dy by 1.5 turns the circle into a flat ellipse, 60 px
                                  // to each side but 40 px up and down: 39 px below the place
                                  // gives 58.5 and counts, 40 px gives 60 and does not.
                                  double dx = x - place.x, dy = (y - place.y) * 1.5;
                                  return dx * dx + dy * dy < 60 * 60;
                              }),
                      70)
                << place.x << "," << place.y;
        }
        // Beyond the clearances there is decor at all.
        EXPECT_LT(darkest(img,
                          [&](int x, int y) {
                              // Both distances must be exceeded, which leaves out the two routes
                              // over their whole length. One dark pixel anywhere in the rest is
                              // enough, so this also shows that the clear bands above are not
                              // clear merely because nothing was drawn.
                              return std::abs(y - 240) > roadEdge + clear &&
                                     std::abs(x - 200) > riverEdge + clear;
                          }),
                  70);
    }
}

TEST_F(MapPainter, AKnollRaisesHighGroundLitFromTheUpperLeftAndKeepsOffTheRoad) {
    struct Look {
        int top, flank;  // luminance of the lit top's upper left and of the flank's lower right
        bool outlined;   // ink on the knoll's rim
    };
    auto look = [&](const kavart::Surface& img, kavart::Pt at) {
        // For the knoll at (600, 120) the samples are (570, 98) and (630, 164), and the rim is
        // searched along row 124 from x 661 to 689.
        Look l{luminance(pixel(img, int(at.x) - 30, int(at.y) - 22)),
               luminance(pixel(img, int(at.x) + 30, int(at.y) + 44)), false};
        l.outlined = darkest(img, [&](int x, int y) {
                         return y == int(at.y) + 4 && x > at.x + 60 && x < at.x + 90;
                     }) < 70;
        return l;
    };
    const kavart::Pt high{600, 120};
    const kavart::Pt nearRoad{400, 330};  // 90 px from the road's centre line
    // The place is listed for both paintings of an act, so the flat and the raised picture differ
    // in highGround alone.
    map_.places.push_back(nearRoad);
    for (const char* act : kActs) {
        SCOPED_TRACE(act);
        map_.act = act;
        // The previous act left its two knolls here; without clearing them the flat picture would
        // have knolls from the second act on.
        map_.highGround.clear();
        const Look flat = look(kavart::paintMap(map_, palette_), high);
        EXPECT_FALSE(flat.outlined);
        map_.highGround = {high, nearRoad};
        kavart::Surface img = kavart::paintMap(map_, palette_);
        const Look knoll = look(img, high);
        EXPECT_TRUE(knoll.outlined);
        EXPECT_GT(knoll.top, knoll.flank + 25) << "the light comes from the upper left";
        // The knoll by the road shrinks so the ground shows between it and the road's edge.
        EXPECT_GT(
            darkest(img, [&](int x, int y) { return std::abs(x - 400) < 20 && (y == 278 || y == 279); }), 70);
        // Rows 278 and 279 must be free of ink and rows 280 to 289 must hold some, which pins the
        // upper rim of the shrunken knoll to a band of ten rows.
        EXPECT_LT(darkest(img, [&](int x, int y) { return std::abs(x - 400) < 20 && y > 279 && y < 290; }),
                  70);
    }
}

TEST_F(MapPainter, EachActPaintsItsOwnSeason) {
    // The ground's mean over a field off the routes lies near the act's ground tint, and the act's own
    // marks are there: spring flowers, summer's marsh pools, autumn's fallen leaves, winter's pines.
    struct Case {
        const char* act;
        Px ground, mark;
    };
    const Case cases[] = {{"spring", {0xA8, 0xC6, 0x6C}, {0xF6, 0xA6, 0xC1}},
                          {"summer", {0x6E, 0x9E, 0x4B}, {0x1C, 0x42, 0x54}},
                          {"autumn", {0xC9, 0xA2, 0x4A}, {0xB5, 0x65, 0x3A}},
                          {"winter", {0xF4, 0xF1, 0xEA}, {0x3F, 0x6B, 0x3A}}};
    map_.width = 1366;
    map_.height = 768;
    // The place at (600, 380) lies inside the measured field and would add its own colours to the
    // mean.
    map_.places.clear();
    std::vector<Px> means;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        map_.act = c.act;
        kavart::Surface img = kavart::paintMap(map_, palette_);
        long sum[3] = {}, count = 0, marks = 0;
        // The field starts 80 px below the road and 100 px right of the river, and holds 800 x 380
        // = 304000 pixels.
        for (int y = 320; y < 700; ++y)
            for (int x = 300; x < 1100; ++x) {
                const Px p = pixel(img, x, y);
                sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++count;
                // A pixel counts as a mark only if all three channels are within 11 of the mark's
                // colour.
                if (std::abs(p.r - c.mark.r) < 12 && std::abs(p.g - c.mark.g) < 12 &&
                    std::abs(p.b - c.mark.b) < 12)
                    ++marks;
            }
        const Px mean{int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
        // The vignette and the decor darken the mean a little.
        EXPECT_NEAR(mean.r, c.ground.r, 40);
        EXPECT_NEAR(mean.g, c.ground.g, 40);
        EXPECT_NEAR(mean.b, c.ground.b, 40);
        EXPECT_GT(marks, 40);
        means.push_back(mean);
    }
    // Tolerances of 40 per channel would let two seasons drift towards each other, so each pair of
    // means is compared as well. The spring and autumn tints differ by 33 + 36 + 34 = 103, which
    // leaves some room above 60. Each case adds exactly one mean, so the indices match those of
    // cases.
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            EXPECT_GT(std::abs(means[i].r - means[j].r) + std::abs(means[i].g - means[j].g) +
                          std::abs(means[i].b - means[j].b),
                      60)
                << cases[i].act << " and " << cases[j].act << " look alike";
}

TEST_F(MapPainter, SkyRoutesReadOnEveryGround) {
    // Along the sky route (y 60) many pixels stand well apart from the ground just off it.
    for (const char* act : kActs) {
        SCOPED_TRACE(act);
        map_.act = act;
        kavart::Surface img = kavart::paintMap(map_, palette_);
        int marked = 0;
        // Each pixel is compared with the one at y 100 in its own column, so shading that changes
        // from left to right does not count as a mark. Lighter and darker pixels both count, and
        // 600 is a twentieth of the 400 x 30 pixels looked at.
        for (int x = 300; x < 700; ++x)
            for (int y = 46; y < 76; ++y)
                if (std::abs(luminance(pixel(img, x, y)) - luminance(pixel(img, x, 100))) > 40) ++marked;
        EXPECT_GT(marked, 600);
    }
}

TEST_F(MapPainter, SameDescriptionSamePicture) {
    kavart::Surface a = kavart::paintMap(map_, palette_), b = kavart::paintMap(map_, palette_);
    EXPECT_TRUE(arttest::sameRows(a, b, 480));
    // Only the seed changes between a and c, so a difference shows that it reaches the picture.
    map_.seed = 6;
    kavart::Surface c = kavart::paintMap(map_, palette_);
    EXPECT_FALSE(arttest::sameRows(a, c, 480));
}

TEST(MapDescription, ReadsTheSampleMap) {
    kavart::MapDescription d =
        kavart::readMapDescription(std::string(KAV_TESTS_DIR) + "/tools/art/fixtures/sample_map.xml");
    EXPECT_EQ(d.width, 1366);
    EXPECT_EQ(d.act, "spring");
    // The size is asserted before routes[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(d.routes.size(), 3u);
    EXPECT_EQ(d.routes[0].kind, "earth");
    EXPECT_EQ(d.routes[0].points.size(), 8u);
    EXPECT_EQ(d.places.size(), 6u);
    ASSERT_EQ(d.highGround.size(), 1u);
    EXPECT_EQ(d.highGround[0].x, 900);
    EXPECT_THROW(kavart::readMapDescription(arttest::artDir() + "/maps/nosuch.xml"), std::runtime_error);
}

}  // namespace
