// A battle is a function of its level, mode, seed and input, whatever the speed and the frame length: the
// scripted player plays each level from a fresh save at normal speed in frames of 1/30 s, then again in one
// process at double speed in frames of 1/60 s and at normal speed in frames of 1/60 and 1/144 s; every play
// must give the same board (every unit with its state, health and position, money, lives, wave) at every
// second of battle time and the same result. The first play's trace goes to the file KAV_BATTLE_TRACE
// names, one line per battle second; scripts/run-tests --sanitize compares the sanitized build's file
// with the plain build's, so the two builds must agree as well. It plays only where KAV_BATTLE_TRACE is
// set: the game's tables must be the first its process reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/player/FreshPlayerTest.h"

using namespace cocos2d;
using playertest::PlayReport;
using playertest::ScriptedPlayer;
using playertest::Strategy;

namespace {

struct Play {
    int level;
    int mode;
    unsigned seed;
};

// The first level with its tutorials, a generated level with summons and two routes, the bonus level,
// whose plays once drifted apart between builds, and a level whose Murk come in under the speed toggle:
// the tap on a new unit's icon there once flipped the speed.
constexpr Play kPlays[] = {{0, 0, 1}, {13, 0, 2}, {100, 0, 3}, {8, 0, 1}};

// How fast the battle runs and how long a frame is: the speed button and a slow or a quick screen.
struct Pace {
    const char* name;
    float frame;
    bool fast;
};

// The first is the reference: the scripted player's own pace. Double speed runs two battle steps a
// frame; where a window over the battle (which steps it at normal speed) left a tick one step to go, the
// player's frame ends after that step, so its taps land on the same steps as at normal speed.
constexpr Pace kPaces[] = {
    {"x1 at 30 frames a second", 1.0f / 30, false},
    {"x2 at 60 frames a second", 1.0f / 60, true},
    {"x1 at 60 frames a second", 1.0f / 60, false},
    {"x1 at 144 frames a second", 1.0f / 144, false},
};

// Round-trip precision: two floats print alike only when they are the same float.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The board as one line: the counters and every unit in the board's order.
std::string boardLine(const std::string& play, int second) {
    std::string line = play + " s" + std::to_string(second);
    GameLayer* layer = GameLayer::current;
    if (!layer) return line + " no battle";
    ScoreCounter* counters = ScoreCounter::getInstance();
    line += " wave " + std::to_string(WaveGenerator::getInstance()->getWaveIndex());
    line += " money " + std::to_string(counters->get(ScoreCounter::kBattleMoney));
    line += " lives " + std::to_string(counters->get(ScoreCounter::kLives));
    const std::vector<IntrusivePtr<Unit>>& units = layer->getBoard().getUnits();
    line += " units " + std::to_string(units.size()) + ":";
    for (const IntrusivePtr<Unit>& unit : units) {
        const FiniteState::State* state = unit->getCurrentState();
        line += " " + unit->getName() + "/" + std::to_string(state ? state->id : -1) + " " +
                number(unit->getHealth()) + " " + number(unit->getPositionX()) + "," +
                number(unit->getPositionY()) + ";";
    }
    return line;
}

class BattleDeterminism : public playertest::FreshPlayerTest {
protected:
    // One play from a fresh save in a new program folder: the board at every battle second, then the
    // result. The battle's clock is the frames' length times the speed.
    std::vector<std::string> trace(const Play& play, const Pace& pace) {
        const std::string name = "L" + std::to_string(play.level) + (play.mode ? " hard" : " normal") +
                                 " seed " + std::to_string(play.seed);
        if (!enterFreshPlayer("battle-determinism", play.level)) return {};
        std::vector<std::string> lines;
        ScriptedPlayer player;
        player.setFrameLength(pace.frame);
        player.setFastSpeed(pace.fast);
        // The battle's clock: its fixed steps, or where it has none the frames' scaled length.
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        const unsigned long long stepsAtStart = scheduler->getStepsRun();
        double scaled = 0;
        int second = 0;
        player.setFrameObserver([&](int) {
            // Up to the level's end.
            if (!GameLayer::current || GameLayer::current->getBoard().isFinished()) return;
            scaled += static_cast<double>(pace.frame) * static_cast<double>(scheduler->getTimeScale());
            const double clock = scheduler->getFixedStep() > 0
                                     ? static_cast<double>(scheduler->getStepsRun() - stepsAtStart) *
                                           static_cast<double>(GameLayer::kBattleStep)
                                     : scaled;
            if (clock + 1e-6 < second + 1) return;
            ++second;
            lines.push_back(boardLine(name, second));
        });
        PlayReport report = player.play(play.level, play.mode, Strategy::Build, play.seed);
        EXPECT_TRUE(report.finished) << report.line();
        report.fast = false;  // the result, whatever the speed
        lines.push_back(name + " end " + report.line());
        return lines;
    }
};

// The first line where two traces part, as a message; empty when they are the same.
std::string firstDifference(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
        const std::string a = i < first.size() ? first[i] : "(trace ended)";
        const std::string b = i < second.size() ? second[i] : "(trace ended)";
        if (a != b) return "line " + std::to_string(i + 1) + "\n first:  " + a + "\n second: " + b;
    }
    return {};
}

// KAV_BATTLE_PACES limits the paces played to the first N: the sanitized build plays the reference pace
// alone, whose trace is compared with the plain build's, which plays them all.
size_t pacesToPlay() {
    const char* named = std::getenv("KAV_BATTLE_PACES");
    if (!named || !*named) return std::size(kPaces);
    const long count = std::strtol(named, nullptr, 10);
    return count >= 1 && count < static_cast<long>(std::size(kPaces)) ? static_cast<size_t>(count)
                                                                      : std::size(kPaces);
}

}  // namespace

TEST_F(BattleDeterminism, PlaysOfALevelWithTheSameSeedAndInputGiveTheSameBoardEveryBattleSecondAtAnyPace) {
    const char* path = std::getenv("KAV_BATTLE_TRACE");
    if (!path || !*path) GTEST_SKIP() << "played by the battle_determinism test alone";
    const size_t paces = pacesToPlay();
    std::vector<std::string> written;
    for (const Play& play : kPlays) {
        const std::vector<std::string> first = trace(play, kPaces[0]);
        if (HasFatalFailure()) return;
        // Second 1 onwards, and a result at the end.
        ASSERT_GE(first.size(), 2u);
        for (size_t i = 1; i < paces; ++i) {
            const std::vector<std::string> again = trace(play, kPaces[i]);
            if (HasFatalFailure()) return;
            EXPECT_EQ(firstDifference(first, again), "")
                << kPaces[0].name << " and " << kPaces[i].name << " of " << first.back();
        }
        written.insert(written.end(), first.begin(), first.end());
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    ASSERT_TRUE(out) << "cannot write the trace " << path;
    for (const std::string& line : written)
        out << line << "\n";
}
