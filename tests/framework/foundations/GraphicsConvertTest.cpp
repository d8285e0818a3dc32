/*
 * Checks how short texts turn into points, sizes, rectangles, colours, blendings and stretch
 * settings, mostly by walking tables that pair a text with its expected result. Points are the
 * base: sizes, both halves of a rectangle and the size in a stretch text accept the same kind of
 * screen prefixes. Those tests need a view with a known design size, W by H, which their fixture
 * sets up. Colours and blendings do not depend on the screen, so they are plain tests.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ScreenFixture.h"
#include "framework/foundations/GraphicsConvert.h"

USING_NS_CC;

namespace {

class PointTexts : public ScreenFixture {};

TEST_F(PointTexts, PointsWithScreenPrefixesAndOffsets) {
    struct Case {
        const char* text;
        Vec2 point;
    };
    // A prefix chooses what the numbers are measured from, and "add:" sums terms that each have
    // their own prefix: "1x1add:top:0x0add:2x2" is (1, 1) + (0, H) + (2, 2) = (3, H + 3). A text
    // without "x" gives (0, 0), while a number missing beside the "x" counts as 0.
    const Case cases[] = {
        {"100x50", {100, 50}},
        {"", {0, 0}},
        {"12", {0, 0}},
        {"x7", {0, 7}},
        {"-3.5x", {-3.5f, 0}},
        {"add:5x5", {5, 5}},
        {"frame:0.5x0.5", {W / 2, H / 2}},
        {"right:-20x10", {W - 20, 10}},
        {"top:10x-30", {10, H - 30}},
        {"righttop:-1x-2", {W - 1, H - 2}},
        {"halfbottom:5x6", {W / 2 + 5, 6}},
        {"halftop:0x-40add:10x0", {W / 2 + 10, H - 40}},
        {"lefthalf:3x4", {3, H / 2 + 4}},
        {"righthalf:-3x4", {W - 3, H / 2 + 4}},
        {"right:frame:0x0.5", {W, H / 2}},
        {"1x1add:top:0x0add:2x2", {3, H + 3}},
        {"frame:1x1add:right:0x0", {2 * W, H}},
    };
    for (const Case& c : cases) {
        Vec2 p = strToPoint(c.text);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.text;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.text;
    }
    // A range may give another value on each read, so the loop checks the bounds over many reads
    // instead of one exact result.
    for (int i = 0; i < 100; ++i) {
        Vec2 p = strToPoint("50..150x0");
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 150);
    }
    EXPECT_EQ(pointToStr(Vec2(12.5f, -3)), "12.5x-3");
    EXPECT_EQ(strToPoint(pointToStr(Vec2(0.25f, 640))), Vec2(0.25f, 640));
}

TEST_F(PointTexts, TheScreenIsReadOnce) {
    EXPECT_FLOAT_EQ(strToPoint("right:0x0").x, W);
    // The screen is now 10 wide, yet the next read must still use the remembered W; the reset
    // makes later reads see the new size.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(10, 10, ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(strToPoint("right:0x0").x, W);
    resetScreenSizeOfPoints();
    EXPECT_FLOAT_EQ(strToPoint("right:0x0").x, 10);
}

TEST_F(PointTexts, SizesAndRects) {
    EXPECT_EQ(strToSize("200x120"), Size(200, 120));
    EXPECT_EQ(strToSize("frame:1x0.5"), Size(W, H / 2));
    EXPECT_EQ(strToSize(""), Size(0, 0));
    struct Case {
        const char* text;
        Rect rect;
    };
    // A missing half counts as zero, and a part after the second is ignored.
    const Case cases[] = {
        {"10x20,30x40", Rect(10, 20, 30, 40)},
        {"10x20", Rect(10, 20, 0, 0)},
        {"", Rect(0, 0, 0, 0)},
        {",30x40", Rect(0, 0, 30, 40)},
        {"1x2,3x4,5x6", Rect(1, 2, 3, 4)},
        {"right:0x0,frame:0.5x1", Rect(W, 0, W / 2, H)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strToRect(c.text), c.rect) << c.text;
}

TEST(ColourTexts, Colours) {
    struct Case {
        const char* text;
        Color3B colour;
        bool logged;
    };
    // Digits are read in pairs, and a bad, short or missing pair becomes 0 and logs the text,
    // except that an empty text is plain white. In "#ff8000" the pairs are "#f", "f8" and "00",
    // which gives (0, 248, 0). The fourth pair of "0a0b0c0d" is dropped without a log line.
    const Case cases[] = {
        {"", Color3B::WHITE, false},
        {"ff8000", Color3B(255, 128, 0), false},
        {"FFfF00", Color3B(255, 255, 0), false},
        {"000000", Color3B(0, 0, 0), false},
        {"0a0b0c0d", Color3B(10, 11, 12), false},
        {"ff80", Color3B(255, 128, 0), true},
        {"f", Color3B(0, 0, 0), true},
        {"zz8000", Color3B(0, 128, 0), true},
        {"#ff8000", Color3B(0, 0xf8, 0), true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(strToColor3B(c.text), c.colour) << c.text;
        EXPECT_EQ(log.contains("[" + std::string(c.text) + "]"), c.logged) << c.text;
    }
}

TEST(BlendTexts, NamedBlendings) {
    struct Case {
        const char* text;
        BlendFunc blend;
        bool logged;
    };
    // Names match exactly, case included. An unknown name gives the same result as "disable", so
    // only the log line tells the two apart.
    const Case cases[] = {
        {"additive", BlendFunc::ADDITIVE, false},
        {"disable", BlendFunc::DISABLE, false},
        {"alphapremultiplied", BlendFunc::ALPHA_PREMULTIPLIED, false},
        {"alphanonpremultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"Additive", BlendFunc::DISABLE, true},
        {"", BlendFunc::DISABLE, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(strToBlendFunc(c.text), c.blend) << c.text;
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u) << c.text;
        if (c.logged) {
            EXPECT_EQ(log.lines[0],
                      "Warning: strToBlendFunc not know blending by string [" + std::string(c.text) + "]");
        }
    }
}

class StretchTexts : public ScreenFixture {};

TEST_F(StretchTexts, SizeModeAndLimits) {
    struct Case {
        const char* text;
        int mode;
        Size size;
        float maxX, maxY, minX, minY;
    };
    // The value a limit keeps when the text does not set it.
    const float off = -1.0f;
    // An unknown mode such as "fit" keeps the size, but a text without a mode leaves it zero. A
    // plain "max" or "min" sets both axes and beats the per-axis limits wherever it stands:
    // "maxx:2,max:4" gives 4 and 4, and "min:0.1,miny:0.3" gives 0.1 and 0.1.
    const Case cases[] = {
        {"100x40", STRECH_NONE, Size(0, 0), off, off, off, off},
        {"100x40:x", STRECH_X, Size(100, 40), off, off, off, off},
        {"100x40:y", STRECH_Y, Size(100, 40), off, off, off, off},
        {"100x40:xy", STRECH_XY, Size(100, 40), off, off, off, off},
        {"100x40:max", STRECH_MAX, Size(100, 40), off, off, off, off},
        {"100x40:fit", STRECH_NONE, Size(100, 40), off, off, off, off},
        {"frame:1x1:xy", STRECH_XY, Size(W, H), off, off, off, off},
        {"200x120:min[max:1.5]", STRECH_MIN, Size(200, 120), 1.5f, 1.5f, off, off},
        {"200x120:min[maxx:2,maxu:3,minx:0.5,miny:0.25]", STRECH_MIN, Size(200, 120), 2, 3, 0.5f, 0.25f},
        {"200x120:min[maxx:2,max:4,min:0.1,miny:0.3]", STRECH_MIN, Size(200, 120), 4, 4, 0.1f, 0.1f},
        {"200x120:min[maxy:2]", STRECH_MIN, Size(200, 120), off, off, off, off},  // only "maxu" is vertical
        {"200x120:min[max:2", STRECH_MIN, Size(200, 120), 2, 2, off, off},        // unclosed bracket
        {"200x120[max:2]", STRECH_NONE, Size(0, 0), 2, 2, off, off},              // no colon before '['
        {"", STRECH_NONE, Size(0, 0), off, off, off, off},
    };
    for (const Case& c : cases) {
        StrechInfo info = strToStrech(c.text);
        EXPECT_EQ(info.mode, c.mode) << c.text;
        EXPECT_EQ(info.boundingSize, c.size) << c.text;
        EXPECT_FLOAT_EQ(info.maxScaleX, c.maxX) << c.text;
        EXPECT_FLOAT_EQ(info.maxScaleY, c.maxY) << c.text;
        EXPECT_FLOAT_EQ(info.minScaleX, c.minX) << c.text;
        EXPECT_FLOAT_EQ(info.minScaleY, c.minY) << c.text;
    }
}

}  // namespace
