#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "app/data/Collection.h"

using namespace cocos2d;

namespace {

class CollectionTest : public datatest::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        collection()->load();
    }
    static Collection* collection() { return Collection::getInstance(); }
};

TEST_F(CollectionTest, RateFollowsTheStarsOfThePassedLevels) {
    struct Case {
        int passed;
        std::map<int, int> results;
        int smartReplays;  // of the first level not passed
        std::vector<std::pair<int, float>> rates;
    };
    const std::vector<Case> cases = {
        {0, {{0, 3}, {1, 3}}, 0, {{0, 1.0f}, {1, 1.0f}, {7, 1.0f}}},
        {2, {{0, 3}, {1, 3}}, 0, {{0, 1.2f}, {1, 1.2f}, {2, 1.2f}}},
        {4, {{0, 1}}, 0, {{0, 0.8f}, {4, 0.8f}}},           // 1 / 10 raised to 0.8
        {2, {{0, 2}, {1, 2}}, 0, {{1, 0.8f}}},              // exactly 0.8
        {2, {{0, 5}, {1, 5}}, 15, {{1, 2.0f}, {2, 1.0f}}},  // 15 replays halve m at the newest level
        {2, {{0, 3}, {1, 3}}, 15, {{1, 1.2f}, {2, 0.7f}}},  // but never below 0.7
        {2, {{0, 3}, {1, 3}}, -30, {{2, 1.2f}}},            // t never above 20
    };
    for (const Case& c : cases) {
        store()->clear();
        store()->set<int>("level_passed", c.passed);
        store()->set<int>("level_" + std::to_string(c.passed) + "mode_0replay_smart", c.smartReplays);
        collection()->results() = c.results;
        for (auto [level, rate] : c.rates)
            EXPECT_FLOAT_EQ(collection()->getRateMultiplier(level), rate)
                << "passed " << c.passed << ", level " << level << ", replays " << c.smartReplays;
    }
}

TEST_F(CollectionTest, StoredFormReadsBackInTheTextOrderOfLevels) {
    store()->set(Collection::kKey, "0:3,1:2");
    collection()->load();
    EXPECT_EQ(collection()->results(), (std::map<int, int>{{0, 3}, {1, 2}}));

    collection()->results() = {{2, 1}, {10, 3}};
    collection()->save();
    EXPECT_EQ(store()->get(Collection::kKey), "10:3,2:1");
    EXPECT_FALSE(saveWritten());  // stored, not saved

    store()->save();
    restart();
    collection()->load();
    EXPECT_EQ(collection()->results(), (std::map<int, int>{{2, 1}, {10, 3}}));

    store()->set(Collection::kKey, "");
    collection()->load();
    EXPECT_TRUE(collection()->results().empty());
}

// One damaged entry would raise the difficulty of every later normal-mode level: stars are 0 to 3.
TEST_F(CollectionTest, StoredStarsOutsideZeroToThreeAreCutAndLogged) {
    struct Case {
        const char* stored;
        int stars;
        bool logs;
    };
    const Case cases[] = {
        {"0", 0, false},  {"3", 3, false},          {"-1", 0, true},  {"4", 3, true},
        {"250", 3, true}, {"99999999999", 3, true}, {"nan", 0, true}, {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        logLines.clear();
        store()->set(Collection::kKey, std::string("0:3,1:3,2:") + c.stored);
        collection()->load();
        EXPECT_EQ(collection()->results()[2], c.stars);
        EXPECT_EQ(logged(std::string("[") + c.stored + "]"), c.logs);
    }
    // "2:250" made the rate 34 for the next level; three stars on each of three make 1.2.
    store()->set<int>("level_passed", 3);
    store()->set(Collection::kKey, "0:3,1:3,2:250");
    collection()->load();
    EXPECT_FLOAT_EQ(collection()->getRateMultiplier(4), 1.2f);
}

// A pair's level is read whole and held to the levels: one past an int is not cut to another level, and a
// level with text after it is no level; such a pair is left out and the rest stay.
TEST_F(CollectionTest, StoredLevelsThatAreNoLevelAreLeftOut) {
    for (const char* level : {"4294967297", "2147483648", "-1", "1abc", "1e400", "x"}) {
        SCOPED_TRACE(level);
        logLines.clear();
        store()->set(Collection::kKey, std::string("0:3,") + level + ":2");
        collection()->load();
        EXPECT_EQ(collection()->results(), (std::map<int, int>{{0, 3}}));
        EXPECT_TRUE(logged(std::string("[") + level + "]"));
    }
}

TEST_F(CollectionTest, ALevelEndRaisesOnlyToMoreStars) {
    collection()->raiseResult(3, 2);
    collection()->raiseResult(3, 1);
    collection()->raiseResult(0, 3);
    EXPECT_EQ(collection()->results(), (std::map<int, int>{{0, 3}, {3, 2}}));
    EXPECT_EQ(store()->get(Collection::kKey), "0:3,3:2");
    collection()->raiseResult(3, 3);
    EXPECT_EQ(store()->get(Collection::kKey), "0:3,3:3");
}

}  // namespace
