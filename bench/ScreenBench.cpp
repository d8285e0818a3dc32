// Opening a battle: the shipped level 0 built from its files (the level file, the units and their
// descriptions, the screen's descriptions and the map image) into a battle scene and drawn once, as the
// loading scene hands over to it. The sheets are in, as the title leaves them. The baseline draws one
// frame of a battle already open, so the difference is the cost of opening it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/documents/mlUserData.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/foundations/Factory.h"
#include "framework/support/LogLines.h"
#include "shell/StartupRegistry.h"
#include "bench/support/BenchScreen.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BattleBenchScreen {
public:
    BattleBenchScreen() {
        // The keys the start-up registers: the battle's data names some of them (the skill buttons).
        registerStartupTypes(*Factory::getInstance());
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
        Achievements::getInstance()->clear();
        Achievements::getInstance()->load();
        kavbench::BenchScreen::loadSheets({"title", "game", "gameother", "images", "towers", "units", "fx"});
        srand(3);
    }

    ~BattleBenchScreen() {
        screen.closeView();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        Achievements::getInstance()->clear();
    }

    // The battle goes and the textures only it held with it, so the next open reads its map image again.
    static void closeBattle() {
        Director* director = Director::getInstance();
        director->replaceScene(Scene::create());
        director->drawScene(kFrame);
        director->getTextureCache()->removeUnusedTextures();
        if (GameLayer::current) std::abort();
    }

    // The battle of level 0 replaces whatever runs, and its first frame is drawn.
    static void openLevelZero() {
        IntrusivePtr<GameScene> scene = ::create<GameScene>(0, 0);
        if (!scene || !GameLayer::current) std::abort();
        Director* director = Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        director->drawScene(kFrame);
    }

    kavbench::BenchScreen screen{"battle-screen", false};
};

void BM_BattleOpenToFirstFrame(benchmark::State& state) {
    BattleBenchScreen screen;
    // The first open writes the "dat/" caches; the timed ones read them, as every launch after the first.
    BattleBenchScreen::openLevelZero();
    for (auto _ : state) {
        state.PauseTiming();
        BattleBenchScreen::closeBattle();
        state.ResumeTiming();
        BattleBenchScreen::openLevelZero();
    }
}
BENCHMARK(BM_BattleOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BattleFrameOfAnOpenBattle(benchmark::State& state) {
    BattleBenchScreen screen;
    BattleBenchScreen::openLevelZero();
    for (auto _ : state)
        Director::getInstance()->drawScene(kFrame);
}
BENCHMARK(BM_BattleFrameOfAnOpenBattle)->Unit(benchmark::kMillisecond);

}  // namespace
