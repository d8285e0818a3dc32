#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../engine/support/ImageTest.h"
#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/widgets/Panel.h"

using namespace cocos2d;

namespace {

// Two panels of one set of pieces: a wide one and one smaller than its corners (mirrored middles).
TEST(PanelImage, TwoSizes) {
    kavtest::OffscreenStage stage(320, 240);
    widgettest::GeneratedFrames frames;
    const Color4B colours[9] = {{220, 60, 60, 255},  {240, 200, 60, 255}, {220, 60, 60, 255},
                                {60, 200, 240, 255}, {80, 80, 90, 255},   {60, 200, 240, 255},
                                {220, 60, 60, 255},  {240, 200, 60, 255}, {220, 60, 60, 255}};
    for (int i = 1; i <= 9; ++i) {
        const bool corner = i == 1 || i == 3 || i == 7 || i == 9;
        frames.add("pimg/" + std::to_string(i) + ".png", corner ? 24 : 8, corner ? 24 : 8, colours[i - 1],
                   Color4B::WHITE);
    }
    Scene* scene = Scene::create();
    auto wide = create<Panel>();
    wide->setFolder("pimg/");
    wide->setContentSize(Size(200, 120));
    wide->setPosition(20, 100);
    scene->addChild(wide);
    auto small = create<Panel>();
    small->setFolder("pimg/");
    small->setContentSize(Size(40, 40));
    small->setPosition(250, 30);
    scene->addChild(small);
    stage.run(scene, 2);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../framework/widgets", "panel_two_sizes"));
}

// A panel of odd size drawn at half size, as the game's screens are in a smaller window: its images
// meet on half pixels, and no row or column of the background shows between them.
TEST(PanelImage, OddSizesAtHalfSizeLeaveNoSeam) {
    kavtest::OffscreenStage stage(160, 120, 320, 240);
    widgettest::GeneratedFrames frames;
    const Color4B fill(200, 100, 50, 255);
    // Images of one size, as the game's are, so that they cover the panel whole.
    for (int i = 1; i <= 9; ++i)
        frames.add("podd/" + std::to_string(i) + ".png", 24, 24, fill, fill);
    Scene* scene = Scene::create();
    const Size sizes[] = {{101, 61}, {100, 61}, {101, 60}, {133, 77}};
    const Vec2 places[] = {{20, 20}, {170, 20}, {20, 130}, {170, 131}};
    for (int i = 0; i < 4; ++i) {
        auto panel = create<Panel>();
        panel->setFolder("podd/");
        panel->setContentSize(sizes[i]);
        panel->setPosition(places[i]);
        scene->addChild(panel);
    }
    stage.run(scene, 1);
    int w = 0, h = 0;
    const std::vector<unsigned char> frame = stage.view()->captureFrame(&w, &h);
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    auto filled = [&](int x, int yUp) {
        const unsigned char* p = &frame[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4];
        return p[0] == fill.r && p[1] == fill.g && p[2] == fill.b;
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The pixels wholly inside the panel, a row and a column through its middle.
        const int left = static_cast<int>(std::ceil(places[i].x / 2)) + 1;
        const int right = static_cast<int>((places[i].x + sizes[i].width) / 2) - 2;
        const int bottom = static_cast<int>(std::ceil(places[i].y / 2)) + 1;
        const int top = static_cast<int>((places[i].y + sizes[i].height) / 2) - 2;
        const int midX = (left + right) / 2, midY = (bottom + top) / 2;
        for (int x = left; x <= right; ++x)
            EXPECT_TRUE(filled(x, midY)) << "column " << x;
        for (int y = bottom; y <= top; ++y)
            EXPECT_TRUE(filled(midX, y)) << "row " << y;
    }
}

}  // namespace
