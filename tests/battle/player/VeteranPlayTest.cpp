// Hard mode a veteran can win: the scripted player plays a level's hard mode with what a player holds by
// then (VeteranKit) and must win it with at least two of three seeds. CI plays a few levels of each act;
// KAV_VETERAN_LEVELS ("all", or "5,12") plays others and writes the balance table, with the new player's
// hard play of seed 1 beside each level, to "veteran_report.tsv" in the working folder (or the file
// KAV_PLAYER_REPORT names); KAV_PLAYER_SHARD ("1/2") plays every second of them from the second, and
// the checks beside them in the last shard alone. It plays only where KAV_VETERAN_PLAYER is set: the
// game's tables must be the first its process reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/StagedLevels.h"
#include "FreshPlayerTest.h"
#include "PlayerShard.h"
#include "VeteranKit.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/TowerEquipment.h"
#include "battle/items/ItemShop.h"

using namespace cocos2d;
using playertest::PlayReport;
using playertest::ScriptedPlayer;
using playertest::Strategy;
using playertest::VeteranKit;

namespace {

constexpr unsigned kSeeds[] = {1, 2, 3};
// Two levels of each act, where CI plays the veteran.
const std::vector<int> kCiLevels = {5, 6, 9, 10, 16, 20, 24, 26};

// The levels to play; `listed` tells whether they were asked for, and so the table.
std::vector<int> levelsToPlay(bool& listed) {
    const char* asked = std::getenv("KAV_VETERAN_LEVELS");
    listed = asked && *asked;
    if (!listed) return playertest::levelsOfShard(kCiLevels);
    if (std::string(asked) == "all")
        return playertest::levelsOfShard(battletest::stagedLevels(KAV_RESOURCES_DIR));
    std::vector<int> levels;
    std::stringstream text(asked);
    std::string item;
    while (std::getline(text, item, ','))
        if (!item.empty()) levels.push_back(std::stoi(item));
    return playertest::levelsOfShard(levels);
}

bool playsHere() {
    return std::getenv("KAV_VETERAN_PLAYER") != nullptr;
}

// The checks beside the table's plays run in one shard of them.
bool checksHere() {
    return playsHere() && playertest::isLastShard();
}

class VeteranPlay : public playertest::FreshPlayerTest {
protected:
    void SetUp() override {
        _started = std::filesystem::current_path();
        FreshPlayerTest::SetUp();
    }

    // A program folder with the save of a player who won every level before `level` with three stars.
    VeteranKit enterVeteran(int level) {
        if (!enterFreshPlayer("veteran-player", level)) return {};
        VeteranKit kit = playertest::veteranKit(level);
        playertest::equipVeteran(kit);
        return kit;
    }

    PlayReport playVeteran(int level, unsigned seed, VeteranKit* held = nullptr) {
        VeteranKit kit = enterVeteran(level);
        if (held) *held = kit;
        return ScriptedPlayer().play(level, 1, Strategy::Veteran, seed);
    }

    std::filesystem::path reportPath() const {
        const char* named = std::getenv("KAV_PLAYER_REPORT");
        return named && *named ? std::filesystem::path(named) : _started / "veteran_report.tsv";
    }

private:
    std::filesystem::path _started;
};

std::string result(const PlayReport& report) {
    if (report.won) return std::to_string(report.lives) + "/" + std::to_string(report.stars);
    return "lost " + std::to_string(report.wavesReached) + "/" + std::to_string(report.waves);
}

}  // namespace

TEST_F(VeteranPlay, WinsHardModeWithTwoSeedsOfThree) {
    if (!playsHere()) GTEST_SKIP() << "played by the veteran_player test alone";
    bool listed = false;
    const std::vector<int> levels = levelsToPlay(listed);
    std::ofstream table;
    if (listed) {
        table.open(reportPath());
        table << "level\tveteran 1\tveteran 2\tveteran 3\tnew player 1\theld\n";
    }
    for (int level : levels) {
        std::vector<PlayReport> plays;
        VeteranKit kit;
        for (unsigned seed : kSeeds) {
            plays.push_back(playVeteran(level, seed, &kit));
            std::printf("%s\n", plays.back().line().c_str());
        }
        const long won = std::count_if(plays.begin(), plays.end(), [](const PlayReport& r) { return r.won; });
        EXPECT_GE(won, 2) << "level " << level << " with " << kit.summary();
        if (!listed) continue;
        ASSERT_TRUE(enterFreshPlayer("new-player", level));
        const PlayReport fresh = ScriptedPlayer().play(level, 1, Strategy::Build, kSeeds[0]);
        std::printf("%s\n", fresh.line().c_str());
        table << level << "\t" << result(plays[0]) << "\t" << result(plays[1]) << "\t" << result(plays[2])
              << "\t" << result(fresh) << "\t" << kit.summary() << "\n";
        table.flush();
    }
}

TEST_F(VeteranPlay, ActsOnlyThroughTouches) {
    // With the touches cut off once the first wave is called, the veteran neither builds nor drops an
    // item, and the Murk walk through; the same play with them builds and drops.
    if (!checksHere()) GTEST_SKIP() << "played by the veteran_player test alone";
    constexpr int kLevel = 9;
    for (const bool touches : {true, false}) {
        SCOPED_TRACE(touches ? "touches reach the battle" : "touches cut off");
        const VeteranKit kit = enterVeteran(kLevel);
        ScriptedPlayer player;
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        player.setFrameObserver([&](int frame) {
            if (frame == 2 && !touches) dispatcher->setEnabled(false);
        });
        const PlayReport report = player.play(kLevel, 1, Strategy::Veteran, kSeeds[0], 600);
        dispatcher->setEnabled(true);
        int itemsLeft = 0, itemsHeld = 0;
        for (const auto& [item, count] : kit.items) {
            itemsHeld += count;
            itemsLeft += UserData::getInstance()->getBonusItemCount(item);
        }
        if (touches) {
            EXPECT_GT(report.towersBuilt, 0) << report.line();
            EXPECT_GT(report.itemsUsed, 0) << report.line();
            EXPECT_LE(itemsLeft, itemsHeld) << report.line();
        } else {
            EXPECT_EQ(report.towersBuilt, 0) << report.line();
            EXPECT_EQ(report.upgrades, 0) << report.line();
            EXPECT_EQ(report.itemsUsed, 0) << report.line();
            EXPECT_EQ(itemsLeft, itemsHeld) << report.line();
            EXPECT_FALSE(report.won) << report.line();
        }
    }
}

TEST_F(VeteranPlay, TheNewPlayerAfterTheVeteranHoldsNoGear) {
    // The table plays the new player in the veteran's process, right after the veteran's plays: the
    // veteran's gear must not stay on the new player's towers.
    if (!checksHere()) GTEST_SKIP() << "played by the veteran_player test alone";
    auto gearsWorn = [] {
        size_t worn = 0;
        for (const auto& [tower, gears] : TowerEquipment::getInstance()->attached)
            worn += gears.size();
        return worn;
    };
    const VeteranKit kit = enterVeteran(11);
    ASSERT_GT(gearsWorn(), 0u) << kit.summary();
    ASSERT_TRUE(enterFreshPlayer("new-player", 11));
    EXPECT_EQ(gearsWorn(), 0u);
    EXPECT_EQ(TowerEquipment::getInstance()->getPowerModifier("coil"),
              TowerEquipment::getInstance()->getPowerModifier("no such tower"));
}

TEST_F(VeteranPlay, HoldsWhatTheCampaignGaveByThen) {
    if (!checksHere()) GTEST_SKIP() << "played by the veteran_player test alone";
    // Before the first win: only the starting glimmers and the satchel.
    {
        const VeteranKit kit = enterVeteran(0);
        EXPECT_TRUE(kit.gears.empty()) << kit.summary();
        EXPECT_EQ(kit.glimmersSpent, 0);
        EXPECT_TRUE(kit.questsDone.empty());
        for (const auto& [item, count] : kit.items)
            EXPECT_EQ(count, 10) << item;
    }
    // After the first win: its result screen's three gears, the first daily award and the inventory
    // tutorial's two, the two Spyglasses of level 1 forged into one of level 2 for 40 glimmers; only the
    // bolter and the mortar are open, the strongest gear of each kind on the first of them.
    {
        const VeteranKit kit = enterVeteran(1);
        std::multiset<std::string> held;
        for (const playertest::KitGear& gear : kit.gears)
            held.insert(gear.name + std::to_string(gear.level));
        EXPECT_EQ(held, (std::multiset<std::string>{"rate3", "radius2", "power4", "power1", "rate1"}))
            << kit.summary();
        EXPECT_EQ(kit.glimmersSpent, 40);
        const std::vector<std::string> towers = playertest::gearedTowerOrder(1, 1);
        ASSERT_EQ(towers.size(), 2u);
        for (const playertest::KitGear& gear : kit.gears) {
            const bool strongest = gear.name + std::to_string(gear.level) != "power1" &&
                                   gear.name + std::to_string(gear.level) != "rate1";
            EXPECT_EQ(gear.tower, towers[strongest ? 0 : 1]) << gear.name << gear.level;
        }
    }
    // At every level: no tower holds two gears of a kind or one the level shuts in hard mode, the forge
    // spent no more than was earned, a quest is done only once the levels it waits for are won, and the
    // gear only grows along the campaign.
    std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    int lastGearLevels = 0;
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const VeteranKit kit = enterVeteran(level);
        const std::vector<std::string> open = playertest::gearedTowerOrder(level, 1);
        std::set<std::pair<std::string, std::string>> worn;
        int gearLevels = 0;
        for (const playertest::KitGear& gear : kit.gears) {
            gearLevels += 1 << (gear.level - 1);
            if (gear.tower.empty()) continue;
            EXPECT_TRUE(worn.insert({gear.tower, gear.name}).second) << gear.tower << " " << gear.name;
            EXPECT_NE(std::find(open.begin(), open.end(), gear.tower), open.end()) << gear.tower;
        }
        EXPECT_LE(kit.glimmersSpent, kit.glimmersEarned);
        const bool starlit =
            std::find(kit.questsDone.begin(), kit.questsDone.end(), "q_starlit") != kit.questsDone.end();
        EXPECT_EQ(starlit, kit.passed > 6) << kit.summary();
        // Forging two gears into one keeps what they are worth: two of level n make one of n + 1.
        if (level != 100) {
            EXPECT_GE(gearLevels, lastGearLevels) << kit.summary();
            lastGearLevels = gearLevels;
        }
    }
}
