#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PlayerDataFixture.h"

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

    store()->set<int>("level_passed", -3);
    store()->setLevelScore(0, 1);
    EXPECT_EQ(store()->get<int>("totalscores", -1), 0);
    EXPECT_FALSE(saveWritten());
}

TEST_F(UserDataTest, TowerUpgradeLevelOfALockedTowerIsZero) {
    EXPECT_EQ(store()->getTowerUpgradeLevel("never_unlocked"), 0);
    store()->set<int>("tower_upgrade_levelarrow", 3);
    EXPECT_EQ(store()->getTowerUpgradeLevel("arrow"), 3);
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
