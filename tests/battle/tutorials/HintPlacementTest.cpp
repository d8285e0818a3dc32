// A hint's bubble moves off what it would hide by the shortest way that keeps it on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "battle/tutorials/HintPlacement.h"

using namespace cocos2d;

namespace {

const Size kScreen(1366, 768);

struct ShiftCase {
    const char* what;
    Rect box;
    std::vector<Rect> keep;
    Vec2 shift;
};

TEST(HintPlacement, TheBubbleTakesTheNearestClearSpotOnTheScreen) {
    const Rect bubble(443, 329, 480, 110);
    const std::vector<ShiftCase> cases = {
        {"clear already", bubble, {Rect(0, 0, 100, 100)}, Vec2::ZERO},
        {"only touching a box's edge", bubble, {Rect(443, 439, 96, 152)}, Vec2::ZERO},
        // A tower whose top reaches 20 px into the bubble's lower edge: up by the two grid steps.
        {"a tower top under its lower edge", bubble, {Rect(848, 200, 96, 149)}, Vec2(0, 20)},
        {"a pad under its left end", bubble, {Rect(420, 360, 50, 40)}, Vec2(30, 0)},
        // Up against the top edge the way up is shut, so it goes down.
        {"a pad under it at the top", Rect(400, 700, 400, 60), {Rect(590, 740, 20, 10)}, Vec2(0, -20)},
        {"nowhere clear", bubble, {Rect(0, 0, 1366, 768)}, Vec2::ZERO},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hintPlacement::clearShift(c.box, c.keep, kScreen), c.shift);
    }
}

TEST(HintPlacement, TheSpotItTakesIsClearOfEveryBoxAndInsideTheScreen) {
    // Pads in a row across the bubble's middle and one tower top above: the way out must clear them all.
    const Rect bubble(300, 300, 640, 110);
    std::vector<Rect> keep;
    for (float x = 250; x < 1000; x += 150)
        keep.emplace_back(x, 330, 96, 56);
    keep.emplace_back(600, 400, 96, 152);
    const Vec2 shift = hintPlacement::clearShift(bubble, keep, kScreen);
    ASSERT_NE(shift, Vec2::ZERO);
    const Rect moved(bubble.origin + shift, bubble.size);
    for (const Rect& k : keep)
        EXPECT_FALSE(moved.getMinX() < k.getMaxX() && k.getMinX() < moved.getMaxX() &&
                     moved.getMinY() < k.getMaxY() && k.getMinY() < moved.getMaxY())
            << "still over the box at " << k.origin.x << "x" << k.origin.y;
    EXPECT_GE(moved.getMinX(), 0);
    EXPECT_GE(moved.getMinY(), 0);
    EXPECT_LE(moved.getMaxX(), kScreen.width);
    EXPECT_LE(moved.getMaxY(), kScreen.height);
}

}  // namespace
