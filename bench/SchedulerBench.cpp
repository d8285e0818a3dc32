// Cost of one scheduler frame with many callbacks registered.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Scheduler.h"

USING_NS_CC;

namespace {

constexpr int kCallbacks = 10000;

// Scheduler frames with kCallbacks callbacks on distinct targets, each registered by `add(scheduler,
// callback, target, index)`.
template <typename Add>
void runFrames(benchmark::State& state, Add add) {
    Scheduler scheduler;
    std::vector<int> targets(kCallbacks);
    float sink = 0;
    for (int i = 0; i < kCallbacks; ++i)
        add(
            scheduler, [&sink](float dt) { sink += dt; }, &targets[i], i);
    for (auto _ : state) {
        scheduler.update(1.0f / 60.0f);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["callbacks"] = kCallbacks;
}

// 10,000 per-frame updates in the three priority groups.
void BM_SchedulerFramePerFrameCallbacks(benchmark::State& state) {
    runFrames(state, [](Scheduler& scheduler, auto callback, int* target, int i) {
        scheduler.schedulePerFrame(callback, target, (i % 3) - 1, false);
    });
}
BENCHMARK(BM_SchedulerFramePerFrameCallbacks)->Unit(benchmark::kMicrosecond);

// 10,000 keyed timers firing every frame, as a swarm of per-node schedules would.
void BM_SchedulerFrameKeyedTimers(benchmark::State& state) {
    runFrames(state, [](Scheduler& scheduler, auto callback, int* target, int) {
        scheduler.schedule(callback, target, 0.0f, false, "step");
    });
}
BENCHMARK(BM_SchedulerFrameKeyedTimers)->Unit(benchmark::kMicrosecond);

// Scheduling and unscheduling churn: 1,000 one-shot timers made and retired each frame.
void BM_SchedulerFrameOneShotChurn(benchmark::State& state) {
    Scheduler scheduler;
    std::vector<int> targets(1000);
    for (auto _ : state) {
        for (auto& t : targets)
            scheduler.schedule([](float) {}, &t, 0.0f, 0, 0.0f, false, "once");
        scheduler.update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_SchedulerFrameOneShotChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
