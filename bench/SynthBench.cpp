// Render cost of the sound content: every build renders all of it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "synth/Pattern.h"
#include "synth/Recipe.h"

using namespace kav::synth;

namespace {

// Reads the whole file in one go. A path that cannot be opened gives an empty string and no error
// here, so the parser called on the result is the one to meet it.
std::string soundSource(const std::string& relative) {
    std::ifstream file(std::string(KAV_SOUND_SOURCES) + "/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reading and parsing happen once, before the loop, so only the rendering is timed.
void renderEffect(benchmark::State& state, const std::string& name) {
    std::string error;
    auto recipe = parseRecipe(soundSource("effects/" + name + ".sfx"), name, error);
    if (!recipe) {
        // Returning before the loop keeps a null recipe from being dereferenced; the parser's
        // message becomes the benchmark's error.
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(renderRecipe(*recipe));
    // Samples per render times iterations, so the items per second reported are samples per
    // second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * recipeSampleCount(*recipe)));
}

// Same shape as renderEffect, with one pass of the music loop as the unit of work.
void renderMusic(benchmark::State& state, const std::string& name) {
    std::string error;
    auto pattern = parsePattern(soundSource("music/" + name + ".mus"), name, error);
    if (!pattern) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(renderLoop(*pattern));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * loopSampleCount(*pattern)));
}

}  // namespace

// The second argument only labels the case in the report; the third is the file name without its
// extension.
BENCHMARK_CAPTURE(renderEffect, ui_click, std::string("ui_click"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderEffect, hearth_bell, std::string("hearth_bell"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderEffect, cart_creak, std::string("cart_creak"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderMusic, music_map, std::string("music_map"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderMusic, music_battle1, std::string("music_battle1"))->Unit(benchmark::kMillisecond);
