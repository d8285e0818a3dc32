#include <gtest/gtest.h>

#include <string>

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

}  // namespace
