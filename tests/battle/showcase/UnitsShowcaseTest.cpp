// The units showcase at a fixed frame, headless and in a real window, against its reference picture
// (reference/units.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/UnitStage.h"
#include "UnitsShowcase.h"
#include "battle/units/IndicatorNode.h"
#include "engine/support/ImageTest.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;

namespace {

class UnitsShowcaseTest : public battletest::UnitStage {
protected:
    void TearDown() override {
        ImageManager::getInstance()->reset();
        UnitStage::TearDown();
    }
};

}  // namespace

TEST_F(UnitsShowcaseTest, BurningFrozenHurtAndATower) {
    kavtest::OffscreenStage stage(400, 240);
    ASSERT_NE(stage.view(), nullptr);
    battletest::UnitsShowcase show = battletest::UnitsShowcase::build();
    ASSERT_TRUE(show.scene) << "a showcase unit is missing";
    // 27 frames of 1/60 s: both pulses are near their strongest.
    stage.run(show.scene, 27);

    // What the picture should show, in numbers.
    EXPECT_EQ(show.burning->getColor().r, 255);
    EXPECT_LT(show.burning->getColor().b, 80);
    EXPECT_LT(show.frozen->getColor().r, 120);
    EXPECT_GT(show.frozen->getColor().b, 240);
    EXPECT_EQ(show.hurt->getColor(), Color3B::WHITE);
    ASSERT_TRUE(show.hurt->getHealthIndicator());
    EXPECT_TRUE(show.hurt->getHealthIndicator()->isVisible());
    EXPECT_NEAR(show.hurt->getHealthIndicator()->getForeground()->getScaleX(), 12, 1e-3);
    ASSERT_TRUE(show.tower->getHealthIndicator());
    EXPECT_FALSE(show.tower->getHealthIndicator()->isVisible());

    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "units"));
    show.clear();
}

// The same scene in a real window, as the game opens it (under CTest the offscreen video driver stands for
// the display): the window draws the frame of the reference. To look at it on a display, run e.g.
//   SDL_VIDEODRIVER=x11 KAV_SHOWCASE_WINDOW=units.png xvfb-run -a battle_tests --gtest_filter='*RealWindow*'
// and the frame the window shows is saved to that file as well.
TEST_F(UnitsShowcaseTest, ARealWindowDrawsTheReferenceFrame) {
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect(
        "Kavrinth units showcase",
        Rect(0, 0, battletest::UnitsShowcase::kWidth, battletest::UnitsShowcase::kHeight));
    ASSERT_TRUE(view) << "no window could be opened";
    view->retain();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(battletest::UnitsShowcase::kWidth, battletest::UnitsShowcase::kHeight,
                                  ResolutionPolicy::SHOW_ALL);
    battletest::UnitsShowcase show = battletest::UnitsShowcase::build();
    ASSERT_TRUE(show.scene);
    director->runWithScene(show.scene);
    for (int i = 0; i < 27; ++i)
        director->drawScene(1.0f / 60);
    EXPECT_TRUE(kavtest::matchesReference(view, "../battle/showcase", "units"));
    const char* capture = std::getenv("KAV_SHOWCASE_WINDOW");
    if (capture && *capture) {
        EXPECT_TRUE(view->saveFramePNG(capture)) << capture;
    }
    show.clear();
    director->purgeDirector();
    director->setOpenGLView(nullptr);
    view->end();
    view->release();
    Director::destroyInstance();
}
