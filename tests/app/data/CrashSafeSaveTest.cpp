// Progress survives the program being killed while it saves. Each round a child process starts as the
// game does (the store, the counters and the inventory read from the save), reports what it found, and
// plays on: a level won, a gear bought, a quest award taken, each through the game's own save calls. It
// is killed with SIGKILL at a seeded step of a seeded save: half the time by itself at exactly that step
// of the file writer, half the time by the parent as soon as it hears of the step, which lands the kill
// anywhere after it. The next round's start must find every save that had completed, nothing that was
// never asked for, and a document that reads. A won level is saved as the level's end saves it: the win
// with the gears its result gives, so a start never finds a win without its result's gears.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/gear/GearFixture.h"
#include "app/gear/LevelAwards.h"

namespace {

using cocos2d::FileWriteStep;

constexpr int kRounds = 200;
constexpr int kStepsPerSave = 6;  // open, write, sync, close, rename, sync the folder
constexpr int kGearCost = 7;
constexpr int kQuestAward = 11;
const char* const kSequenceKey = "crashtest_saves";

// What the store holds after `saves` completed saves of the child's fixed play, from `startGold`.
struct Progress {
    int saves = 0;
    int gold = 0;
    int gears = 0;
    int levels = 0;
    int awards = 0;
    int screens = 0;       // results decided, one per level won
    bool readable = true;  // the main save was used as it stood

    bool operator==(const Progress&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Progress& p) {
        return out << "saves " << p.saves << ", gold " << p.gold << ", gears " << p.gears << ", levels "
                   << p.levels << ", awards " << p.awards << ", results " << p.screens
                   << (p.readable ? "" : ", fell back");
    }
};

// The play repeats three actions: a won level (one save), a bought gear (the gear saves, then the price),
// a taken quest award (the currency saves, then the award's mark).
Progress expectedAfter(int saves, int startGold) {
    Progress p;
    p.saves = saves;
    p.gold = startGold;
    for (int done = 0; done < saves;) {
        switch (done % 5) {
            case 0:
                ++p.levels;
                ++p.screens;
                break;
            case 1:
                ++p.gears;
                break;
            case 2:
                p.gold -= kGearCost;
                break;
            case 3:
                p.gold += kQuestAward;
                break;
            case 4:
                ++p.awards;
                break;
        }
        ++done;
    }
    return p;
}

class CrashSafeSaveTest : public geartest::GearTest {
protected:
    // The saves go to memory where it can: two hundred rounds of synced writes on a disk take long.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(geartest::GearTest::SetUp());
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kav-crashsave-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        saveFolder = pattern;
        cocos2d::FileUtils::getInstance()->setWritablePath(saveFolder.string() + "/");
        restartGear();
    }

    void TearDown() override {
        cocos2d::FileUtils::getInstance()->setWritablePath((root / "save").string() + "/");
        std::filesystem::remove_all(saveFolder);
        geartest::GearTest::TearDown();
    }

    std::filesystem::path saveFolder;

    // A start of the program: everything read anew from the save on disk.
    Progress startAndRead() {
        logLines.clear();
        restartGear();
        cocos2d::UserData* data = store();
        Progress p;
        // The store tells of a save it could not use, or one it fell back from.
        p.readable = !logged("mlUserData: save");
        p.saves = data->get<int>(kSequenceKey, 0);
        p.gold = counters()->get(cocos2d::ScoreCounter::kGold);
        p.levels = data->get<int>("level_passed", 0);
        p.awards = data->get<int>("crashtest_awards", 0);
        p.screens = data->get<int>("VictoryMenu_generateAward", 0);
        // The gears bought, apart from those the results gave (each counted for the quests as given).
        int given = 0;
        for (const char* name : {"power", "radius", "rate", "crit", "critvalue"})
            given += data->get<int>(std::string("QuestTaskGearFind") + name, 0);
        p.gears = static_cast<int>(inventory()->gears.size()) - given;
        // The first two results ever give three fixed gears each.
        if (given < 3 * std::min(p.screens, 2)) p.gears = -1;
        return p;
    }

    // The child's play, from the state it read, until it is killed.
    [[noreturn]] static void play(Progress from, int report) {
        int saves = from.saves;
        // Room for every gear the results give.
        inventory()->capacity = 100000;
        auto numbered = [&] { store()->set<int>(kSequenceKey, ++saves); };
        auto completed = [&] {
            const std::string line = "S" + std::to_string(saves) + "\n";
            (void)!::write(report, line.data(), line.size());
        };
        // Saves go on from where the store left off, so one round may start mid-action.
        for (;;) {
            switch (saves % 5) {
                case 0: {
                    cocos2d::UserData::SaveScope once;
                    numbered();
                    store()->setLevelComplete(from.levels++);
                    store()->setLevelStars(from.levels - 1, 0, 3);
                    cocos2d::decideLevelAwards(3);
                    store()->save();
                    break;
                }
                case 1:
                    numbered();
                    inventory()->addGear("rate", 1);
                    break;
                case 2:
                    numbered();
                    counters()->add(cocos2d::ScoreCounter::kGold, -kGearCost, true);
                    break;
                case 3:
                    numbered();
                    counters()->add(cocos2d::ScoreCounter::kGold, kQuestAward, true);
                    break;
                case 4:
                    numbered();
                    store()->set<int>("crashtest_awards", ++from.awards);
                    store()->save();
                    break;
            }
            completed();
        }
    }
};

TEST_F(CrashSafeSaveTest, EveryRestartAfterAKillDuringASaveHoldsEveryCompletedSave) {
    std::mt19937 random(38);
    std::uniform_int_distribution<int> killStep(1, 4 * kStepsPerSave);
    // The player starts with currency enough for every gear the rounds buy.
    counters()->add(cocos2d::ScoreCounter::kGold, 5000, true);
    const Progress fresh = startAndRead();
    ASSERT_EQ(fresh.saves, 0);
    const int startGold = fresh.gold;
    int lastCompleted = 0;
    int selfKills = 0, parentKills = 0;

    for (int round = 0; round < kRounds; ++round) {
        const bool killsItself = round % 2 == 0;
        const int step = killStep(random);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            const int report = pipeEnds[1];
            const Progress found = startAndRead();
            const std::string line = "R" + std::to_string(found.saves) + " " + std::to_string(found.gold) +
                                     " " + std::to_string(found.gears) + " " + std::to_string(found.levels) +
                                     " " + std::to_string(found.awards) + " " +
                                     std::to_string(found.screens) + " " +
                                     std::to_string(found.readable ? 1 : 0) + "\n";
            (void)!::write(report, line.data(), line.size());
            int steps = 0;
            cocos2d::setFileWriteFault([&](FileWriteStep) {
                if (++steps == step) {
                    if (killsItself) ::raise(SIGKILL);
                    (void)!::write(report, "K\n", 2);
                }
                return true;
            });
            play(found, report);
        }
        ::close(pipeEnds[1]);
        FILE* reports = ::fdopen(pipeEnds[0], "r");
        ASSERT_NE(reports, nullptr);
        char line[128];
        bool sawStart = false;
        Progress found;
        int completed = -1;
        while (std::fgets(line, sizeof line, reports)) {
            if (line[0] == 'R') {
                int readable = 0;
                ASSERT_EQ(std::sscanf(line + 1, "%d %d %d %d %d %d %d", &found.saves, &found.gold,
                                      &found.gears, &found.levels, &found.awards, &found.screens, &readable),
                          7);
                found.readable = readable != 0;
                sawStart = true;
            } else if (line[0] == 'S') {
                completed = std::atoi(line + 1);
            } else if (line[0] == 'K') {
                ::kill(child, SIGKILL);
            }
        }
        std::fclose(reports);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        (killsItself ? selfKills : parentKills)++;

        // The start of this round saw every save the last round completed, and at most the one it was
        // in when it died.
        ASSERT_TRUE(sawStart) << "round " << round;
        ASSERT_GE(found.saves, lastCompleted) << "round " << round;
        ASSERT_LE(found.saves, lastCompleted + 1) << "round " << round;
        ASSERT_EQ(found, expectedAfter(found.saves, startGold))
            << "round " << round << ", save " << found.saves;
        lastCompleted = completed >= 0 ? completed : found.saves;
    }
    EXPECT_EQ(selfKills, kRounds / 2);
    EXPECT_EQ(parentKills, kRounds / 2);
    // The play went far enough for every kind of save to be cut many times.
    EXPECT_GT(lastCompleted, kRounds);
    const Progress last = startAndRead();
    EXPECT_GE(last.saves, lastCompleted);
    EXPECT_EQ(last, expectedAfter(last.saves, startGold));
}

}  // namespace
