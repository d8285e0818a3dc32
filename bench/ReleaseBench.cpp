// The game as the player meets it, each measured in a fresh process of its own (the game's singletons
// live until the process ends), started as the real program starts, on the staged data and an offscreen
// 1366 x 768 view with the software renderer:
//   BM_ColdStartToSplashFrame    the start-up until the splash's first frame is drawn;
//   BM_ColdStartToTitleBarGone   on until the title's loading bar is gone (every sheet of its list in);
//                                the splash's pages pass in long frames, the title's in frames of
//                                1/30 s drawn back to back, so showing times cost only their drawing;
//   BM_LevelLaunchToFirstFrame   from the map, a level's loading scene to the battle's first frame, its
//                                sheets and units read from their files; the loading screen's own showing
//                                time is passed in a few long frames (argument: level 0, then the largest);
//   BM_TwentyLaunches            twenty times: a level launched from the map, 30 s of battle frames, back
//                                to the map; counters: resident memory in the battle and the growth from
//                                the end of the 2nd to the end of the 20th return, in MB;
//   BM_BattleResidentMemory      the largest level launched from the map and played by the scripted
//                                player: the battle's peak and median resident memory, in MB.
// Times are wall-clock, taken inside the child process.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/AppDelegate.h"
#include "battle/player/ScriptedPlayer.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 30.0f;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs body in a child process and hands back the figures it wrote; empty when the child failed.
std::vector<double> inChild(const std::function<std::vector<double>()>& body) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::vector<double> figures = body();
        std::string text;
        for (double figure : figures)
            text += std::to_string(figure) + "\n";
        (void)!::write(ends[1], text.data(), text.size());
        // Past the figures nothing matters: the process ends without tearing the game down.
        ::_exit(figures.empty() ? 1 : 0);
    }
    ::close(ends[1]);
    std::vector<double> figures;
    if (FILE* in = ::fdopen(ends[0], "r")) {
        double figure = 0;
        while (std::fscanf(in, "%lf", &figure) == 1)
            figures.push_back(figure);
        std::fclose(in);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return figures;
}

// The program's folder as the real game has it: the staged data under "Resources/" (links), the saves in
// a folder of their own, nothing cached yet; removed when it goes.
class StartedProgram {
public:
    StartedProgram() {
        kavtest::silenceLog();
        if (!folder.ok()) std::abort();
        for (const fs::directory_entry& entry : fs::directory_iterator(KAV_RESOURCES_DIR))
            fs::create_symlink(entry.path(), folder.root() / "Resources" / entry.path().filename());
        FileUtils::getInstance()->purgeCachedEntries();
        GLViewImpl* view = GLViewImpl::createOffscreen("release", 1366, 768);
        if (!view) std::abort();
        Director::getInstance()->setOpenGLView(view);
    }

    // Until the start-up has run and its first frame is drawn.
    bool start() {
        app = std::make_unique<AppDelegate>();
        if (!app->applicationDidFinishLaunching()) return false;
        frame();
        return true;
    }

    void frame(float dt = kFrame) { Director::getInstance()->drawScene(dt); }

    // Frames until the condition holds; false after `frames` of them.
    bool framesUntil(const std::function<bool()>& condition, int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            frame(dt);
        }
        return condition();
    }

    static TitleLayer* title() {
        auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
        return scene ? dynamic_cast<TitleLayer*>(scene->getMainLayer().get()) : nullptr;
    }

    bool titleBarGone() {
        // The splash's pages pass in long frames: their showing time is the splash's, not work.
        return framesUntil([] { return title() != nullptr; }, 2000, 0.5f) &&
               framesUntil([] { return title()->getChildByTag(TitleLayer::kLoaderTag) != nullptr; }, 2000) &&
               framesUntil([] { return !title() || !title()->getChildByTag(TitleLayer::kLoaderTag); },
                           100000);
    }

    // Started, through the title, and on the world map the title pushes.
    bool onTheMap() {
        return start() && titleBarGone() &&
               framesUntil([] { return dynamic_cast<MapScene*>(Director::getInstance()->getRunningScene()); },
                           2000);
    }

    // From the map: the level's loading scene until the battle's first frame is drawn.
    bool launch(int level) {
        IntrusivePtr<LevelLoadingScene> loading = ::create<LevelLoadingScene>(level, 0);
        if (!loading) return false;
        Director::getInstance()->replaceScene(loading);
        // Long frames pass the loading screen's own showing time; the sheets load meanwhile.
        if (!framesUntil([] { return dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene()); },
                         100000, 1.0f))
            return false;
        frame();
        return GameLayer::current != nullptr;
    }

    void backToTheMap() {
        IntrusivePtr<MapScene> map = ::create<MapScene>();
        if (!map) std::abort();
        Director::getInstance()->replaceScene(map);
        for (int i = 0; i < 10; ++i)
            frame();
    }

    ~StartedProgram() { fs::remove_all(folder.root()); }

    kavtest::ProgramFolder folder{"release-bench", {.enter = true, .savesInside = true}};
    std::unique_ptr<AppDelegate> app;
};

// The largest level by its file: the one with the most to read and build.
int largestLevel() {
    int largest = 0;
    std::uintmax_t size = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(KAV_RESOURCES_DIR) / "ini/maps")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("map", 0) != 0 || entry.path().extension() != ".xml") continue;
        const std::string digits = name.substr(3, name.size() - 7);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (entry.file_size() > size) {
            size = entry.file_size();
            largest = std::stoi(digits);
        }
    }
    return largest;
}

void report(benchmark::State& state, const std::vector<double>& figures, size_t index) {
    if (figures.size() <= index) {
        state.SkipWithError("the child process failed");
        return;
    }
    state.SetIterationTime(figures[index]);
}

void BM_ColdStartToSplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        report(state, inChild([]() -> std::vector<double> {
                   const Clock::time_point start = Clock::now();
                   StartedProgram program;
                   if (!program.start()) return {};
                   return {secondsSince(start)};
               }),
               0);
    }
}
BENCHMARK(BM_ColdStartToSplashFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ColdStartToTitleBarGone(benchmark::State& state) {
    for (auto _ : state) {
        report(state, inChild([]() -> std::vector<double> {
                   const Clock::time_point start = Clock::now();
                   StartedProgram program;
                   if (!program.start() || !program.titleBarGone()) return {};
                   return {secondsSince(start)};
               }),
               0);
    }
}
BENCHMARK(BM_ColdStartToTitleBarGone)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LevelLaunchToFirstFrame(benchmark::State& state) {
    const int level = state.range(0) == 0 ? 0 : largestLevel();
    state.counters["level"] = level;
    for (auto _ : state) {
        report(state, inChild([level]() -> std::vector<double> {
                   StartedProgram program;
                   if (!program.onTheMap()) return {};
                   const Clock::time_point start = Clock::now();
                   if (!program.launch(level)) return {};
                   return {secondsSince(start)};
               }),
               0);
    }
}
BENCHMARK(BM_LevelLaunchToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_TwentyLaunches(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> figures = inChild([]() -> std::vector<double> {
            StartedProgram program;
            if (!program.onTheMap()) return {};
            const Clock::time_point start = Clock::now();
            double inBattle = 0, afterSecond = 0, afterLast = 0;
            for (int launch = 1; launch <= 20; ++launch) {
                if (!program.launch(0)) return {};
                for (int i = 0; i < 30 * 30; ++i)
                    program.frame();
                inBattle = std::max(inBattle, residentMegabytes());
                program.backToTheMap();
                if (launch == 2) afterSecond = residentMegabytes();
                afterLast = residentMegabytes();
            }
            return {secondsSince(start), inBattle, afterLast - afterSecond};
        });
        report(state, figures, 0);
        if (figures.size() == 3) {
            state.counters["battle_rss_mb"] = figures[1];
            state.counters["growth_2nd_to_20th_mb"] = figures[2];
        }
    }
}
BENCHMARK(BM_TwentyLaunches)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The resident memory of a battle on the largest level, played by the scripted player at the game's
// speed with every frame drawn until its result or four minutes of battle: its peak and its median over
// the battle, sampled every second, in MB (the waves of the largest level fill the field most).
void BM_BattleResidentMemory(benchmark::State& state) {
    const int level = largestLevel();
    state.counters["level"] = level;
    for (auto _ : state) {
        std::vector<double> figures = inChild([level]() -> std::vector<double> {
            StartedProgram program;
            if (!program.onTheMap()) return {};
            const Clock::time_point start = Clock::now();
            if (!program.launch(level)) return {};
            auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
            if (!scene) return {};
            playertest::ScriptedPlayer player;
            player.frameStep = [&program](float dt) { program.frame(dt); };
            std::vector<double> samples;
            player.setFrameObserver([&samples](int frame) {
                if (frame % 30 == 0) samples.push_back(residentMegabytes());
            });
            const playertest::PlayReport played =
                player.playRunning(scene, level, 0, playertest::Strategy::Build, 240);
            if (samples.empty()) return {};
            const double peak = *std::max_element(samples.begin(), samples.end());
            std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
            return {secondsSince(start), peak, samples[samples.size() / 2],
                    static_cast<double>(played.wavesReached)};
        });
        report(state, figures, 0);
        if (figures.size() == 4) {
            state.counters["battle_peak_mb"] = figures[1];
            state.counters["battle_median_mb"] = figures[2];
            state.counters["waves_reached"] = figures[3];
        }
    }
}
BENCHMARK(BM_BattleResidentMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
