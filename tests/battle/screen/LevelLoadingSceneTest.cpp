// The loading scene: its bar and the frame the battle starts in, the battle's map picture decoded while
// it shows, the hint of each launch, the creeps it counts for the battle, the sheets it asks for and the
// sprite-frame scopes it leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "ScreenFixture.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "framework/documents/mlUserData.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

// Each test drives a loading scene by hand on the fresh folder, player data and director that
// ScreenTest sets up. Most call update() themselves without putting the scene on the director, so
// the scene's time is exactly the sum of the steps they pass.
class LoadingScene : public ScreenTest {
protected:
    // The hint index has to be stored before the scene is created, because creation picks the hint
    // from it and leaves it one higher. Writing it on each launch keeps an earlier launch in the
    // same test from shifting the hint.
    static IntrusivePtr<LevelLoadingScene> launch(int level, int mode, int hintIndex = 0) {
        mlUserData::current()->set<int>("level_loading_hint_index", hintIndex);
        return ::create<LevelLoadingScene>(level, mode);
    }
};

TEST_F(LoadingScene, TheBarIsHalfFullAtHalfTime) {
    IntrusivePtr<LevelLoadingScene> scene = launch(0, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getBar(), nullptr);
    EXPECT_EQ(scene->getBar()->getPercentage(), 0.0f);
    // 101 frames of 0.05 s make 5.05 s, half of the 10.1 s the loading takes. The tolerance below
    // covers the rounding of adding up floats.
    for (int frame = 0; frame < 101; ++frame)
        scene->update(0.05f);
    EXPECT_NEAR(scene->getBar()->getPercentage(), 50.0f, 0.01f);
    EXPECT_FALSE(scene->isBattleStarted());
}

TEST_F(LoadingScene, TheBattleStartsInTheFirstFrameThatReachesTheEnd) {
    // 10.1 s is a whole number of frames at 30 fps (303) but falls between two at 144 fps (1454.4,
    // so frame 1455), which covers both ways of reaching the end.
    for (float fps : {30.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        IntrusivePtr<LevelLoadingScene> scene = launch(0, 0);
        ASSERT_NE(scene, nullptr);
        const float dt = 1.0f / fps;
        // The small subtraction keeps a product that rounds to just above a whole number, such as
        // 303, from being pushed up to the next frame.
        const int last = static_cast<int>(std::ceil(10.1 * fps - 1e-3));
        // Stops one frame short: 302 frames at 30 fps are about 10.07 s, so the bar must still be
        // below full and no battle layer may exist.
        for (int frame = 1; frame < last; ++frame)
            scene->update(dt);
        EXPECT_FALSE(scene->isBattleStarted());
        EXPECT_EQ(GameLayer::current, nullptr);
        EXPECT_LT(scene->getBar()->getPercentage(), 100.0f);
        scene->update(dt);
        EXPECT_TRUE(scene->isBattleStarted()) << "frame " << last;
        EXPECT_FLOAT_EQ(scene->getBar()->getPercentage(), 100.0f);
        // The battle's layer got the creeps the loading counted.
        ASSERT_NE(GameLayer::current, nullptr);
        // The same three runners that the creep count test expects for level 0 in mode 0.
        EXPECT_EQ(GameLayer::current->getCreepTotal(), 3);
        EXPECT_EQ(GameLayer::current->getBoard().getLevelIndex(), 0);
        // The battle goes before the next launch.
        director->replaceScene(Scene::create());
        EXPECT_EQ(GameLayer::current, nullptr);
    }
}

// The frame that builds the battle decodes no picture: the map's was decoded off the main thread while the
// loading screen showed, and the battle shows the cache's copy.
TEST_F(LoadingScene, TheBattlesMapPictureIsDecodedWhileTheScreenShows) {
    TextureCache* cache = director->getTextureCache();
    const std::string map = "images/maps/map1.jpg";
    // The picture must not be cached beforehand, or the loop below would end at once and prove
    // nothing about the loading screen.
    ASSERT_EQ(cache->getTextureForKey(map), nullptr);
    IntrusivePtr<LevelLoadingScene> scene = launch(0, 0);
    ASSERT_NE(scene, nullptr);
    director->replaceScene(scene);
    // Short frames, so the screen goes on showing while real time passes for the loader thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each pass sleeps at least 2 ms but advances the scene by only 1 ms. The 20 s limit therefore
    // allows at most 10,000 frames, or 10 s of scene time, which is still short of the 10.1 s that
    // would start the battle.
    while (!cache->getTextureForKey(map) && std::chrono::steady_clock::now() < until) {
        director->drawScene(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Texture2D* decoded = cache->getTextureForKey(map);
    ASSERT_NE(decoded, nullptr) << "the map picture was not decoded in 20 s of the loading screen";
    EXPECT_FALSE(scene->isBattleStarted());
    // One step of the whole duration ends the loading, however much scene time the loop used.
    scene->update(static_cast<float>(LevelLoadingScene::kDuration));
    ASSERT_TRUE(scene->isBattleStarted());
    // The same pointer as before the battle was built shows that the cached texture was kept and
    // not replaced by a second decoding.
    EXPECT_EQ(cache->getTextureForKey(map), decoded);
    director->replaceScene(Scene::create());
}

TEST_F(LoadingScene, EachLaunchShowsTheNextHintAndItsCharacter) {
    struct Case {
        int launch;
        std::string text;
        std::string character;
    };
    // Indexes 0 to 4 give the five hints in order and later ones wrap round: 7 % 5 = 2, so launch
    // 7 shows hint_c again. An empty character means that neither picture may be visible.
    const Case cases[] = {
        {0, "hint_a", "ch_first"}, {1, "hint_b", ""}, {2, "hint_c", "ch_third"},
        {3, "hint_d", ""},         {4, "hint_e", ""}, {7, "hint_c", "ch_third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch);
        IntrusivePtr<LevelLoadingScene> scene = launch(0, 0, c.launch);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(screentest::textOf(scene->getChildByName("cloud")->getChildByName("advice")), c.text);
        for (const char* name : {"ch_first", "ch_third"})
            EXPECT_EQ(scene->getChildByName(name)->isVisible(), c.character == name) << name;
        // The stored index goes up by one without being wrapped: after launch 7 it is 8, not 3.
        EXPECT_EQ(mlUserData::current()->get<int>("level_loading_hint_index", 0), c.launch + 1);
    }
}

TEST_F(LoadingScene, AHintOfItsOwnNumberWinsOverTheCount) {
    std::string description = folder().readFile("Resources/ini/levelloadingscene.xml");
    // Adds a hint numbered 7 and leaves the rest of the description as it is. Without it launch 7
    // would wrap to hint_c, as the test above shows. The edit has to be written before the launch,
    // which reads the file.
    description.replace(description.find("<advice4"), 0, "<advice7 value=\"hint_seven\"/>");
    writeResource("ini/levelloadingscene.xml", description);
    IntrusivePtr<LevelLoadingScene> scene = launch(0, 0, 7);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(screentest::textOf(scene->getChildByName("cloud")->getChildByName("advice")), "hint_seven");
}

TEST_F(LoadingScene, WithoutTheCloudOrItsLabelNoHintIsShown) {
    // First no cloud at all, then a cloud with no label inside. The scene must still be created in
    // both cases.
    for (const std::string& cloud : {std::string(), std::string("<node type=\"node\" name=\"cloud\"/>")}) {
        writeResource("ini/levelloadingscene.xml",
                      "<node><paramcollection><hintmax value=\"5\"/><advice0 value=\"hint_a\"/>"
                      "</paramcollection><children>" +
                          cloud + "</children></node>");
        IntrusivePtr<LevelLoadingScene> scene = launch(0, 0);
        ASSERT_NE(scene, nullptr);
        // getChildByName looks at direct children only, so this checks that no label was put on
        // the scene itself in place of the cloud's.
        EXPECT_EQ(scene->getChildByName("advice"), nullptr);
    }
}

TEST_F(LoadingScene, CountsTheCreepsOfTheModesWaves) {
    struct Case {
        int level;
        int mode;
        std::map<std::string, int> counts;
    };
    const Case cases[] = {
        // A template wave of 3 counts 27; the hive's generator adds its four; a listed wave its units.
        {1, 0, {{"flyer", 2}, {"hive", 1}, {"runner", 30}}},
        {1, 1, {{"runner", 2}}},
        {1, 2, {}},
        // No such map file.
        {99, 0, {}},
        // map0_d.xml wins over map0.xml.
        {0, 0, {{"runner", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " mode " + std::to_string(c.mode));
        IntrusivePtr<LevelLoadingScene> scene = launch(c.level, c.mode);
        ASSERT_NE(scene, nullptr);
        // Whole maps are compared, so an unexpected creep name fails as surely as a wrong count,
        // and a missing map file has to give an empty map rather than no scene.
        EXPECT_EQ(scene->getUnitCounts(), c.counts);
    }
}

TEST_F(LoadingScene, AsksForTheCommonSheetsAndThoseOfTheLevelsEnemiesOnly) {
    IntrusivePtr<LevelLoadingScene> scene = launch(1, 0);
    ASSERT_NE(scene, nullptr);
    const LevelLoadingScene::Sheets expected = {{"images/common.plist", "common"},
                                                {"images/runner.plist", "runner"}};
    // Level 1 in this mode also counts flyers and a hive, yet only the runner's sheet is expected
    // beside the common one. An extra request fails the comparison too.
    EXPECT_EQ(scene->getRequestedSheets(), expected);
    EXPECT_NE(scene->getChildByTag(999), nullptr);
    EXPECT_FALSE(scene->getChildByTag(999)->isVisible());
}

TEST_F(LoadingScene, CountsTheLaunchAndLeavesAtMostOneLevelScope) {
    for (int launchNumber = 1; launchNumber <= 3; ++launchNumber) {
        IntrusivePtr<LevelLoadingScene> scene = launch(0, 1);
        ASSERT_NE(scene, nullptr);
        // Two scopes leave room for one level's beside the base. A launch that kept its
        // predecessor's scope would exceed this within the three rounds.
        EXPECT_LE(ImageManager::getInstance()->scopes().size(), 2u);
    }
    // The call adds a replay itself and returns the new total: three launches on fresh player data
    // plus this one make 4.
    EXPECT_EQ(mlUserData::current()->addLevelReplay(0, 1), 4);
}

}  // namespace
