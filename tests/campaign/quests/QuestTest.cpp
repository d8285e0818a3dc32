/*
 * Follows a quest through its life: read from its file, activated, completed and paid, with the
 * flags each step leaves in the store. A quest cannot complete before it is activated, and its
 * awards are paid together or not at all. Several tests restart or load the quest anew, so that
 * they see what was saved and not what memory still holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "QuestFixture.h"

using namespace cocos2d;

namespace questtest {
namespace {

using QuestStateTest = QuestTest;

TEST_F(QuestStateTest, FileGivesTextsTasksAndAwardsAndSkipsUnknownTypes) {
    writeQuest("q",
               "<task type=\"lumberjack\" count=\"2\"/><task type=\"mystery\"/><note type=\"lumberjack\"/>"
               "<award type=\"award\" crystal=\"5\"/><award type=\"awardgear\" name=\"rate\" level=\"3\"/>"
               "<award type=\"lumberjack\"/>",
               "iconpath=\"ini/quests/icon.xml\" descpath=\"ini/quests/window.xml\" caption=\"c\" desc=\"d\" "
               "character=\"ch_elder\" awardsicons=\"a,b\" showprogress=\"no\"");
    IntrusivePtr<Quest> quest = loadQuest("q");
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest->getName(), "q");
    // Of the three candidates only the first lumberjack counts: "mystery" is an unknown type, and
    // the note is no task element even though its type is known.
    EXPECT_EQ(quest->getTasks().size(), 1u);
    EXPECT_EQ(quest->getAwards().size(), 2u) << "a task key is no award";
    EXPECT_EQ(quest->getIconPath(), "ini/quests/icon.xml");
    EXPECT_EQ(quest->getDescPath(), "ini/quests/window.xml");
    EXPECT_EQ(quest->getAwardsIcons(), "a,b");
    EXPECT_EQ(quest->getCaption() + quest->getDesc() + quest->getCharacter(), "cdch_elder");
    EXPECT_FALSE(quest->getShowProgress());
    EXPECT_TRUE(logged("[mystery]"));

    // A quest without a file is still an object that can be used, with no tasks and with progress
    // shown by default.
    IntrusivePtr<Quest> missing = loadQuest("nowhere");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->getTasks().empty());
    EXPECT_TRUE(missing->getShowProgress());
    EXPECT_TRUE(logged("[ini/quests/nowhere.xml]"));
    EXPECT_FALSE(missing->checkCompleted()) << "not activated";
    missing->activate();
    EXPECT_TRUE(missing->checkCompleted()) << "no tasks: complete once activated";
}

TEST_F(QuestStateTest, ActivationOnceAndTheFirstCompletionRecordsItsLevel) {
    IntrusivePtr<Quest> quest = loadQuest("empty");
    store()->set<int>("level_passed", 2);
    EXPECT_FALSE(quest->isActivated());
    EXPECT_FALSE(quest->checkCompleted());
    // Asking before activation must leave no trace in the store.
    EXPECT_EQ(store()->get("questcomplitedempty"), "");

    quest->activate();
    restart();
    EXPECT_TRUE(quest->isActivated()) << "activation saves";
    EXPECT_TRUE(quest->checkCompleted());
    EXPECT_EQ(store()->get("questcomplitedempty"), "yes");
    EXPECT_EQ(store()->get<int>("questcompliteonlevelempty", 0), 2);
    // A later level with the quest still complete: the recorded level has to stay 2.
    store()->set<int>("level_passed", 5);
    EXPECT_TRUE(quest->checkCompleted());
    EXPECT_EQ(store()->get<int>("questcompliteonlevelempty", 0), 2) << "only the first completion";
}

TEST_F(QuestStateTest, AwardsAreAllOrNothingAndPaidOnce) {
    IntrusivePtr<Quest> quest =
        activeQuest("q",
                    "<award type=\"award\" crystal=\"5\"/>"
                    "<award type=\"awardgear\" name=\"rate\" level=\"3\"/>"
                    "<award type=\"awardgear\" name=\"crit\" level=\"2\" count=\"2\"/>");
    inventory()->addGear("power", 1);
    // Two new stacks needed, one free.
    setFreeSlots(1);
    // The second attempt shows that a refused payment leaves nothing behind that would let the
    // next one through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(quest->giveAwards());
        EXPECT_EQ(gold(), 0) << "the crystals wait with the gear";
        EXPECT_EQ(inventory()->gears.size(), 1u);
        EXPECT_FALSE(quest->isAwardReceived());
    }
    EXPECT_EQ(store()->get("questawardrecievedq"), "");

    setFreeSlots(2);
    EXPECT_TRUE(quest->giveAwards());
    // The repeated call also returns true but pays nothing more: power, rate and crit make 3
    // gears, where a second payment would make 5.
    EXPECT_TRUE(quest->giveAwards());
    restartGear();
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(inventory()->gears.size(), 3u) << "one gear per gear award, whatever its count";
    EXPECT_EQ(store()->get("questawardrecievedq"), "yes");
    // A newly loaded quest learns of the payment from the store.
    EXPECT_TRUE(loadQuest("q")->isAwardReceived());
}

TEST_F(QuestStateTest, TwinsInTheInventoryNeedNoRoom) {
    IntrusivePtr<Quest> quest = activeQuest("q",
                                            "<award type=\"awardgear\" name=\"rate\" level=\"3\"/>"
                                            "<award type=\"awardgear\" name=\"rate\" level=\"3\"/>");
    inventory()->addGear("rate", 3);
    setFreeSlots(0);
    // The two new gears join the stack of the one already held, so no free slot is needed, though
    // the list counts each gear: 1 + 2 = 3.
    EXPECT_TRUE(quest->giveAwards());
    EXPECT_EQ(inventory()->gears.size(), 3u);

    // Two awards of the same new gear share one stack.
    IntrusivePtr<Quest> pair = activeQuest("pair",
                                           "<award type=\"awardgear\" name=\"crit\" level=\"5\"/>"
                                           "<award type=\"awardgear\" name=\"crit\" level=\"5\"/>");
    // One slot is enough, as the first crit opens the stack and the second joins it; the list
    // grows from 3 to 5.
    setFreeSlots(1);
    EXPECT_TRUE(pair->giveAwards());
    EXPECT_EQ(inventory()->gears.size(), 5u);
}

}  // namespace
}  // namespace questtest
