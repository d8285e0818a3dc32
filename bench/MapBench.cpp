// The world map from the game's own description, picture and sheets at 1366 x 768, all 31 locations and
// the bonus level with their flags and roads: building the map scene, a frame of the still map as the
// baseline, a frame while a finger pans it, and a frame after each wheel notch of zooming in and out.
// The still map drawn whole every frame is the baseline of the still map drawn again only where its
// draws changed (the current flag's glow pulses).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "cocos2d.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/LogLines.h"
#include "renderer/SDLRenderBackend.h"
#include "bench/support/BenchScreen.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MapBenchScreen {
public:
    MapBenchScreen() {
        kavbench::BenchScreen::loadSheets({"images", "inv", "shop"});
        LevelParams::getInstance()->clear();
        LevelParams::getInstance()->load();
        // Halfway through the campaign: flags of every kind and roads walked and not yet walked.
        UserData* data = UserData::getInstance();
        for (int level = 0; level < 15; ++level) {
            data->setLevelComplete(level);
            data->setLevelStars(level, 0, 3);
        }
    }

    ~MapBenchScreen() {
        scene.reset();
        screen.closeView();
        UserData::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths({"Resources/"});
    }

    MapLayer* show() {
        scene = create<MapScene>();
        if (!scene) std::abort();
        Director::getInstance()->runWithScene(scene);
        frames(300);  // the appearances and the dotting of the new road are over
        auto* map = dynamic_cast<MapLayer*>(scene->getMainLayer().get());
        if (!map || map->getFlagsMenu()->getItems().size() != 32) std::abort();
        return map;
    }

    static void frames(int count) { kavbench::BenchScreen::frames(count); }

    kavbench::BenchScreen screen{"map", false};
    IntrusivePtr<MapScene> scene;
};

void BM_MapSceneBuild(benchmark::State& state) {
    MapBenchScreen screen;
    for (auto _ : state) {
        IntrusivePtr<MapScene> scene = create<MapScene>();
        if (!scene) std::abort();
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_MapSceneBuild)->Unit(benchmark::kMillisecond);

void BM_MapFrameStill(benchmark::State& state) {
    MapBenchScreen screen;
    screen.show();
    for (auto _ : state)
        Director::getInstance()->drawScene(kFrame);
}
BENCHMARK(BM_MapFrameStill)->Unit(benchmark::kMillisecond);

void BM_MapFrameStillDrawnWhole(benchmark::State& state) {
    MapBenchScreen screen;
    screen.show();
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    SDLRenderBackend* backend = view ? view->getBackend() : nullptr;
    if (!backend) std::abort();
    backend->setRedrawChangedOnly(false);
    for (auto _ : state)
        Director::getInstance()->drawScene(kFrame);
    backend->setRedrawChangedOnly(true);
}
BENCHMARK(BM_MapFrameStillDrawnWhole)->Unit(benchmark::kMillisecond);

// A finger held on an empty spot of the map, moved back and forth 200 points a sweep.
void BM_MapFramePanning(benchmark::State& state) {
    MapBenchScreen screen;
    screen.show();
    Vec2 at(500, 450);
    InputInjection::touchBegan(1, at);
    float step = 20;
    int moves = 0;
    for (auto _ : state) {
        if (++moves % 10 == 0) step = -step;
        at.x += step;
        InputInjection::touchMoved(1, at);
        Director::getInstance()->drawScene(kFrame);
    }
    InputInjection::touchEnded(1, at);
}
BENCHMARK(BM_MapFramePanning)->Unit(benchmark::kMillisecond);

// One wheel notch a frame, ten in, ten out, about the middle of the screen.
void BM_MapFrameWheelZooming(benchmark::State& state) {
    MapBenchScreen screen;
    screen.show();
    int notches = 0;
    for (auto _ : state) {
        const float direction = (notches++ / 10) % 2 == 0 ? -1.0f : 1.0f;
        InputInjection::mouseScroll(Vec2(683, 384), 0, direction);
        Director::getInstance()->drawScene(kFrame);
    }
}
BENCHMARK(BM_MapFrameWheelZooming)->Unit(benchmark::kMillisecond);

}  // namespace
