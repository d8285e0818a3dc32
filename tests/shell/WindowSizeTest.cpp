#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/WindowSize.h"

using namespace cocos2d;

namespace {

struct DesktopCase {
    PixelSize desktop;
    PixelSize window;
};

class WindowForDesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(WindowForDesktop, IsTheLargestTheDesktopHoldsWhole) {
    const DesktopCase& c = GetParam();
    const PixelSize window = windowSizeForDesktop(c.desktop);
    EXPECT_EQ(window.width, c.window.width);
    EXPECT_EQ(window.height, c.window.height);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowForDesktop,
    ::testing::Values(DesktopCase{{1366, 768}, {1366, 768}}, DesktopCase{{1280, 1024}, {1024, 768}},
                      DesktopCase{{1600, 700}, {800, 600}}, DesktopCase{{1024, 768}, {1024, 768}},
                      DesktopCase{{1920, 1080}, {1366, 768}}, DesktopCase{{1023, 768}, {800, 600}},
                      // No display to ask: the smallest window.
                      DesktopCase{{0, 0}, {800, 600}}));

struct FrameCase {
    Size frame;
    float designWidth;
};

class DesignForFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DesignForFrame, Is768HighAndAtMost1366Wide) {
    const FrameCase& c = GetParam();
    const Size design = designSizeForFrame(c.frame);
    EXPECT_NEAR(design.width, c.designWidth, 0.05f);
    EXPECT_FLOAT_EQ(design.height, 768.0f);
}

INSTANTIATE_TEST_SUITE_P(Frames, DesignForFrame,
                         ::testing::Values(FrameCase{Size(1024, 768), 1024.0f},
                                           FrameCase{Size(1366, 768), 1366.0f},
                                           FrameCase{Size(1920, 1080), 1365.33f},
                                           FrameCase{Size(2560, 1080), 1366.0f},
                                           FrameCase{Size(800, 600), 1024.0f}));

// The platform layer knows no desktop here; the display is asked through the engine, and without a
// display the size is 0 x 0, which opens the smallest window. Asked with a display, video stays up for
// the window, so the question without one comes first.
TEST(DesktopSize, ComesFromTheDisplay) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string previous = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const PixelSize none = measureDesktopSize();
    if (driver)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);

    const PixelSize desktop = measureDesktopSize();
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
}
}  // namespace
