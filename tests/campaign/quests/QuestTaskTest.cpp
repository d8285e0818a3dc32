/*
 * Checks how quest tasks turn the player's data (store counters, gears on towers, level stars)
 * into progress. Most tests build an active quest from a line of XML, change the data and read
 * completion, current and total again through expectProgress. Order matters for gear finds, whose
 * counters are cleared on activation, while lumberjack counts from before it are kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestFixture.h"

using namespace cocos2d;

namespace questtest {
namespace {

using QuestTaskTest = QuestTest;

// One reading of a quest. With several tasks, current and total are sums over them, while complete
// needs each task met.
struct Progress {
    bool complete;
    int current;
    int total;
};

Progress progressOf(const IntrusivePtr<Quest>& quest) {
    // More than a question: the first time it returns true for a quest, the completion is also
    // written to the store.
    bool complete = quest->checkCompleted();
    return {complete, quest->getProgressCurrent(), quest->getProgressTotal()};
}

void expectProgress(const IntrusivePtr<Quest>& quest, Progress want) {
    Progress got = progressOf(quest);
    EXPECT_EQ(got.complete, want.complete);
    EXPECT_EQ(got.current, want.current);
    EXPECT_EQ(got.total, want.total);
}

TEST_F(QuestTaskTest, GearCountsLevelsFromItsOwnToTheTopSinceActivation) {
    store()->set<int>("QuestTaskGearFindpower3", 4);  // found before the quest: reset on activation
    // The 4 stored above would already satisfy the count of 3, so the 0 expected below proves the
    // reset.
    IntrusivePtr<Quest> quest =
        activeQuest("q", "<task type=\"gear\" event=\"find\" name=\"power\" level=\"2\" count=\"3\"/>");
    auto* task = dynamic_cast<QuestTaskGear*>(quest->getTasks().at(0).get());
    ASSERT_TRUE(task);
    std::vector<std::string> keys = task->counterKeys();
    // Levels 2 to 10, both ends included, make nine keys: the task's level is a minimum, not an
    // exact match.
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys.front(), "QuestTaskGearFindpower2");
    EXPECT_EQ(keys.back(), "QuestTaskGearFindpower10");
    expectProgress(quest, {false, 0, 3});

    store()->set<int>("QuestTaskGearFindpower1", 5);  // below the task's level
    store()->set<int>("QuestTaskGearFindpower", 5);   // the total without a level
    store()->set<int>("QuestTaskGearFindrate2", 5);   // another gear
    expectProgress(quest, {false, 0, 3});
    store()->set<int>("QuestTaskGearFindpower2", 1);
    store()->set<int>("QuestTaskGearFindpower10", 1);  // the top level counts
    expectProgress(quest, {false, 2, 3});
    store()->set<int>("QuestTaskGearFindpower7", 1);
    expectProgress(quest, {true, 3, 3});
}

TEST_F(QuestTaskTest, GearKeysWithoutALevelAndAboveTheTop) {
    struct Case {
        const char* attributes;
        std::vector<std::string> keys;
    };
    // Without a level there is one key with no number. Level 10 is the top and leaves just itself,
    // level 11 leaves an empty range, and an unknown event is used as the key as it stands.
    const Case cases[] = {
        {"event=\"find\" name=\"rate\"", {"QuestTaskGearFindrate"}},
        {"event=\"upgrade\" name=\"any\" level=\"10\"", {"QuestTaskGearUpgradeany10"}},
        {"event=\"upgrade\" name=\"rate\" level=\"11\"", {}},
        {"event=\"mystery\" level=\"0\"", {"mystery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        IntrusivePtr<QuestTaskGear> task = make<QuestTaskGear>();
        task->load(element(std::string("<task type=\"gear\" ") + c.attributes + "/>"));
        EXPECT_EQ(task->counterKeys(), c.keys);
    }
    // With no keys the count can never be reached, but a count of 0 is.
    IntrusivePtr<QuestTaskGear> none = make<QuestTaskGear>();
    // No count is given here, and with nothing counted the task is still open, so the default
    // count is above 0.
    none->load(element("<task type=\"gear\" event=\"find\" name=\"rate\" level=\"11\"/>"));
    EXPECT_FALSE(none->isComplete());
}

TEST_F(QuestTaskTest, EquipmentCountsEveryListedGearOnEveryListedTower) {
    IntrusivePtr<Quest> quest =
        activeQuest("q", "<task type=\"equipment\" towers=\"bolter,mortar\" gears=\"power:2,rate:1\"/>");
    // Each tower is paired with each gear: 2 towers by 2 gears make a total of 4.
    expectProgress(quest, {false, 0, 4});
    for (auto [name, level] :
         {std::pair{"power", 3u}, std::pair{"rate", 1u}, std::pair{"power", 1u}, std::pair{"rate", 4u}})
        inventory()->addGear(name, level);
    // Attaches one gear that is not yet on a tower, and reports a failure if none fits, so a wrong
    // setup is not mistaken for missing progress.
    auto attach = [](const std::string& tower, const std::string& name, unsigned level) {
        for (const GearItemPtr& gear : inventory()->gears)
            if (gear->name == name && gear->level == level && !gear->isOnTower()) {
                equipment()->attachGear(tower, gear);
                return;
            }
        ADD_FAILURE() << name << level;
    };
    attach("bolter", "power", 3);
    attach("bolter", "rate", 1);
    attach("mortar", "power", 1);  // below the level asked
    // The bolter's power 3 meets power:2 and its rate 1 meets rate:1, giving 2; the mortar's power
    // 1 falls short of 2.
    expectProgress(quest, {false, 2, 4});
    attach("mortar", "rate", 4);
    expectProgress(quest, {false, 3, 4});

    // An item without a colon is never met; an empty level is level 0.
    IntrusivePtr<Quest> loose =
        activeQuest("loose", "<task type=\"equipment\" towers=\"bolter\" gears=\"power,rate:\"/>");
    // The bolter holds both gears, yet only "rate:" counts: its level 0 is met by the rate of
    // level 1.
    expectProgress(loose, {false, 1, 2});
}

// A gear of level 1 on the tower: the level after the colon is held to the gear levels, and one that is no
// level (wrapping past an int, trailing text, below 0) is never met rather than read as some other level.
TEST_F(QuestTaskTest, EquipmentGearLevelsOutsideTheTablesAreNeverMet) {
    inventory()->addGear("power", 1);
    equipment()->attachGear("bolter", inventory()->gears.front());
    captureLog();
    // 4294967297 is 2^32 + 1 and -4294967295 is 1 - 2^32, so both would become 1 if cut to 32 bits
    // and would wrongly match the level 1 gear.
    const struct {
        const char* gears;
        bool met;
    } cases[] = {
        {"power:1", true},           {"power:", true},
        {"power:0", true},           {"power:2", false},
        {"power:4294967297", false}, {"power:-4294967295", false},
        {"power:1x", false},         {"power:-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gears);
        IntrusivePtr<Quest> quest = activeQuest(
            "q", std::string("<task type=\"equipment\" towers=\"bolter\" gears=\"") + c.gears + "\"/>");
        expectProgress(quest, {c.met, c.met ? 1 : 0, 1});
    }
    EXPECT_TRUE(logged("[4294967297]")) << ::testing::PrintToString(logLines);
}

TEST_F(QuestTaskTest, TowerLumberjackAndLevelCounters) {
    store()->set<int>("questlumberjackcounter", 4);  // cleared before the quest was activated: counts
    IntrusivePtr<Quest> quest = activeQuest("q",
                                            "<task type=\"lumberjack\" count=\"6\"/>"
                                            "<task type=\"towerupgrade\" tower=\"bolter\" level=\"3\"/>"
                                            "<task type=\"complitelevels\" count=\"2\"/>");
    // The total is 6 + 3 + 2; only the 4 clearings count so far.
    expectProgress(quest, {false, 4, 11});
    store()->set<int>("questlumberjackcounter", 7);
    store()->set<int>("towermaxupgradebolter", 3);
    store()->setLevelStars(0, 0, 3);
    store()->setLevelStars(1, 0, 2);
    store()->setLevelStars(2, 1, 3);  // hard mode
    store()->setLevelStars(3, 0, 3);
    store()->set<int>("level_passed", 3);  // level 3 is not below it
    // The sum is 11 of 11 and the quest is still open: 7 clearings exceed their 6 without making
    // up for the missing level. Of the levels only 0 counts, as level 1 has two stars and level 2
    // has none outside hard mode.
    expectProgress(quest, {false, 7 + 3 + 1, 11});
    store()->setLevelStars(2, 0, 3);
    // Level 2 now counts as well, so each task is met and the sum, which is not capped, reads 12
    // of 11.
    expectProgress(quest, {true, 7 + 3 + 2, 11});
}

TEST_F(QuestTaskTest, CompletedLevelsWithNoCountAndWithFive) {
    IntrusivePtr<Quest> none = activeQuest("none", "<task type=\"complitelevels\" count=\"0\"/>");
    // A count of 0 is met at once, with no level passed.
    expectProgress(none, {true, 0, 0});
    IntrusivePtr<Quest> five = activeQuest("five", "<task type=\"complitelevels\" count=\"5\" stars=\"3\"/>");
    for (int level = 0; level < 5; ++level)
        store()->setLevelStars(level, 0, 3);
    // All five levels have their stars, but only those below level_passed count: 0 to 3 here, and
    // 0 to 4 once it is 5.
    store()->set<int>("level_passed", 4);
    expectProgress(five, {false, 4, 5});
    store()->set<int>("level_passed", 5);
    expectProgress(five, {true, 5, 5});
}

}  // namespace
}  // namespace questtest
