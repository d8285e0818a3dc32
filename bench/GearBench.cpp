// The first step after loading 200 gears: every idle gear ends its one-second timer in it. The inventory
// saves once at the end of the step; the baseline steps each gear on its own, as a gear outside the
// inventory's step does, which writes the whole save at every end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/data/UserData.h"
#include "app/gear/GearItem.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/WallClock.h"
#include "cocos2d.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

constexpr int kGears = 200;
constexpr int64_t kLoadTime = 1'700'000'000;

// The stored text of 200 idle gears of the five kinds and ten levels.
std::string storedGears() {
    const char* names[] = {"power", "rate", "radius", "crit", "critvalue"};
    std::string data;
    for (int id = 1; id <= kGears; ++id) {
        GearItemPtr gear = make<GearItem>(id);
        gear->name = names[id % 5];
        gear->level = static_cast<unsigned int>(1 + id % 10);
        data += gear->toString() + "}";
    }
    return data;
}

// A program folder with the saves inside, a hand-set clock and a quiet log, all undone afterwards.
class GearBenchFolder {
public:
    GearBenchFolder() : data(storedGears()) {
        if (!_folder.ok()) std::abort();
        kavtest::silenceLog();
        mlUserData::unload();
        setWallClock([this] { return now; });
    }
    ~GearBenchFolder() {
        setWallClock({});
        UserData::getInstance()->clear();
        InventoryGear::getInstance()->reload();
        mlUserData::unload();
        kavtest::stopLog();
    }

    // The inventory as a start finds it: every gear idle, its timer started by the loading's step.
    void load() {
        now = kLoadTime;
        UserData::getInstance()->set("InventoryGear_data", data);
        UserData::getInstance()->set<int>("InventoryGear_lastid", kGears);
        InventoryGear::getInstance()->reload();
        now = kLoadTime + 1;
    }

    const std::string data;
    int64_t now = kLoadTime;

private:
    kavtest::ProgramFolder _folder{"gear-bench", {.enter = true, .savesInside = true}};
};

void BM_GearFirstStepAfterLoadingOneSave(benchmark::State& state) {
    GearBenchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.load();
        state.ResumeTiming();
        InventoryGear::getInstance()->update(1.0f);
    }
    if (InventoryGear::getInstance()->gears.front()->total != 0)
        state.SkipWithError("the timers did not end");
}
BENCHMARK(BM_GearFirstStepAfterLoadingOneSave)->Unit(benchmark::kMillisecond);

void BM_GearFirstStepAfterLoadingSavePerGear(benchmark::State& state) {
    GearBenchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.load();
        const std::vector<GearItemPtr> gears = InventoryGear::getInstance()->gears;
        state.ResumeTiming();
        for (const GearItemPtr& gear : gears)
            gear->update();
    }
    if (InventoryGear::getInstance()->gears.front()->total != 0)
        state.SkipWithError("the timers did not end");
}
BENCHMARK(BM_GearFirstStepAfterLoadingSavePerGear)->Unit(benchmark::kMillisecond);

}  // namespace
