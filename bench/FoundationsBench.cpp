// The framework's hot little helpers: listener lists, the counter cipher, macro expansion and the value
// texts read while screens and units are built.
#include <benchmark/benchmark.h>

#include "framework/foundations/Cipher.h"
#include "framework/foundations/Utilities.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/Observer.h"

// Set-up stays outside the timed loops, and results go to DoNotOptimize so that the compiler
// cannot drop the work being measured.
USING_NS_CC;

static void BM_ObserverNotify100(benchmark::State& state) {
    Observer<int> observer;
    int sum = 0;
    // The ids 0 to 99 are distinct, and each listener adds the notified value, so one notify(1)
    // over all 100 raises sum by 100.
    for (int id = 0; id < 100; ++id)
        observer.add(id, [&sum](int v) { sum += v; });
    for (auto _ : state)
        observer.notify(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ObserverNotify100);

static void BM_CipherRoundTrip(benchmark::State& state) {
    uint32_t value = 0;
    for (auto _ : state) {
        // The changing value gives each pass a different input; being unsigned, it wraps to 0
        // without undefined behaviour.
        CipherBlock block = encipherBlock(value++, 1);
        decipherBlock(block);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_CipherRoundTrip);

static void BM_ExpandMacros(benchmark::State& state) {
    // This value itself contains ##bench_name##, so the text refers to that macro both directly
    // and through bench_sound.
    xmlLoader::set_macro("bench_sound", "audio/sound_wav/##bench_name##");
    xmlLoader::set_macro("bench_name", "click");
    const std::string text = "sound:##bench_sound##,volume:0.5,image:##bench_name##.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(xmlLoader::expand_macros(text));
    // The macros outlive this function's locals, so they are erased for the benchmarks that run
    // later in the process.
    xmlLoader::erase_macro("bench_sound");
    xmlLoader::erase_macro("bench_name");
}
BENCHMARK(BM_ExpandMacros);

static void BM_StrToPoint(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(strToPoint("halftop:0x-40add:10..20x0"));
}
BENCHMARK(BM_StrToPoint);

static void BM_ParamCollectionRoundTrip(benchmark::State& state) {
    // The \x01 escape ends at the "s", which is no hex digit, leaving byte 1 between "gold" and
    // "silver".
    const std::string text = "event:level_end,level:12,mode:hard,stars:3,time:125.5,reward:gold\x01silver";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParamCollection(text).toString());
}
BENCHMARK(BM_ParamCollectionRoundTrip);
