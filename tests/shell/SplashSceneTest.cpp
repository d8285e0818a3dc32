/*
 * Runs the splash scene on pictures written by each test and checks page timing, the end of the
 * numbered series, the cases where no scene is made, scaling and an unreadable picture. The
 * pictures are written before the scene is created, since its page count is already fixed then.
 * The scene then runs in the director by frames of a fixed length, so real time plays no part. The
 * tests read its groups, its pages left and the number of finish calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocos2d.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/ProgramTest.h"
#include "shell/SplashScene.h"

using namespace cocos2d;

namespace {

class SplashSceneTest : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("splash", {.enter = true, .savesInside = true}));
        captureLog();
        showDesignView(DirectorUse::Fresh);
        // Frame and design size are equal, so one design unit is one pixel and the tests can state
        // plain positions, such as 683, 384 for the centre.
        director->getOpenGLView()->setFrameSize(1366, 768);
        director->getOpenGLView()->setDesignResolutionSize(1366, 768, ResolutionPolicy::SHOW_ALL);
    }

    void TearDown() override {
        director->purgeDirector();
        ProgramTest::TearDown();
    }

    void writePicture(int n, int width = 1366, int height = 768) const {
        // The last argument tells the pages apart: 60, 120 and 180 for pages 1 to 3. From page 5
        // on the cast would wrap, 300 becoming 44.
        ASSERT_TRUE(
            kavtest::writeSolidPng(root / "Resources" / "publisher" / ("splash" + std::to_string(n) + ".jpg"),
                                   width, height, static_cast<unsigned char>(60 * n)));
    }

    IntrusivePtr<SplashScene> makeSplash() {
        // Counts the calls rather than setting a flag, so a second finish would show.
        return create<SplashScene>("publisher", [this] { ++finished; });
    }

    // Runs the scene's frames until `seconds` have passed since it started.
    void runUntil(float seconds) {
        // The half frame absorbs rounding in the summed floats: 2.0 s is 60 frames, and a sum just
        // short of 2.0 adds no 61st. The time is counted from the start, not from the previous
        // call.
        while (elapsed + kFrame / 2 < seconds) {
            director->drawScene(kFrame);
            elapsed += kFrame;
        }
    }

    // The picture on screen: the sprite of the top group's page.
    Sprite* pictureOnScreen(const SplashScene& scene) const {
        if (scene.getGroups().empty() || scene.getGroups().back().empty()) return nullptr;
        // The last group is the top one and its last entry the page on show. A page without a
        // child gives null.
        const Layer* page = scene.getGroups().back().back();
        return page->getChildrenCount() ? dynamic_cast<Sprite*>(page->getChildren().at(0)) : nullptr;
    }

    int finished = 0;
    float elapsed = 0;
};

TEST_F(SplashSceneTest, TwoPagesOfFourSecondsThenTheFinish) {
    writePicture(1);
    writePicture(2);
    IntrusivePtr<SplashScene> splash = makeSplash();
    ASSERT_TRUE(splash);
    // The page on show counts as left until its time is over, so the number is still 2 during the
    // first page.
    EXPECT_EQ(splash->getPagesLeft(), 2u);
    director->runWithScene(splash);

    runUntil(2.0f);
    Sprite* first = pictureOnScreen(*splash);
    ASSERT_TRUE(first);
    EXPECT_EQ(splash->getGroups().size(), 2u);
    EXPECT_EQ(splash->getGroups().back().back()->getOpacity(), 255);

    runUntil(4.5f);
    EXPECT_EQ(splash->getPagesLeft(), 1u);
    Sprite* second = pictureOnScreen(*splash);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(finished, 0);

    // Two pages of four seconds end at 8 s, so the finish must fall between 7.8 and 8.3.
    runUntil(7.8f);
    EXPECT_EQ(finished, 0);
    runUntil(8.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(splash->getPagesLeft(), 0u);
    // Frames after the finish must not call it again.
    runUntil(10.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashSceneTest, SeriesEndsAtTheFirstMissingNumber) {
    writePicture(1);
    writePicture(3);
    IntrusivePtr<SplashScene> splash = makeSplash();
    ASSERT_TRUE(splash);
    // Picture 3 exists, but the count stops at the gap left by picture 2.
    EXPECT_EQ(splash->getPagesLeft(), 1u);
    director->runWithScene(splash);
    runUntil(4.3f);
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashSceneTest, NoFirstPageOrNoCallbackMakesNoScene) {
    writePicture(2);
    EXPECT_FALSE(makeSplash());
    // With picture 1 in place, the empty callback is the only reason left for getting no scene.
    writePicture(1);
    EXPECT_FALSE(create<SplashScene>("publisher", std::function<void()>()));
    EXPECT_FALSE(create<SplashScene>("elsewhere", [] {}));
}

TEST_F(SplashSceneTest, FourToThreePictureFillsTheWideScreensWidth) {
    writePicture(1, 1024, 768);
    IntrusivePtr<SplashScene> splash = makeSplash();
    ASSERT_TRUE(splash);
    director->runWithScene(splash);
    runUntil(0.5f);
    Sprite* picture = pictureOnScreen(*splash);
    ASSERT_TRUE(picture);
    const Size shown(picture->getContentSize().width * picture->getScaleX(),
                     picture->getContentSize().height * picture->getScaleY());
    // The scale is 1366 / 1024 = 1.334, which makes the height 768 * 1.334 = 1024.5. The centred
    // picture thus reaches about 128 units past the top and the bottom of the view.
    EXPECT_NEAR(shown.width, 1366.0f, 0.5f);
    EXPECT_NEAR(shown.height, 1024.5f, 0.5f);
    EXPECT_EQ(picture->getPosition(), Vec2(683, 384));
}

TEST_F(SplashSceneTest, UnreadablePictureStillTakesItsPage) {
    // The file exists, so it counts as a page, but it yields no sprite. The empty page still lasts
    // its four seconds.
    folder().writeFile("Resources/publisher/splash1.jpg", "not a picture");
    IntrusivePtr<SplashScene> splash = makeSplash();
    ASSERT_TRUE(splash);
    director->runWithScene(splash);
    runUntil(2.0f);
    ASSERT_EQ(splash->getGroups().size(), 2u);
    EXPECT_EQ(splash->getGroups().back().back()->getChildrenCount(), 0u);
    EXPECT_EQ(finished, 0);
    runUntil(4.3f);
    EXPECT_EQ(finished, 1);
}

}  // namespace
