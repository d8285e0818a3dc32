#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "app/data/BattleMode.h"
#include "app/data/LevelParams.h"

using namespace cocos2d;

namespace {

class LevelParamsTest : public datatest::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installFixtures("levels"));
        // The run's first access loads and grants once, wherever it happens: start from a clean slate.
        params()->clear();
        params()->load();
        wipeSave();
    }

    void TearDown() override {
        setBattleModeSource({});
        PlayerDataTest::TearDown();
    }

    static LevelParams* params() { return LevelParams::getInstance(); }

    // A start of the program as far as the level table goes: store, counters, then the table.
    static void start() {
        restart();
        params()->clear();
        params()->onCreate();
    }
};

TEST_F(LevelParamsTest, AwardsAreThreeTimesTheTableValue) {
    struct Case {
        int level;
        int stars;
        bool hard;
        unsigned int award;
    };
    const std::vector<Case> cases = {
        {0, 0, false, 0},  {0, 1, false, 30}, {0, 2, false, 60},
        {0, 3, false, 90}, {0, 4, false, 90},  // more than 3 stars count as 3
        {0, -1, false, 0}, {0, 0, true, 0},   {0, 1, true, 150},
        {0, 3, true, 150}, {1, 2, false, 3},  // star2 missing: 1 before the factor
        {1, 1, true, 0},                      // a negative award reads as 0
        {3, 2, false, 24},                    // listed twice: the later values
        {99, 3, false, 0}, {-1, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(params()->getGoldAward(c.level, c.stars, c.hard), c.award)
            << "level " << c.level << ", " << c.stars << " stars, hard " << c.hard;
    EXPECT_TRUE(logged("[-7]"));
    EXPECT_TRUE(logged("ini/levels.xml level starhard: whole count [-7]"));
}

TEST_F(LevelParamsTest, StarsFuelAndMapValues) {
    for (int level : {0, 1, 3, 4, 99}) {
        EXPECT_EQ(params()->getFuelCost(level, false), 0);
        EXPECT_EQ(params()->getFuelCost(level, true), 0);
    }
    EXPECT_EQ(params()->getMaxStars(0, false), 3);
    EXPECT_EQ(params()->getMaxStars(0, true), 1);
    EXPECT_EQ(params()->getMaxStars(3, true), 0);
    EXPECT_EQ(params()->getMaxStars(99, false), 0);

    const LevelParams::LevelRecord* level0 = params()->getLevel(0);
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(level0->goldByStars, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(level0->excludetext, "no_mortar");
    EXPECT_EQ(level0->waves, (LevelParams::ByMode{3, 4}));
    EXPECT_EQ(level0->startscore, (LevelParams::ByMode{250, 200}));
    EXPECT_EQ(level0->healths, (LevelParams::ByMode{20, 1}));
    EXPECT_EQ(level0->exclude, "mortar");

    // Without "normal" the root stands for it; without "hard" the hard values are 0.
    const LevelParams::LevelRecord* level1 = params()->getLevel(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->waves, (LevelParams::ByMode{2, 0}));
    EXPECT_EQ(level1->startscore, (LevelParams::ByMode{180, 0}));
    EXPECT_EQ(level1->healths, (LevelParams::ByMode{15, 0}));
    EXPECT_EQ(level1->exclude, "bolter");

    // No map file: zeros and an empty exclude text.
    const LevelParams::LevelRecord* level4 = params()->getLevel(4);
    ASSERT_NE(level4, nullptr);
    EXPECT_EQ(level4->waves, (LevelParams::ByMode{0, 0}));
    EXPECT_EQ(level4->startscore, (LevelParams::ByMode{0, 0}));
    EXPECT_EQ(level4->exclude, "");
    EXPECT_EQ(params()->getLevel(2), nullptr);
}

TEST_F(LevelParamsTest, NormalWinsCountOnlyTheBestStars) {
    struct Step {
        int stars;
        int goldGained;
        int starsGained;
    };
    const std::vector<Step> steps = {{2, 12, 2}, {3, 18, 1}, {1, 6, 0}, {0, 0, 0}};
    for (const Step& s : steps) {
        const int gold = counters()->get(ScoreCounter::kGold);
        const int stars = counters()->get(ScoreCounter::kStars);
        params()->onLevelComplete(4, s.stars);
        EXPECT_EQ(counters()->get(ScoreCounter::kGold) - gold, s.goldGained) << s.stars;
        EXPECT_EQ(counters()->get(ScoreCounter::kStars) - stars, s.starsGained) << s.stars;
    }
    EXPECT_EQ(store()->get<int>("levelstars_4", 0), 3);
}

TEST_F(LevelParamsTest, AHardWinCountsTheStarsOfBothModes) {
    params()->onLevelComplete(0, 3);
    EXPECT_EQ(counters()->get(ScoreCounter::kStars), 3);

    setBattleModeSource([] { return int(kBattleModeHard); });
    params()->onLevelComplete(0, 1);
    EXPECT_EQ(counters()->get(ScoreCounter::kStars), 4);
    EXPECT_EQ(store()->get<int>("levelstars_0", 0), 4);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 90 + 150);

    // A lost hard battle pays nothing and counts nothing.
    params()->onLevelComplete(0, 0);
    EXPECT_EQ(counters()->get(ScoreCounter::kStars), 4);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 240);

    // Everything reaches the disk with the next save.
    store()->save();
    restart();
    EXPECT_EQ(counters()->get(ScoreCounter::kStars), 4);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 240);
    EXPECT_EQ(store()->get<int>("levelstars_0", 0), 4);
}

// The stars already counted are at most what both modes of the level give (4 on level 4): a stored count
// below 0 would pay the whole difference into the stars counter again.
TEST_F(LevelParamsTest, StoredCountedStarsAreCutToWhatTheLevelGives) {
    struct Case {
        const char* stored;
        int starsGained;
        int kept;
        bool logs;
    };
    const Case cases[] = {
        {"0", 3, 3, false}, {"2", 1, 3, false},          {"-1", 3, 3, true},   {"-2000000000", 3, 3, true},
        {"5", 0, 4, true},  {"99999999999", 0, 4, true}, {"many", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        logLines.clear();
        store()->set("levelstars_4", c.stored);
        const int stars = counters()->get(ScoreCounter::kStars);
        params()->onLevelComplete(4, 3);
        EXPECT_EQ(counters()->get(ScoreCounter::kStars) - stars, c.starsGained);
        EXPECT_EQ(store()->get<int>("levelstars_4", 0), c.kept);
        EXPECT_EQ(logged(std::string("[") + c.stored + "]"), c.logs);
    }
}

TEST_F(LevelParamsTest, StarsTheHardModeGivesAreZeroToThree) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"0", 0}, {"1", 1}, {"3", 3}, {"-5", 0}, {"4", 3}, {"1000000", 3}, {"99999999999", 3}, {"one", 0}};
    for (auto [stored, stars] : cases) {
        SCOPED_TRACE(stored);
        writeResource("ini/levels.xml",
                      std::string("<levels><level index=\"0\" starshard=\"") + stored + "\"/></levels>");
        forgetCaches();
        params()->clear();
        params()->load();
        EXPECT_EQ(params()->getMaxStars(0, true), stars);
    }
}

TEST_F(LevelParamsTest, StartingGrantIsPaidOnceWithoutAnyOtherSave) {
    start();
    EXPECT_EQ(params()->getStartGrant(), 300);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 300);
    // The player quits at once: the grant's own save is the only one, and it must hold the key too.
    start();
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 300);
    EXPECT_EQ(store()->get<int>(LevelParams::kGrantKey, 0), 1);
}

TEST_F(LevelParamsTest, WithoutFilesTheTableIsEmptyAndTheKeyStillSet) {
    for (const char* file : {"ini/realgold.xml", "ini/levels.xml", "ini/maps/map0.xml", "ini/maps/map1.xml"})
        removeResource(file);
    forgetCaches();
    start();
    EXPECT_TRUE(params()->getLevels().empty());
    EXPECT_EQ(params()->getStartGrant(), 0);
    EXPECT_EQ(params()->getGoldAward(0, 3, false), 0u);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 0);
    restart();
    EXPECT_EQ(store()->get<int>(LevelParams::kGrantKey, 0), 1);
}

}  // namespace
