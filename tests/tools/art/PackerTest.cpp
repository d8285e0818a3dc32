/*
 * Packs lists of frame sizes with packSheet, given a padding and a largest sheet side, and checks
 * the layout it returns. A list that does not fit yields an empty result, so each test asserts the
 * layout before reading it. The random and the tiling test share one helper for sizes, borders and
 * gaps; the others check repeatability and the limits of what fits.
 */
#include <gtest/gtest.h>

#include <random>

#include "artkit/MaxRects.h"

using kavart::packSheet;
using kavart::RectI;

namespace {

// Every pair of frames keeps `padding` pixels between them, and every frame keeps it from the edge.
void expectPaddedAndInside(const kavart::SheetLayout& layout, const std::vector<std::pair<int, int>>& sizes,
                           int padding) {
    // The layout keeps the order of the input, so rects[i] belongs to sizes[i]. The assertion
    // leaves only this helper, not the calling test.
    ASSERT_EQ(layout.rects.size(), sizes.size());
    for (size_t i = 0; i < layout.rects.size(); ++i) {
        const RectI& r = layout.rects[i];
        EXPECT_EQ(r.w, sizes[i].first);
        EXPECT_EQ(r.h, sizes[i].second);
        EXPECT_GE(r.x, padding);
        EXPECT_GE(r.y, padding);
        EXPECT_LE(r.x + r.w + padding, layout.width);
        EXPECT_LE(r.y + r.h + padding, layout.height);
        // Growing one frame of the pair is enough; growing both would demand twice the padding.
        // With padding 2, a frame at x 2 and 30 wide grows to cover x 0 to 33, so a neighbour
        // starting at 33 is too close.
        RectI grown{r.x - padding, r.y - padding, r.w + 2 * padding, r.h + 2 * padding};
        for (size_t j = i + 1; j < layout.rects.size(); ++j)
            EXPECT_FALSE(grown.overlaps(layout.rects[j])) << "frames " << i << " and " << j << " touch";
    }
}

}  // namespace

TEST(Packer, RandomFramesNeverOverlapAndKeepTheirPadding) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Odd rounds use sides up to 40, even rounds up to 200. Even 120 frames averaging 100 x
        // 100 cover about 1.2 of the sheet's 4.2 million pixels.
        std::uniform_int_distribution<int> count(1, 120), side(1, round % 2 ? 40 : 200);
        std::vector<std::pair<int, int>> sizes(static_cast<size_t>(count(rng)));
        for (auto& s : sizes)
            s = {side(rng), side(rng)};
        auto layout = packSheet(sizes, 2, 2048);
        ASSERT_TRUE(layout);
        expectPaddedAndInside(*layout, sizes, 2);
    }
}

TEST(Packer, SheetSidesArePowersOfTwoAndAsSmallAsTheAreaAllows) {
    // Sixteen 30 x 30 frames padded to 32 x 32 tile a 128 x 128 sheet less its border: 256 is needed.
    std::vector<std::pair<int, int>> sizes(16, {30, 30});
    auto layout = packSheet(sizes, 2, 2048);
    ASSERT_TRUE(layout);
    auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    EXPECT_TRUE(pow2(layout->width));
    EXPECT_TRUE(pow2(layout->height));
    // The area is compared, so 256 x 128 and 128 x 256 are both accepted.
    EXPECT_LE(static_cast<long long>(layout->width) * layout->height, 256LL * 128);
    expectPaddedAndInside(*layout, sizes, 2);

    auto one = packSheet({{1, 1}}, 2, 2048);
    ASSERT_TRUE(one);
    // With its padding the frame needs only 5 px, and 8 would hold it, yet the side is 16.
    EXPECT_EQ(one->width, 16);
    EXPECT_EQ(one->rects[0].x, 2);
}

TEST(Packer, SameInputSamePlacement) {
    // The two equal 40 x 40 frames are a tie that must be resolved the same way each time.
    std::vector<std::pair<int, int>> sizes = {{64, 64},  {260, 76}, {40, 40}, {40, 40},
                                              {190, 64}, {14, 14},  {72, 72}};
    auto a = packSheet(sizes, 2, 2048), b = packSheet(sizes, 2, 2048);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->rects.size(), b->rects.size());
    for (size_t i = 0; i < a->rects.size(); ++i) {
        EXPECT_EQ(a->rects[i].x, b->rects[i].x);
        EXPECT_EQ(a->rects[i].y, b->rects[i].y);
    }
}

TEST(Packer, RefusesWhatDoesNotFit) {
    EXPECT_FALSE(packSheet({{2047, 10}}, 2, 2048));  // the border padding leaves 2044
    // Side by side or stacked, the two need 2 + 300 + 2 + 300 + 2 = 606 px.
    EXPECT_FALSE(packSheet({{300, 300}, {300, 300}}, 2, 512));
    EXPECT_TRUE(packSheet({{2044, 2044}}, 2, 2048));
}
