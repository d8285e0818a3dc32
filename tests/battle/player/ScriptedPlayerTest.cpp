// The content's acceptance: the scripted player wins every shipped level in normal mode with each seed,
// and loses each when it builds nothing and only taps the first wave icon. Hard mode is played and
// reported. The report table goes to "scripted_player_report.tsv" in the working folder (or the file that
// KAV_PLAYER_REPORT names); KAV_PLAYER_LEVELS ("0,100") plays a subset, KAV_PLAYER_SHARD ("1/4") every
// fourth of them from the second (CI splits the plays over processes so, each with its report
// "scripted_player_report_1.tsv"), KAV_PLAYER_FAST plays each level once more at double speed, which must
// give the same line, and KAV_PLAYER_TRACE prints every move. It plays only where
// KAV_SCRIPTED_PLAYER is set: the game's tables must be the first its process reads. KAV_PLAYER_FRAMES
// ("frames") draws each battle into that folder every ten seconds, to watch how a strategy plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/StagedLevels.h"
#include "framework/support/DesignScreen.h"
#include "FreshPlayerTest.h"
#include "PlayerShard.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using playertest::PlayReport;
using playertest::ScriptedPlayer;
using playertest::Strategy;

namespace {

constexpr unsigned kSeeds[] = {1, 2, 3};
// KAV_PLAYER_FRAMES names a folder for a picture of the battle every this many frames (ten battle seconds
// at the player's frames of 1/30 s).
constexpr int kFramesPerPicture = 300;
// Levels the fixed strategy does not win yet: played and reported, their win not required until the
// balance pass (the report says how far it gets).
const std::set<int> kBalancePending = {};

// KAV_PLAYER_FAST set, each level's first normal play is played again at double speed (the balance
// table's check, not CI's: it adds a play per level).
bool playsFast() {
    const char* fast = std::getenv("KAV_PLAYER_FAST");
    return fast && *fast;
}

// The staged levels, or the ones KAV_PLAYER_LEVELS lists; of them, every n-th from the i-th of the shard.
std::vector<int> levelsToPlay() {
    std::vector<int> levels;
    if (const char* listed = std::getenv("KAV_PLAYER_LEVELS"); listed && *listed) {
        std::stringstream text(listed);
        std::string item;
        while (std::getline(text, item, ','))
            if (!item.empty()) levels.push_back(std::stoi(item));
    } else {
        levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    }
    return playertest::levelsOfShard(levels);
}

class ScriptedPlay : public playertest::FreshPlayerTest {
protected:
    void SetUp() override {
        // The plays work inside program folders of their own: the report goes where the test started.
        _started = std::filesystem::current_path();
        FreshPlayerTest::SetUp();
    }

    PlayReport playFresh(int level, int mode, Strategy strategy, unsigned seed, bool fast = false) {
        // Pictures of the battle every few seconds need a view that draws, set before the sheets load.
        const char* frames = std::getenv("KAV_PLAYER_FRAMES");
        IntrusivePtr<GLViewImpl> view;
        if (frames && *frames) {
            view = GLViewImpl::createOffscreen("scripted player", 683, 384);
            if (view) {
                Director::getInstance()->setOpenGLView(view.get());
                view->setDesignResolutionSize(1366, 768, ResolutionPolicy::SHOW_ALL);
            }
        }
        if (!enterFreshPlayer("scripted-player", level)) return {};
        ScriptedPlayer player;
        if (view) {
            const std::filesystem::path folder = _started / frames;
            std::filesystem::create_directories(folder);
            player.setFrameObserver([&, folder](int frame) {
                if (frame % kFramesPerPicture) return;
                Director::getInstance()->drawScene(0);
                int w = 0, h = 0;
                std::vector<unsigned char> pixels = view->captureFrame(&w, &h);
                Image picture;
                if (pixels.empty() || !picture.initWithRawData(pixels.data(), w, h)) return;
                char name[64];
                std::snprintf(name, sizeof name, "level%d_mode%d_seed%u_%05d.png", level, mode, seed,
                              frame / kFramesPerPicture);
                picture.saveToFile((folder / name).string());
            });
        }
        if (fast) {
            // Frames of 1/60 s, two battle steps each, as on a common screen.
            player.setFastSpeed(true);
            player.setFrameLength(1.0f / 60);
        }
        PlayReport report = player.play(level, mode, strategy, seed);
        if (view) {
            view->end();
            kavtest::showDesignView(Director::getInstance(), 1366, 768);
        }
        return report;
    }

    void writeReport(const std::vector<PlayReport>& reports) const {
        const char* named = std::getenv("KAV_PLAYER_REPORT");
        const std::filesystem::path path =
            named && *named ? std::filesystem::path(named)
            : playertest::playerShard().second > 1
                ? _started /
                      ("scripted_player_report_" + std::to_string(playertest::playerShard().first) + ".tsv")
                : _started / "scripted_player_report.tsv";
        std::ofstream out(path);
        EXPECT_TRUE(out) << "cannot write the report " << path;
        out << PlayReport::header() << "\n";
        for (const PlayReport& report : reports)
            out << report.line() << "\n";
    }

private:
    std::filesystem::path _started;
};

}  // namespace

TEST_F(ScriptedPlay, WinsEveryLevelInNormalModeAndLosesItWhenItBuildsNothing) {
    // Run as the ctest entry "scripted_player", in a process of its own.
    if (!std::getenv("KAV_SCRIPTED_PLAYER")) GTEST_SKIP() << "played by the scripted_player test alone";
    const std::vector<int> levels = levelsToPlay();
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    std::vector<PlayReport> reports;
    for (int level : levels) {
        for (unsigned seed : kSeeds) {
            PlayReport report = playFresh(level, 0, Strategy::Build, seed);
            EXPECT_TRUE(report.finished) << report.line();
            if (!kBalancePending.count(level)) {
                EXPECT_TRUE(report.won) << report.line();
                EXPECT_EQ(report.wavesReached, report.waves) << report.line();
            }
            // The first level's tutorials lend the map to the horn only for a moment.
            if (level == 0) {
                EXPECT_LT(report.deafSeconds, 12) << report.line();
            }
            reports.push_back(report);
        }
        if (playsFast()) {
            // Double speed plays the same battle: the same line but for the speed.
            PlayReport fast = playFresh(level, 0, Strategy::Build, kSeeds[0], true);
            PlayReport asNormal = fast;
            asNormal.fast = false;
            EXPECT_EQ(asNormal.line(), reports[reports.size() - std::size(kSeeds)].line()) << fast.line();
            reports.push_back(fast);
        }
        PlayReport idle = playFresh(level, 0, Strategy::Idle, kSeeds[0]);
        EXPECT_TRUE(idle.finished && !idle.won) << idle.line();
        EXPECT_EQ(idle.lives, 0) << idle.line();
        reports.push_back(idle);
        // Hard mode is reported, not required.
        reports.push_back(playFresh(level, 1, Strategy::Build, kSeeds[0]));
    }
    writeReport(reports);
    std::printf("%s\n", PlayReport::header().c_str());
    for (const PlayReport& report : reports)
        std::printf("%s\n", report.line().c_str());
}

namespace {

// The first season, played by the novice as a first-time player plays it (KAV_NOVICE_LEVELS lists
// others): it must win each level in normal mode with every seed. KAV_PLAYER_SHARD splits the levels as
// the scripted player's.
std::vector<int> noviceLevels() {
    std::vector<int> levels = {0, 1, 2, 3, 4, 5, 6, 7};
    if (const char* listed = std::getenv("KAV_NOVICE_LEVELS"); listed && *listed) {
        levels.clear();
        std::stringstream text(listed);
        std::string item;
        while (std::getline(text, item, ','))
            if (!item.empty()) levels.push_back(std::stoi(item));
    }
    return playertest::levelsOfShard(levels);
}

class NovicePlay : public ScriptedPlay {};

}  // namespace

TEST_F(NovicePlay, AFirstTimePlayerWinsTheFirstSeasonInNormalMode) {
    // Run as the ctest entry "novice_player": the game's tables must be the first its process reads.
    if (!std::getenv("KAV_NOVICE_PLAYER")) GTEST_SKIP() << "played by the novice_player test alone";
    std::vector<PlayReport> reports;
    for (int level : noviceLevels()) {
        for (unsigned seed : kSeeds) {
            PlayReport report = playFresh(level, 0, Strategy::Novice, seed);
            EXPECT_TRUE(report.finished) << report.line();
            EXPECT_TRUE(report.won) << report.line();
            reports.push_back(report);
        }
        // Hard mode is reported, not required.
        reports.push_back(playFresh(level, 1, Strategy::Novice, kSeeds[0]));
    }
    std::printf("%s\n", PlayReport::header().c_str());
    for (const PlayReport& report : reports)
        std::printf("%s\n", report.line().c_str());
}

namespace {

// Two straight roads from x 0 to 400: an earth road on y 0 and one of `layer` `apart` above it.
std::vector<Route> twoStraightRoads(int layer, float apart) {
    Route earth, other;
    other.bodyType = layer;
    for (float x = 0; x <= 400; x += 100) {
        RoutePoint point;
        point.position = Vec2(x, 0);
        earth.main.push_back(point);
        point.position = Vec2(x, apart);
        other.main.push_back(point);
    }
    return {earth, other};
}

}  // namespace

TEST(ScriptedPlayerReach, CoveredRouteLengthCountsTheLanesATowerShoots) {
    const std::vector<Route> routes = twoStraightRoads(UNIT_LAYER_SKY, 60);
    const Route &earth = routes[0], &sky = routes[1];
    // The earth lane from 100 to 300 lies within 100 of (200, 0); the sky lane, 60 up, counts 90 up
    // in the map's perspective, so only its stretch within 43.6 to each side.
    EXPECT_NEAR(playertest::coveredRouteLength({earth}, Vec2(200, 0), 100), 200, 8);
    EXPECT_NEAR(playertest::coveredRouteLength({sky}, Vec2(200, 0), 100), 87.2f, 8);
    EXPECT_NEAR(playertest::coveredRouteLength(routes, Vec2(200, 0), 100, {UNIT_LAYER_SKY}), 87.2f, 8);
    EXPECT_NEAR(playertest::coveredRouteLength(routes, Vec2(200, 0), 100, {UNIT_LAYER_ANY}), 287.2f, 16);
    EXPECT_EQ(playertest::coveredRouteLength(routes, Vec2(200, 0), 100, {UNIT_LAYER_SEA}), 0);
}

TEST(ScriptedPlayerReach, TheUncoveredLengthCountsEachRoadByWhatTheTowerIsWorthOnIt) {
    // What the Murk met on a road resist scales a tower's worth there: a sea road whose eelwhips leave it
    // half its damage counts half, a road it cannot hurt at all not at all.
    const playertest::Coverage coverage(twoStraightRoads(UNIT_LAYER_SEA, 20), {});
    const float both = coverage.uncovered(Vec2(200, 10), 100, {});
    const float earthAlone = coverage.uncovered(Vec2(200, 10), 100, {UNIT_LAYER_EARTH});
    const float seaAlone = both - earthAlone;
    EXPECT_GT(seaAlone, 100);
    auto halfOnSea = [](int layer) { return layer == UNIT_LAYER_SEA ? 0.5f : 1.0f; };
    auto noneOnSea = [](int layer) { return layer == UNIT_LAYER_SEA ? 0.0f : 1.0f; };
    EXPECT_NEAR(coverage.uncovered(Vec2(200, 10), 100, {}, halfOnSea), earthAlone + seaAlone / 2, 0.01f);
    EXPECT_NEAR(coverage.uncovered(Vec2(200, 10), 100, {}, noneOnSea), earthAlone, 0.01f);
    EXPECT_NEAR(coverage.shared(Vec2(200, 10), 100, {}, halfOnSea), earthAlone + seaAlone / 2, 0.01f);
}
