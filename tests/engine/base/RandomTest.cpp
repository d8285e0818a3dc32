/*
 * Checks the engine's random numbers: the range, spread and repeatability of crtRand after
 * crtSrand, and that RandomHelper hands out the same engine object again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cocos2d.h"

USING_NS_CC;

TEST(CrtRand, DrawsCoverExactlyFifteenBits) {
    crtSrand(12345);
    // Both start at the opposite end, so the first draw replaces them or equals them.
    int lo = CRT_RAND_MAX, hi = 0;
    std::vector<int> buckets(8, 0);
    for (int i = 0; i < 200000; ++i) {
        int r = crtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, CRT_RAND_MAX);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        // The top three of the fifteen bits choose the bucket: 32767 >> 12 is 7, the last of
        // eight.
        ++buckets[r >> 12];
    }
    EXPECT_EQ(CRT_RAND_MAX, 32767);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    // Formulas like rand() % n and rand() / 32767.f need the top bits used as much as the low ones.
    for (int count : buckets)
        EXPECT_NEAR(count, 200000 / 8, 1500);
}

TEST(CrtRand, SameSeedSameSequence) {
    auto draw = [](unsigned seed) {
        crtSrand(seed);
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(crtRand());
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(RandomHelper, EngineIsShared) {
    EXPECT_EQ(&RandomHelper::getEngine(), &RandomHelper::getEngine());
}
