#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PlayerDataFixture.h"
#include "framework/documents/AtomicFile.h"

using namespace cocos2d;

namespace {

using UserDataTest = datatest::PlayerDataTest;

TEST_F(UserDataTest, EverySaveHoldsTheCurrentVersion) {
    store()->set<int>("version", 1);
    store()->save();
    mlUserData::unload();
    EXPECT_EQ(store()->get<int>("version", 0), 2);

    // An emptied document, as a reset leaves it, is stamped too.
    store()->clear();
    store()->save();
    mlUserData::unload();
    EXPECT_EQ(store()->get<int>("version", 0), 2);
}

TEST_F(UserDataTest, BonusItemCountsNeverGoBelowZero) {
    struct Case {
        int stored;
        int delta;
        int expected;
    };
    const std::vector<Case> cases = {{3, -5, 0}, {0, 0, 0},   {1, -1, 0},
                                     {2, 3, 5},  {0, 10, 10}, {4, -INT_MAX, 0}};
    for (const Case& c : cases) {
        store()->set<int>("bonusitem" + std::string("bomb"), c.stored);
        EXPECT_EQ(store()->addBonusItem("bomb", c.delta), c.expected) << c.stored << " " << c.delta;
        EXPECT_EQ(store()->getBonusItemCount("bomb"), c.expected);
        EXPECT_EQ(store()->get("bonusitembomb"), std::to_string(c.expected));
    }
    EXPECT_EQ(store()->getBonusItemCount("never_bought"), 0);
    EXPECT_FALSE(saveWritten());
}

TEST_F(UserDataTest, LevelScoreKeepsTheBestAndTotalsThePassedLevels) {
    store()->set<int>("level_passed", 1);
    EXPECT_EQ(store()->setLevelScore(0, 40), 40);
    EXPECT_EQ(store()->setLevelScore(2, 150), 150);
    EXPECT_EQ(store()->setLevelScore(2, 100), 150);
    EXPECT_EQ(store()->get<int>("levelsscores2", 0), 150);
    EXPECT_EQ(store()->get<int>("totalscores", -1), 40);  // level 2 lies beyond "level_passed"

    EXPECT_EQ(store()->setLevelScore(1, 25), 25);
    EXPECT_EQ(store()->get<int>("totalscores", -1), 65);  // levels 0 and 1, both ends included

    store()->set<int>("level_passed", 2);
    store()->setLevelScore(0, 10);  // lower: kept at 40, the total still recomputed
    EXPECT_EQ(store()->get<int>("totalscores", -1), 215);

    // A passed count below 0 is cut to 0: level 0 alone is totalled.
    store()->set<int>("level_passed", -3);
    store()->setLevelScore(0, 1);
    EXPECT_EQ(store()->get<int>("totalscores", -1), 40);
    EXPECT_FALSE(saveWritten());
}

// A hand-edited or damaged save meets the bound of each key's kind: cut to it with a log line naming the
// key and the value, or, for a flag that is neither yes nor no, read as missing.
TEST_F(UserDataTest, StoredNumbersOutOfTheirKeysBoundAreCutWithALogLine) {
    struct Case {
        const char* key;
        const char* stored;
        int expected;
        bool logs;
    } cases[] = {
        // the loops over the passed levels would not end
        {"level_passed", "2000000000", 1000, true},
        {"level_passed", "-3", 0, true},
        // the fraction dropped, never rounded up to a level not passed
        {"level_passed", "2.7", 2, true},
        {"level_passed", "many", 0, true},
        // a count of items held below 0
        {"bonusitembomb", "-5", 0, true},
        // the gear quests sum these: an int's top would overflow the sum
        {"QuestTaskGearFindpower", "99999999999", 10000000, true},
        {"questlumberjackcounter", "2147483647", 10000000, true},
        {"level_0mode_0scores_", "7", 3, true},
        {"level_launchmode", "4", 0, true},
        {"InventoryGear_capacity", "1e12", 2000000000, true},
        // the map's flags are written "no" and read as numbers
        {"map_level_appearance1", "no", 0, false},
        {"level_3mode_1replay_", "12", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        logLines.clear();
        store()->set(c.key, c.stored);
        EXPECT_EQ(store()->get<int>(c.key, -1), c.expected);
        EXPECT_EQ(logged(std::string("save ") + c.key + ": "), c.logs);
        EXPECT_EQ(logged(std::string("[") + c.stored + "]"), c.logs);
    }
    store()->set("level_passed", "2000000000");
    store()->setLevelScore(0, 40);
    EXPECT_EQ(store()->get<int>("totalscores", -1), 40) << "the total over the passed levels ends";

    // A flag that is neither yes nor no is the reader's default, as a missing one.
    store()->set("sound_enabled", "maybe");
    EXPECT_TRUE(store()->get<bool>("sound_enabled", true));
    EXPECT_TRUE(logged("save sound_enabled: flag [maybe]"));
    store()->set("sound_enabled", "no");
    EXPECT_FALSE(store()->get<bool>("sound_enabled", true));
    EXPECT_FALSE(saveWritten());
}

TEST_F(UserDataTest, TowerUpgradeLevelOfALockedTowerIsZero) {
    EXPECT_EQ(store()->getTowerUpgradeLevel("never_unlocked"), 0);
    store()->set<int>("tower_upgrade_levelarrow", 3);
    EXPECT_EQ(store()->getTowerUpgradeLevel("arrow"), 3);
}

// The saves asked for inside a scope are written once, at the end of the outermost one, however it ends:
// at its close, at an early return, on the way out of an exception. Outside a scope a save writes at once.
TEST_F(UserDataTest, ASaveScopeWritesOnceAtTheEndOfTheOutermostScope) {
    int saves = 0;
    setFileWriteFault([&saves](FileWriteStep step) {
        if (step == FileWriteStep::Rename) ++saves;
        return true;
    });
    store()->save();
    EXPECT_EQ(saves, 1) << "outside any scope";
    {
        UserData::SaveScope outer;
        store()->set<int>("a", 1);
        store()->save();
        {
            UserData::SaveScope inner;
            store()->set<int>("b", 2);
            store()->save();
        }
        EXPECT_EQ(saves, 1) << "an inner scope's end writes nothing";
        store()->set<int>("c", 3);
    }
    EXPECT_EQ(saves, 2);
    {
        UserData::SaveScope unasked;
        store()->set<int>("d", 4);
    }
    EXPECT_EQ(saves, 2) << "a scope nobody asked to save writes nothing";

    auto action = [](bool early) {
        UserData::SaveScope once;
        store()->set<int>("e", 5);
        store()->save();
        if (early) return;
        store()->set<int>("f", 6);
    };
    action(true);
    EXPECT_EQ(saves, 3) << "an early return";
    try {
        UserData::SaveScope once;
        store()->set<int>("g", 7);
        store()->save();
        throw std::runtime_error("midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(saves, 4) << "an exception";
    store()->save();
    EXPECT_EQ(saves, 5) << "every scope closed: a save writes at once again";
    setFileWriteFault({});

    restart();
    const std::pair<const char*, int> kept[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"e", 5}, {"g", 7}};
    for (const auto& [key, value] : kept)
        EXPECT_EQ(store()->get<int>(key, 0), value) << key;
    EXPECT_EQ(store()->get<int>("f", 0), 0);
}

TEST_F(UserDataTest, SavedValuesReadBackAfterRestart) {
    store()->addBonusItem("ice", 4);
    store()->set<int>("level_passed", 3);
    store()->setLevelScore(3, 500);
    store()->set<int>("tower_upgrade_levelfire", 2);
    store()->save();
    restart();
    EXPECT_EQ(store()->getBonusItemCount("ice"), 4);
    EXPECT_EQ(store()->get<int>("levelsscores3", 0), 500);
    EXPECT_EQ(store()->get<int>("totalscores", 0), 500);
    EXPECT_EQ(store()->getTowerUpgradeLevel("fire"), 2);
}

}  // namespace
