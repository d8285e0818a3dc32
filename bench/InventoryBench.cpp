// The inventory screen with 100 gears (the base capacity: fifty stacks of two, fifty empty cells) from
// the game's own layout and sheets at 1366 x 768: opening it, the rebuild of grid and panel after one
// change of the inventory, and a frame while a gear is dragged, against the baseline of the same screen's
// frame with nothing dragged.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/WallClock.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/support/CampaignSetUp.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/LogLines.h"
#include "bench/support/BenchScreen.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InventoryBenchScreen {
public:
    InventoryBenchScreen() {
        setWallClock([] { return 1'700'000'000; });
        campaigntest::registerInventoryKinds();
        campaigntest::reloadGearTables();
        InventoryGear* inventory = InventoryGear::getInstance();
        const char* names[] = {"power", "rate", "radius", "crit", "critvalue"};
        for (int i = 0; i < 100; ++i)
            inventory->addGear(names[i % 5], static_cast<unsigned int>(1 + (i / 10) % 10));
    }

    ~InventoryBenchScreen() {
        scene.reset();
        layer.reset();
        screen.closeView();
        setWallClock({});
        UserData::getInstance()->clear();
        InventoryGear::getInstance()->reload();
    }

    void show() {
        layer = create<InventoryLayer>(InventoryLayer::kLayoutPath);
        if (!layer) std::abort();
        scene = create<SmartScene>(IntrusivePtr<Layer>(layer));
        Director::getInstance()->runWithScene(scene);
        frames(30);
    }

    static void frames(int count) { kavbench::BenchScreen::frames(count); }

    // A press on the first stack and a move sideways, where the grid cannot scroll: the gear is lifted.
    Vec2 startDrag() {
        mlMenuItem* first = layer->getGearList()->getItems().front();
        const Vec2 from = first->getParent()->convertToWorldSpace(first->getPosition());
        InputInjection::touchBegan(1, from);
        InputInjection::touchMoved(1, from + Vec2(30, 0));
        InputInjection::touchMoved(1, from + Vec2(40, 0));
        if (!layer->getGearList()->isDragging()) std::abort();
        return from + Vec2(40, 0);
    }

    kavbench::BenchScreen screen{"inventory", true};
    IntrusivePtr<InventoryLayer> layer;
    IntrusivePtr<SmartScene> scene;
};

void BM_InventoryOpen(benchmark::State& state) {
    InventoryBenchScreen screen;
    for (auto _ : state) {
        IntrusivePtr<InventoryLayer> layer = create<InventoryLayer>(InventoryLayer::kLayoutPath);
        if (!layer) std::abort();
        benchmark::DoNotOptimize(layer.get());
    }
}
BENCHMARK(BM_InventoryOpen)->Unit(benchmark::kMillisecond);

void BM_InventoryRebuildAfterOneChange(benchmark::State& state) {
    InventoryBenchScreen screen;
    screen.show();
    for (auto _ : state)
        InventoryGear::getInstance()->changedListeners.notify();
    if (screen.layer->getGearList()->getItems().size() != 100) std::abort();
}
BENCHMARK(BM_InventoryRebuildAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_InventoryFrame(benchmark::State& state) {
    InventoryBenchScreen screen;
    screen.show();
    for (auto _ : state)
        Director::getInstance()->drawScene(kFrame);
}
BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMillisecond);

void BM_InventoryFrameWhileDragging(benchmark::State& state) {
    InventoryBenchScreen screen;
    screen.show();
    Vec2 at = screen.startDrag();
    float step = 1;
    for (auto _ : state) {
        at.x += step;
        step = -step;
        InputInjection::touchMoved(1, at);
        Director::getInstance()->drawScene(kFrame);
    }
    InputInjection::touchCancelled(1, at);
}
BENCHMARK(BM_InventoryFrameWhileDragging)->Unit(benchmark::kMillisecond);

}  // namespace
