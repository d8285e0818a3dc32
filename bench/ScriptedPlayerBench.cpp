// The time to play one level to its end: the first level by the scripted player's fixed strategy from a
// fresh save, headless without drawing. The baseline plays the same level without building (the waves
// walk through to the defeat), so the difference is what the towers, their menus and their shots cost.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/player/ScriptedPlayer.h"
#include "cocos2d.h"
#include "framework/support/DesignScreen.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

void playLevel(benchmark::State& state, playertest::Strategy strategy) {
    const int level = static_cast<int>(state.range(0));
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    kavtest::showDesignView(Director::getInstance(), 1366, 768);
    double played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kavtest::ProgramFolder folder("player-bench", {.enter = true, .savesInside = true});
        playertest::prepareNewPlayer(KAV_RESOURCES_DIR, level);
        state.ResumeTiming();
        const playertest::PlayReport report = playertest::ScriptedPlayer().play(level, 0, strategy, 1);
        played += report.seconds;
        benchmark::DoNotOptimize(report.lives);
    }
    state.counters["battle_seconds"] = benchmark::Counter(played, benchmark::Counter::kAvgIterations);
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    FileUtils::getInstance()->purgeCachedEntries();
}

void BM_PlayLevel_Baseline_BuildsNothing(benchmark::State& state) {
    playLevel(state, playertest::Strategy::Idle);
}

void BM_PlayLevel_ScriptedPlayer(benchmark::State& state) {
    playLevel(state, playertest::Strategy::Build);
}

}  // namespace

BENCHMARK(BM_PlayLevel_Baseline_BuildsNothing)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLevel_ScriptedPlayer)->Arg(0)->Unit(benchmark::kMillisecond);
