// The shipped battle screens as a new player first sees them, drawn headless from the staged game data
// and compared with their reference pictures: the loading scene half way through its bar, and the first
// frame of level 0 with its map, the rubble on its blocked place, the tower places and the counters, and
// the first wave's icon of level 3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/BattleProgramTest.h"
#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/Decoration.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "engine/support/ImageTest.h"
#include "framework/documents/mlUserData.h"
#include "framework/resources/Language.h"
#include "framework/support/StagedGame.h"

using namespace cocos2d;

namespace {

class BattleScreenPicture : public battletest::BattleProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("screenpicture", {.enter = true, .savesInside = true}));
        keepSearchPaths();
        freshUserData();
        useLanguage("en");
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
        Achievements::getInstance()->clear();
        Achievements::getInstance()->load();
        WaveGenerator::getInstance()->reset();
        battletest::registerGameTypes();
        // Every sheet the title loads, as it has when a battle opens.
        kavtest::loadSheets({"title", "game", "gameother", "images", "towers", "units", "fx"});
        srand(7);
    }

    // The language's own folder in front of the staged data, as the start-up orders them.
    static void useLanguage(const std::string& code) { kavtest::useStagedLanguage(code); }
};

TEST_F(BattleScreenPicture, TheLoadingSceneHalfWayThroughItsBar) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        mlUserData::current()->set<int>("level_loading_hint_index", 0);
        kavtest::OffscreenStage stage(683, 384, 1366, 768);
        ASSERT_NE(stage.view(), nullptr);
        IntrusivePtr<LevelLoadingScene> scene = ::create<LevelLoadingScene>(0, 0);
        ASSERT_NE(scene, nullptr);
        // The first frame enters the scene; then 5.05 s of frames: the speaker has walked in, the bubble
        // faded in, the bar is half full.
        stage.run(scene, 102, 0.05f);
        ASSERT_NE(scene->getBar(), nullptr);
        EXPECT_NEAR(scene->getBar()->getPercentage(), 50.0f, 0.01f);
        EXPECT_FALSE(scene->isBattleStarted());
        Node* speaker = scene->getChildByName("ch_lampwright");
        ASSERT_NE(speaker, nullptr);
        EXPECT_TRUE(speaker->isVisible());
        EXPECT_EQ(speaker->getNumberOfRunningActions(), 0);
        EXPECT_NE(scene->getChildByName("cloud"), nullptr);
        const std::string name = std::string("loading_scene") + (std::string(language) == "en" ? "" : "_ru");
        EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", name));
    }
    useLanguage("en");
}

TEST_F(BattleScreenPicture, TheFirstFrameOfLevelZero) {
    kavtest::OffscreenStage stage(683, 384, 1366, 768);
    ASSERT_NE(stage.view(), nullptr);
    IntrusivePtr<GameScene> scene = ::create<GameScene>(0, 0);
    ASSERT_NE(scene, nullptr);
    stage.run(scene, 1);

    GameLayer* layer = GameLayer::current;
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getBackground(), nullptr);
    EXPECT_EQ(layer->getMapSize(), Size(1366, 768));
    int places = 0;
    for (Node* child : layer->getObjects()->getChildren())
        if (dynamic_cast<TowerPlace*>(child)) ++places;
    EXPECT_EQ(places, 4);
    EXPECT_NE(layer->getObjects()->getChildByName("boulder"), nullptr);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "level0_first_frame"));
}

TEST_F(BattleScreenPicture, ABushOfLevelOneTappedBareAndClearedForItsCoppers) {
    kavtest::OffscreenStage stage(683, 384, 1366, 768);
    ASSERT_NE(stage.view(), nullptr);
    // The bush alone: the level's hint on clearing props was read on an earlier visit.
    UserData::getInstance()->set<int>("tutorialt_clear", 2);
    IntrusivePtr<GameScene> scene = ::create<GameScene>(1, 0);
    ASSERT_NE(scene, nullptr);
    stage.run(scene, 1);
    Node* objects = GameLayer::current->getObjects();
    IntrusivePtr<Decoration> bush(dynamic_cast<Decoration*>(objects->getChildByName("thornbush")));
    ASSERT_NE(bush, nullptr);
    ASSERT_NE(objects->getChildByName("mossrock"), nullptr);
    ASSERT_NE(objects->getChildByName("windmill"), nullptr);
    const int gold = ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);

    auto tap = [&](int id) {
        const Vec2 at = objects->convertToWorldSpace(bush->getPosition() + Vec2(0, 20));
        IntrusivePtr<Touch> touch = ::make<Touch>();
        touch->setTouchInfo(id, at.x, at.y);
        EventTouch event;
        event.setTouches({touch.get()});
        event.setEventCode(EventTouch::EventCode::ENDED);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    };
    tap(1);
    tap(2);
    stage.run(nullptr, 30);
    EXPECT_EQ(bush->getTouches(), 1);
    EXPECT_EQ(bush->getParent(), objects);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "bush_tapped"));
    tap(3);
    stage.run(nullptr, 20);
    EXPECT_EQ(bush->getParent(), nullptr);
    EXPECT_EQ(ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney), gold + 15);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "bush_cleared"));
}

// Level 3's first wave icon as it draws, ring and arrow at the end of its swing, at the road's entrance
// on the left edge (every level's icons are measured against the HUD by ShippedWaveIcons).
TEST_F(BattleScreenPicture, TheFirstWaveIconOfLevelThree) {
    kavtest::OffscreenStage stage(683, 384, 1366, 768);
    ASSERT_NE(stage.view(), nullptr);
    // The level's word on its river comes up beside the icon: it has its own test (LevelStartWord).
    mlUserData::current()->set<bool>("usetutorial", false);
    IntrusivePtr<GameScene> scene = ::create<GameScene>(3, 0);
    ASSERT_NE(scene, nullptr);
    stage.run(scene, 1);
    GameLayer* layer = GameLayer::current;
    ASSERT_NE(layer, nullptr);
    auto shown = [layer] {
        for (const IntrusivePtr<WaveIcon>& icon : layer->getWaveIcons())
            if (icon->isVisible()) return true;
        return false;
    };
    for (int i = 0; i < 600 && !shown(); ++i)
        stage.run(nullptr, 1, 1.0f / 30);
    ASSERT_TRUE(shown());
    // Half a swing on: the arrow at its farthest.
    stage.run(nullptr, 15, 1.0f / 30);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "level3_wave_icon"));
}

}  // namespace
