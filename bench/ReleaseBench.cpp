// The game as the player meets it. The start-up and the memory come from the real program started
// anew (exec, in a fresh copy of its folder: nothing cached, a fresh save), offscreen and in a window
// (argument 0 and 1; the window only where an X display is there), timed from before the start by the
// milestones the program tells (shell/Milestones.h):
//   BM_StartToFirstPresent       the start until the splash's first frame is presented;
//   BM_StartToTitleLoaded        the start until the title's loading bar is gone, the splash's and the
//                                title's own showing times included (what the player waits); counters:
//                                the title's loading from its bar up to its bar gone (every sheet of
//                                its list in), the resident memory there and on the world map's first
//                                frame, in MB;
//   BM_BattleResidentMemory      the largest level launched from the map and played by the scripted
//                                player to its result in the real start-up, window and renderer
//                                (bench/played): the battle's peak and median resident memory, the
//                                map's before it, and the renderer's copies of the pictures on both
//                                (those held twice apart), in MB;
//   BM_StillMapOverPausedBattle  a new player's still screens in the same start-up (bench/played, its
//                                frames kept to the main loop's rhythm): the world map left alone, then
//                                the first battle with its pause open, each measured over 10 s after 3 s
//                                left alone; counters: the processor time of the whole process over each,
//                                in percent of one core, and their ratio.
//   BM_BattleFramesFromPlay      level 0 as a player starts it in the real start-up (bench/played,
//                                offscreen, or in a window: second argument 0 and 1): the map's flag, the
//                                launch dialog's Play, the loading screen at the main loop's rhythm, then
//                                30 s of battle with a build of each tower kind, on a quiet machine (first
//                                argument 0) and with all its processors but one kept busy by other
//                                processes (1); counters: the battle's first frame and
//                                the longest frame after it, in 16.7 ms frame budgets (the worst run's),
//                                and the wall-clock time from Play to the battle's first frame; the main
//                                thread's processor time in that longest frame and the most in any frame;
//                                the textures handed to the renderer by a draw in the battle's first
//                                frame and after it (the most of any run);
// The level figures run the game's code in a fresh process of the benchmark itself, on the staged data
// and an offscreen 1366 x 768 view with the software renderer:
//   BM_LevelLaunchToFirstFrame   from the map, a level's loading scene to the battle's first frame, its
//                                sheets and units read from their files; the loading screen's own showing
//                                time is passed in a few long frames (argument: level 0, then the largest);
//   BM_TwentyLaunches            twenty times: a level launched from the map, 30 s of battle frames, back
//                                to the map; counters: resident memory in the battle and the growth from
//                                the end of the 2nd to the end of the 20th return, in MB.
// With KAV_BENCH_SMOKE=1 each runs once and short (a battle of 20 s, three launches): only to show that
// every one runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/screen/GameLayer.h"
#include "bench/support/BusyCores.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/ResidentMemory.h"
#include "shell/AppDelegate.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif
#ifndef KAV_GAME_EXECUTABLE
#define KAV_GAME_EXECUTABLE "game/kavrinth"
#endif
#ifndef KAV_PLAYED_EXECUTABLE
#define KAV_PLAYED_EXECUTABLE "bench/kavrinth_played"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 30.0f;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool smoke() {
    const char* value = std::getenv("KAV_BENCH_SMOKE");
    return value && std::string(value) == "1";
}
const bool kSmoke = smoke();

double steadySeconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The variables of this process without those a started program is given anew.
std::vector<std::string> inheritedEnvironment() {
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name.rfind("SDL_", 0) == 0 || name.rfind("KAV_", 0) == 0 || name == "DISPLAY" ||
            name == "WAYLAND_DISPLAY" || name == "XDG_DATA_HOME")
            continue;
        out.push_back(text);
    }
    return out;
}

// Starts `program` with `arguments` and the environment, its output in the files given, and waits for it
// to end; false when it could not start, failed, or ran past `limit` seconds (then it is killed).
bool runToEnd(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, const fs::path& output, double limit) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (output.string() + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (output.string() + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int started = ::posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return false;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs body in a fresh process of this benchmark executable (exec, not fork: no thread or cache of an
// earlier benchmark comes along) chosen by `filter`, and hands back the figures it wrote; empty when it
// failed. In that process body runs itself.
std::vector<double> inFreshProcess(const std::string& filter,
                                   const std::function<std::vector<double>()>& body) {
    if (const char* out = std::getenv("KAV_RELEASE_FIGURES")) {
        std::vector<double> figures = body();
        if (FILE* file = std::fopen(out, "w")) {
            for (double figure : figures)
                std::fprintf(file, "%.9g\n", figure);
            std::fclose(file);
        }
        // Past the figures nothing matters: the process ends without tearing the game down.
        std::_Exit(figures.empty() ? 1 : 0);
    }
    char pattern[] = "/tmp/kav-release-figures-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) return {};
    ::close(fd);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string("KAV_RELEASE_FIGURES=") + pattern);
    std::vector<double> figures;
    if (runToEnd(platform::executablePath(), {"--benchmark_filter=" + filter}, environment, pattern, 3600)) {
        std::ifstream in(pattern);
        for (double figure = 0; in >> figure;)
            figures.push_back(figure);
    }
    for (const char* end : {"", ".out", ".err"})
        std::remove((std::string(pattern) + end).c_str());
    return figures;
}

// A display for the window figures: DISPLAY names one whose socket is there.
bool displayThere() {
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':') return false;
    const std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    return fs::exists("/tmp/.X11-unix/X" + number);
}

// The real program in a fresh copy of its folder: the executable linked in beside the staged data, a
// save folder of its own; removed when it goes.
class ProgramCopy {
public:
    ProgramCopy() {
        char pattern[] = "/tmp/kav-release-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        root = pattern;
        std::error_code error;
        fs::create_symlink(fs::absolute(KAV_RESOURCES_DIR), root / "Resources", error);
        fs::create_directories(root / "home");
        for (const char* program : {KAV_GAME_EXECUTABLE, KAV_PLAYED_EXECUTABLE}) {
            const fs::path to = root / fs::path(program).filename();
            fs::create_hard_link(program, to, error);
            if (error) fs::copy_file(program, to, error);
        }
    }
    ~ProgramCopy() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // Starts the copy of `program` offscreen or in a window of the display, with the variables given,
    // until it ends; false when it failed or ran past `limit` seconds.
    bool run(const char* program, bool window, const std::vector<std::string>& variables,
             const std::vector<std::string>& arguments, double limit) const {
        if (root.empty()) return false;
        std::vector<std::string> environment = inheritedEnvironment();
        environment.push_back("XDG_DATA_HOME=" + (root / "home").string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        if (window) {
            environment.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
        } else {
            for (const char* offscreen : {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"})
                environment.emplace_back(offscreen);
        }
        environment.insert(environment.end(), variables.begin(), variables.end());
        return runToEnd((root / fs::path(program).filename()).string(), arguments, environment, root / "run",
                        limit);
    }

    // The program's standard output of its last run.
    std::string output() const {
        std::ifstream in(root / "run.out");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path root;
};

struct Told {
    double seconds = -1;  // steady clock
    double megabytes = 0;
};

// The real game started until it has told `exitAfter`: its milestones by name.
std::map<std::string, Told> startTheGame(bool window, const std::string& exitAfter, double& startedAt) {
    ProgramCopy copy;
    const fs::path file = copy.root / "milestones.txt";
    startedAt = steadySeconds();
    std::map<std::string, Told> told;
    if (!copy.run(KAV_GAME_EXECUTABLE, window,
                  {"KAV_MILESTONES=" + file.string(), "KAV_EXIT_AFTER=" + exitAfter}, {}, 300))
        return told;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        Told t;
        if (words >> name >> t.seconds >> t.megabytes) told[name] = t;
    }
    return told;
}

// False, with the benchmark skipped in one line, for the window where no display is there.
bool screenThere(benchmark::State& state) {
    if (state.range(0) == 0 || displayThere()) return true;
    state.SkipWithError("no X display (DISPLAY): the window figures are skipped");
    return false;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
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

int iterations(int wanted) {
    return kSmoke ? 1 : wanted;
}

void BM_StartToFirstPresent(benchmark::State& state) {
    if (!screenThere(state)) return;
    for (auto _ : state) {
        double startedAt = 0;
        std::map<std::string, Told> told = startTheGame(state.range(0) == 1, "present", startedAt);
        if (!told.count("present")) {
            state.SkipWithError("the game told no first present");
            break;
        }
        state.SetIterationTime(told["present"].seconds - startedAt);
    }
}
BENCHMARK(BM_StartToFirstPresent)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(iterations(5))
    ->Unit(benchmark::kMillisecond);

void BM_StartToTitleLoaded(benchmark::State& state) {
    if (!screenThere(state)) return;
    std::vector<double> loading, titleMemory, mapMemory;
    for (auto _ : state) {
        double startedAt = 0;
        std::map<std::string, Told> told = startTheGame(state.range(0) == 1, "map", startedAt);
        if (!told.count("map")) {
            state.SkipWithError("the game never told the world map");
            break;
        }
        state.SetIterationTime(told["loaded"].seconds - startedAt);
        loading.push_back(told["loaded"].seconds - told["bar"].seconds);
        titleMemory.push_back(told["loaded"].megabytes);
        mapMemory.push_back(told["map"].megabytes);
    }
    state.counters["title_loading_s"] = median(loading);
    state.counters["title_rss_mb"] = median(titleMemory);
    state.counters["map_rss_mb"] = median(mapMemory);
}
BENCHMARK(BM_StartToTitleLoaded)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(iterations(3))
    ->Unit(benchmark::kMillisecond);

void BM_LevelLaunchToFirstFrame(benchmark::State& state) {
    const int level = state.range(0) == 0 ? 0 : largestLevel();
    state.counters["level"] = level;
    const std::string filter = "^BM_LevelLaunchToFirstFrame/" + std::to_string(state.range(0)) + "/";
    for (auto _ : state) {
        report(state,
               inFreshProcess(filter,
                              [level]() -> std::vector<double> {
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
    ->Iterations(iterations(3))
    ->Unit(benchmark::kMillisecond);

void BM_TwentyLaunches(benchmark::State& state) {
    const int launches = kSmoke ? 3 : 20;
    const int frames = kSmoke ? 3 * 30 : 30 * 30;
    for (auto _ : state) {
        std::vector<double> figures = inFreshProcess("^BM_TwentyLaunches/", [=]() -> std::vector<double> {
            StartedProgram program;
            if (!program.onTheMap()) return {};
            const Clock::time_point start = Clock::now();
            double inBattle = 0, afterSecond = 0, afterLast = 0;
            for (int launch = 1; launch <= launches; ++launch) {
                if (!program.launch(0)) return {};
                for (int i = 0; i < frames; ++i)
                    program.frame();
                inBattle = std::max(inBattle, platform::residentMegabytes());
                program.backToTheMap();
                if (launch == 2) afterSecond = platform::residentMegabytes();
                afterLast = platform::residentMegabytes();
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

// The figures the played program printed, by name.
std::map<std::string, double> printedFigures(const std::string& output) {
    std::map<std::string, double> figures;
    std::istringstream lines(output);
    std::string name;
    for (double value = 0; lines >> name >> value;)
        figures[name] = value;
    return figures;
}

void BM_BattleResidentMemory(benchmark::State& state) {
    if (!screenThere(state)) return;
    const int level = largestLevel();
    state.counters["level"] = level;
    for (auto _ : state) {
        ProgramCopy copy;
        std::vector<std::string> arguments{std::to_string(level)};
        if (kSmoke) arguments.push_back("20");
        if (!copy.run(KAV_PLAYED_EXECUTABLE, state.range(0) == 1, {}, arguments, 3600)) {
            state.SkipWithError("the played game failed");
            break;
        }
        std::map<std::string, double> figures = printedFigures(copy.output());
        state.SetIterationTime(figures["battle_seconds"]);
        for (const char* name :
             {"battle_peak_mb", "battle_median_mb", "map_rss_mb", "map_sdl_copies_mb", "map_held_twice_mb",
              "battle_sdl_copies_mb", "battle_held_twice_mb", "waves_reached", "waves", "won"})
            state.counters[name] = figures[name];
    }
}
BENCHMARK(BM_BattleResidentMemory)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_BattleFramesFromPlay(benchmark::State& state) {
    const bool window = state.range(1) == 1;
    if (window && !displayThere()) {
        state.SkipWithError("no X display (DISPLAY): the window figures are skipped");
        return;
    }
    constexpr double kBudgetMs = 1000.0 / 60;
    double first = 0, longest = 0, kinds = 0, longestCpu = 0, mostCpu = 0, firstUploads = 0, laterUploads = 0;
    std::vector<double> loading;
    for (auto _ : state) {
        ProgramCopy copy;
        kavbench::BusyCores busy(state.range(0) == 1 ? kavbench::BusyCores::allButOne() : 0);
        if (!copy.run(KAV_PLAYED_EXECUTABLE, window, {}, {"frames", "0", kSmoke ? "3" : "30"}, 600)) {
            state.SkipWithError("the played game failed");
            break;
        }
        std::map<std::string, double> figures = printedFigures(copy.output());
        if (!figures.count("longest_frame_ms")) {
            state.SkipWithError("the played game told no frame times");
            break;
        }
        state.SetIterationTime(figures["longest_frame_ms"] / 1000);
        first = std::max(first, figures["first_battle_frame_ms"] / kBudgetMs);
        longest = std::max(longest, figures["longest_frame_ms"] / kBudgetMs);
        loading.push_back(figures["loading_seconds"]);
        kinds = figures["tower_kinds_built"];
        if (figures["longest_frame_ms"] / kBudgetMs >= longest) longestCpu = figures["longest_frame_cpu_ms"];
        mostCpu = std::max(mostCpu, figures["most_frame_cpu_ms"]);
        firstUploads = std::max(firstUploads, figures["first_frame_uploads"]);
        laterUploads = std::max(laterUploads, figures["uploads_after_first"]);
        state.counters["busy_processes"] = busy.count();
    }
    state.counters["first_frame_budgets"] = first;
    state.counters["longest_budgets"] = longest;
    state.counters["play_to_battle_s"] = median(loading);
    state.counters["tower_kinds_built"] = kinds;
    state.counters["longest_cpu_ms"] = longestCpu;
    state.counters["most_cpu_ms"] = mostCpu;
    state.counters["first_frame_uploads"] = firstUploads;
    state.counters["uploads_after_first"] = laterUploads;
}
BENCHMARK(BM_BattleFramesFromPlay)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(iterations(3))
    ->Unit(benchmark::kMillisecond);

void BM_StillMapOverPausedBattle(benchmark::State& state) {
    if (!screenThere(state)) return;
    std::vector<double> map, paused, ratio;
    for (auto _ : state) {
        ProgramCopy copy;
        const Clock::time_point start = Clock::now();
        if (!copy.run(KAV_PLAYED_EXECUTABLE, state.range(0) == 1, {}, {"still", kSmoke ? "1" : "10"}, 600)) {
            state.SkipWithError("the played game failed");
            break;
        }
        state.SetIterationTime(secondsSince(start));
        std::map<std::string, double> figures = printedFigures(copy.output());
        map.push_back(figures["map_cpu_percent"]);
        paused.push_back(figures["paused_cpu_percent"]);
        ratio.push_back(paused.back() > 0 ? map.back() / paused.back() : 0);
    }
    state.counters["map_cpu_pct"] = median(map);
    state.counters["paused_cpu_pct"] = median(paused);
    state.counters["map/paused"] = median(ratio);
}
BENCHMARK(BM_StillMapOverPausedBattle)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(iterations(3))
    ->Unit(benchmark::kSecond);

}  // namespace
