// The shipped level 0 launched through its loading screen, drawn headless at half size: the screen hands
// the renderer every picture the battle draws while it shows, so that neither the battle's first frames
// nor its first tower wait for a picture to be handed over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/LevelLoadingScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/support/ImageTest.h"
#include "framework/documents/mlUserData.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"
#include "renderer/SDLRenderBackend.h"

using namespace cocos2d;

namespace {

class BattleFirstFrames : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        if (!kavtest::stagedArt()) GTEST_SKIP() << "the game's art is not staged";
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("firstframes", {.enter = true, .savesInside = true}));
        kavtest::linkStagedData(root);
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        captureLog();
        freshUserData();
        UserData::getInstance()->set<bool>("usetutorial", false);
        Language::getInstance()->setLanguage("en");
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
        Achievements::getInstance()->clear();
        Achievements::getInstance()->load();
        WaveGenerator::getInstance()->reset();
        TutorialManager::getInstance()->reset();
        battletest::registerGameTypes();
        mlTowersInfo::getInstance()->clear();
        mlTowersInfo::getInstance()->load();
        // Every sheet the title loads.
        kavtest::loadSheets({"title", "game", "gameother", "images", "splash", "tesla_lighting", "shop",
                             "towers", "units", "fx", "inv", "uniticons"});
        srand(7);
    }

    void TearDown() override {
        loading.reset();
        stage.reset();
        TutorialManager::getInstance()->reset();
        ImageManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        Achievements::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
        Language::getInstance()->onCreate();
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
    }

    SDLRenderBackend* launchLevelZero();

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<LevelLoadingScene> loading;

private:
    std::vector<std::string> _searchPaths;
};

}  // namespace

// Level 0's loading screen, shown until the map picture has come from the loader thread (short frames
// meanwhile, so that the screen still shows); the back end it draws with.
SDLRenderBackend* BattleFirstFrames::launchLevelZero() {
    stage = kavtest::halfSizeStage();
    if (!stage->view()) return nullptr;
    auto* backend = dynamic_cast<SDLRenderBackend*>(stage->view()->getBackend());
    if (!backend) return nullptr;
    mlUserData::current()->set<int>("level_loading_hint_index", 0);
    loading = ::create<LevelLoadingScene>(0, 0);
    if (!loading) return nullptr;
    stage->run(loading.get(), 1);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string map = "images/maps/map1.jpg";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cache->getTextureForKey(map) && std::chrono::steady_clock::now() < until) {
        stage->run(nullptr, 1, 0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!cache->getTextureForKey(map) || loading->isBattleStarted()) return nullptr;
    return backend;
}

TEST_F(BattleFirstFrames, NeitherTheFirstFramesNorTheFirstTowerHandAPictureToTheRenderer) {
    SDLRenderBackend* backend = launchLevelZero();
    ASSERT_NE(backend, nullptr) << "the loading screen did not get its map picture";

    // The rest of the screen's time, up to the frame that shows the battle.
    int64_t uploads = 0;
    for (int frame = 0; frame < 200 && !loading->isBattleStarted(); ++frame) {
        uploads = backend->drawUploads();
        stage->run(nullptr, 1, 0.1f);
    }
    ASSERT_TRUE(loading->isBattleStarted());
    GameLayer* layer = GameLayer::current;
    ASSERT_NE(layer, nullptr);
    const float frame = 1.0f / 30;
    kavtest::runFor(*stage, 0.5f, frame);
    EXPECT_EQ(backend->drawUploads(), uploads) << "in the battle's first frames";

    // The first tower, on the place tapped, as the build bar's choice makes it.
    layer->setInputAllowed(true);
    battletest::tapMap(layer, Vec2(470, 461));
    kavtest::runFor(*stage, 0.5f, frame);
    ASSERT_TRUE(layer->getSelectedTowerPlace());
    ASSERT_TRUE(layer->getBoard().buildTower("bolter"));
    kavtest::runFor(*stage, 1.5f, frame);
    EXPECT_EQ(backend->drawUploads(), uploads) << "up to the first tower's rise";
}

// A loading screen whose time passes in a frame or two (a machine that stalled) has had no time to ready
// its pictures a slice a frame: what is left is readied as the battle starts, not left half-made beside
// the picture's own pixels nor handed over by the battle's first draws.
TEST_F(BattleFirstFrames, ALoadingScreenCutShortLeavesNoPictureHalfReady) {
    SDLRenderBackend* backend = launchLevelZero();
    ASSERT_NE(backend, nullptr) << "the loading screen did not get its map picture";
    for (int frame = 0; frame < 10 && !loading->isBattleStarted(); ++frame)
        stage->run(nullptr, 1, 10.0f);
    ASSERT_TRUE(loading->isBattleStarted());
    const int64_t uploads = backend->drawUploads();
    kavtest::runFor(*stage, 0.5f, 1.0f / 30);
    EXPECT_EQ(backend->heldTwiceBytes(), 0) << "a picture's copy half-made and its own pixels both held";
    EXPECT_EQ(backend->drawUploads(), uploads) << "in the battle's first frames";
}
