// The game as a player plays it, for the battle's memory: the real program's start-up (its folder, its
// window or the offscreen one the environment asks for, its renderer, every frame presented), through
// the splash and the title to the world map, then a level launched through its loading scene and played
// by the scripted player to its result, as a player who has reached that level's flag (its towers open).
// Frames are 1/30 s of game time drawn back to back. Prints "<figure> <value>" lines:
//   battle_peak_mb, battle_median_mb   resident memory over the battle, sampled every second;
//   map_rss_mb                         resident memory on the world map before the launch;
//   {map,battle}_sdl_copies_mb         the renderer's copies of the pictures there (the battle's at its
//                                      end), and of them the ones still held beside the pictures' own
//   {map,battle}_held_twice_mb         pixels as well;
//   waves_reached, waves, won          how far the play went;
//   battle_seconds                     the wall-clock time of the battle.
//   kavrinth_played <level> [<battle seconds limit>]
// With "still", a new player's still screens instead, each left alone for a while and then measured
// over `seconds`, frames kept to the program's own rhythm as its main loop keeps them (Application::run):
// the world map, then the first level's battle with its pause open. Prints the processor time of every
// thread of the process over each, in percent of one core:
//   map_cpu_percent, paused_cpu_percent
//   kavrinth_played still <seconds>
// With "frames", a level as a player starts it: the map's flag tapped, the launch dialog's Play, the
// loading screen, then `seconds` of battle played by the first-time player with every tower kind of the
// game open and the money for each, so that each kind the level offers is built. Every frame is timed
// whole (update, drawing, present); prints, in milliseconds:
//   first_battle_frame_ms     the frame that first shows the battle;
//   longest_frame_ms          the longest frame after it;
//   longest_frame_cpu_ms      the main thread's processor time in that frame (the rest it waited: for the
//                             draw crew, or for a processor);
//   most_frame_cpu_ms         the most processor time of the main thread in any frame after the first;
//   loading_seconds           the wall-clock time from Play to the battle's first frame;
//   first_frame_uploads       the textures the renderer was handed by a draw in that first frame, and
//   uploads_after_first       after it (a picture the loading screen did not make ready);
//   towers_built, tower_kinds_built
//   kavrinth_played frames <level> <battle seconds>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/player/ScriptedPlayer.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "cocos2d.h"
#include "desktop/GLViewImpl.h"
#include "renderer/SDLRenderBackend.h"
#include "platform/ProgramFolder.h"
#include "platform/ResidentMemory.h"
#include "shell/AppDelegate.h"
#include "shell/WindowSize.h"

USING_NS_CC;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

void frame(float dt = kFrame) {
    Director::getInstance()->drawScene(dt);
}

// Frames until the condition holds; false after `frames` of them. The title's sheets load on a thread,
// so a frame waits a moment of real time too.
bool framesUntil(const std::function<bool()>& condition, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        frame(dt);
        if (Director::getInstance()->isEndRequested()) return false;
    }
    return condition();
}

// The renderer's copies of the pictures, and those of them held twice, in MB.
void printCopies(const char* where) {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    const SDLRenderBackend* backend = view ? view->getBackend() : nullptr;
    const double copies = backend ? static_cast<double>(backend->sdlCopyBytes()) / (1 << 20) : 0;
    const double twice = backend ? static_cast<double>(backend->heldTwiceBytes()) / (1 << 20) : 0;
    std::printf("%s_sdl_copies_mb %.1f\n%s_held_twice_mb %.1f\n", where, copies, where, twice);
}

// The times a draw handed a texture to the renderer so far.
int64_t drawUploads() {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    const SDLRenderBackend* backend = view ? view->getBackend() : nullptr;
    return backend ? backend->drawUploads() : 0;
}

GameScene* runningBattle() {
    return dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
}

int fail(const char* what) {
    std::fprintf(stderr, "kavrinth_played: %s\n", what);
    return 1;
}

double seconds(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
}

// Frames for `settle` seconds, then for `measured` more: the processor time of the whole process over
// those, in percent of one core. Each frame comes when it is due, asleep in between, as the program's
// main loop has them.
double cpuPercentLeftAlone(double settle, double measured) {
    Director* director = Director::getInstance();
    const double interval =
        director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1.0 / 60;
    auto run = [&](double span) {
        const double until = seconds(CLOCK_MONOTONIC) + span;
        double next = seconds(CLOCK_MONOTONIC);
        for (double now = next; now < until; now = seconds(CLOCK_MONOTONIC)) {
            if (now >= next) {
                next = now - next > interval ? now + interval : next + interval;
                director->mainLoop();
            } else {
                std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
            }
        }
    };
    run(settle);
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = seconds(CLOCK_MONOTONIC);
    run(measured);
    return 100 * (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / (seconds(CLOCK_MONOTONIC) - wall);
}

Node* findByName(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findByName(child, name)) return found;
    return nullptr;
}

// The world map left alone, then the first level's battle paused by its own button.
int stillScreens(double measured) {
    const double settle = 3;
    std::printf("map_cpu_percent %.2f\n", cpuPercentLeftAlone(settle, measured));
    IntrusivePtr<LevelLoadingScene> loading = ::create<LevelLoadingScene>(0, 0);
    if (!loading) return fail("no loading scene");
    Director::getInstance()->replaceScene(loading);
    if (!framesUntil([] { return runningBattle() != nullptr && GameLayer::current != nullptr; }, 100000,
                     1.0f))
        return fail("no battle");
    // The pause button answers once the first wave's entrance pan is over.
    auto* pause = dynamic_cast<MenuItem*>(findByName(GameLayer::current, "pause"));
    if (!pause ||
        !framesUntil(
            [pause] { return pause->getParent() && static_cast<Menu*>(pause->getParent())->isEnabled(); },
            3000))
        return fail("no pause button");
    pause->activate();
    std::printf("paused_cpu_percent %.2f\n", cpuPercentLeftAlone(settle, measured));
    std::fflush(stdout);
    std::_Exit(0);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The level started from the map as a player starts it, then played for `battleSeconds`, every frame timed.
int timedFrames(int level, float battleSeconds) {
    auto* map = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    auto* mapLayer = map ? dynamic_cast<MapLayer*>(map->getMainLayer().get()) : nullptr;
    if (!mapLayer) return fail("no map layer");
    for (const std::string& tower : mlTowersInfo::getInstance()->getTowerNames())
        if (UserData::getInstance()->getTowerUpgradeLevel(tower) < 1)
            UserData::getInstance()->set<int>("tower_upgrade_level" + tower, 1);
    mapLayer->onFlagClicked(nullptr, level, false);
    framesUntil([] { return false; }, 15);
    LaunchGameLayer* launch = nullptr;
    if (!map->getGroups().empty() && !map->getGroups().back().empty())
        launch = dynamic_cast<LaunchGameLayer*>(map->getGroups().back().back().get());
    if (!launch) return fail("no launch dialog");
    launch->getCallback("game")(nullptr);

    // Up to the battle the frames come at the main loop's rhythm, as the loading screen's work meets them.
    Director* director = Director::getInstance();
    const double interval =
        director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1.0 / 60;
    const auto played = std::chrono::steady_clock::now();
    double firstFrame = 0, loading = 0;
    int64_t uploadsBefore = 0;
    for (int i = 0; i < 100000 && !runningBattle(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        uploadsBefore = drawUploads();
        frame(static_cast<float>(interval));
        firstFrame = millisecondsSince(start);
        if (director->isEndRequested()) return fail("the game ended");
        if (!runningBattle())
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(interval)));
    }
    GameScene* scene = runningBattle();
    if (!scene || !GameLayer::current) return fail("no battle");
    loading = millisecondsSince(played) / 1000;
    const int64_t uploadsAtFirst = drawUploads();
    // Money for a build of every kind, and more.
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 100000);

    double longest = 0, longestCpu = 0, mostCpu = 0;
    playertest::ScriptedPlayer player;
    player.frameStep = [&](float dt) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = seconds(CLOCK_THREAD_CPUTIME_ID);
        frame(dt);
        const double took = millisecondsSince(start), used = (seconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1000;
        if (took > longest) longest = took, longestCpu = used;
        mostCpu = std::max(mostCpu, used);
    };
    const playertest::PlayReport report =
        player.playRunning(scene, level, 0, playertest::Strategy::Novice, battleSeconds);
    std::set<std::string> kinds;
    for (size_t at = 0; at + 2 <= report.towers.size(); at += 2)
        kinds.insert(report.towers.substr(at, 2));
    std::printf("first_battle_frame_ms %.3f\nlongest_frame_ms %.3f\nloading_seconds %.3f\n", firstFrame,
                longest, loading);
    std::printf("longest_frame_cpu_ms %.3f\nmost_frame_cpu_ms %.3f\n", longestCpu, mostCpu);
    std::printf("first_frame_uploads %lld\nuploads_after_first %lld\n",
                static_cast<long long>(uploadsAtFirst - uploadsBefore),
                static_cast<long long>(drawUploads() - uploadsAtFirst));
    std::printf("towers_built %d\ntower_kinds_built %d\n", report.towersBuilt,
                static_cast<int>(kinds.size()));
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage: kavrinth_played <level> [<battle seconds limit>] | still <seconds>");
    const bool still = std::string(argv[1]) == "still";
    const bool timed = std::string(argv[1]) == "frames";
    const int level = std::atoi(argv[1]);
    const float limit = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 3600.0f;

    platform::enterExecutableDirectory();
    recordDesktopSize(measureDesktopSize());
    AppDelegate app;
    std::srand(1);
    if (!app.applicationDidFinishLaunching()) return fail("no start-up");
    // The splash and the title's showing times pass in long frames; the title pushes the map itself.
    if (!framesUntil([] { return dynamic_cast<MapScene*>(Director::getInstance()->getRunningScene()); },
                     20000, 0.25f))
        return fail("the world map never came");
    framesUntil([] { return false; }, 30);
    if (still) return stillScreens(argc > 2 ? std::atof(argv[2]) : 10.0);
    if (timed)
        return timedFrames(argc > 2 ? std::atoi(argv[2]) : 0,
                           argc > 3 ? static_cast<float>(std::atof(argv[3])) : 30.0f);

    std::printf("map_rss_mb %.1f\n", platform::residentMegabytes());
    printCopies("map");
    UserData::getInstance()->set<int>("level_passed", level);
    IntrusivePtr<LevelLoadingScene> loading = ::create<LevelLoadingScene>(level, 0);
    if (!loading) return fail("no loading scene");
    Director::getInstance()->replaceScene(loading);
    if (!framesUntil([] { return runningBattle() != nullptr; }, 100000, 1.0f)) return fail("no battle");
    frame();
    GameScene* scene = runningBattle();
    if (!scene || !GameLayer::current) return fail("no battle");

    const auto start = std::chrono::steady_clock::now();
    playertest::ScriptedPlayer player;
    player.frameStep = [](float dt) { frame(dt); };
    std::vector<double> samples;
    player.setFrameObserver([&samples](int played) {
        if (played % 30 == 0) samples.push_back(platform::residentMegabytes());
    });
    const playertest::PlayReport report =
        player.playRunning(scene, level, 0, playertest::Strategy::Build, limit);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (samples.empty()) return fail("no frame played");
    const double peak = *std::max_element(samples.begin(), samples.end());
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    std::printf("battle_peak_mb %.1f\nbattle_median_mb %.1f\n", peak, samples[samples.size() / 2]);
    printCopies("battle");
    std::printf("waves_reached %d\nwaves %d\nwon %d\nbattle_seconds %.2f\n", report.wavesReached,
                report.waves, report.won ? 1 : 0, seconds);
    std::fflush(stdout);
    // Past the figures nothing is measured: the process ends without tearing the game down.
    std::_Exit(0);
}
