/*
 * Checks when the quest manager makes a quest active, how it orders its list, and what outlives a
 * restart. Each test writes quest files and a tree of names, levels and `after` conditions, then
 * calls reset() to have them read. Later changes to the store reach the active set through
 * update(), while the sorted list follows task progress at once.
 */
#include "campaign/quests/QuestManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestFixture.h"

using namespace cocos2d;

namespace questtest {
namespace {

class QuestManagerTest : public QuestTest {
protected:
    void TearDown() override {
        // The next test starts without this one's quests.
        removeResource("ini/quests/tree.xml");
        forgetCaches();
        // Runs before the base TearDown, while the fixture's folder and store are still in place.
        manager()->reset();
        QuestTest::TearDown();
    }

    static QuestManager* manager() { return QuestManager::getInstance(); }

    void writeTree(const std::string& entries) {
        writeResource("ini/quests/tree.xml", "<tree>" + entries + "</tree>");
        forgetCaches();
    }

    // The names come in the map's order, by name and not by place in the tree; listed() keeps the
    // manager's own order instead.
    static std::vector<std::string> active() {
        std::vector<std::string> names;
        for (const auto& entry : manager()->getActive())
            names.push_back(entry.first);
        return names;
    }

    static std::vector<std::string> listed() {
        QuestManager::QuestList list;
        manager()->getActiveQuests(list);
        std::vector<std::string> names;
        for (const IntrusivePtr<Quest>& quest : list)
            names.push_back(quest->getName());
        return names;
    }

    using Names = std::vector<std::string>;
};

TEST_F(QuestManagerTest, LevelAndAfterDecideWhichQuestsAreActive) {
    writeQuest("first", "");  // complete once active
    writeQuest("late", "");
    writeQuest("next", "");
    writeQuest("free", "");
    // Neither the unknown name ghost nor the empty piece after its comma holds `free` back.
    writeTree(
        "<q name=\"first\"/><q name=\"late\" level=\"3\"/><q name=\"next\" after=\"first\"/>"
        "<q name=\"free\" after=\"ghost,\"/>");
    store()->set<int>("level_passed", 2);
    manager()->reset();
    EXPECT_EQ(active(), (Names{"first", "free"})) << "a missing quest does not block";
    EXPECT_EQ(manager()->getQuests().size(), 4u);

    int told = 0;
    // The callback refers to a local variable, so it has to be removed before the test ends.
    manager()->listeners.add(1, [&] { ++told; });
    store()->set<int>("level_passed", 3);
    manager()->update();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(active(), (Names{"first", "free", "late"})) << "completed but not rewarded blocks";

    // `first` was complete all along, but `next` waits until its awards are given.
    ASSERT_TRUE(manager()->getQuests().at("first")->giveAwards());
    manager()->update();
    manager()->listeners.remove(1);
    EXPECT_EQ(active(), (Names{"free", "late", "next"}));
    EXPECT_EQ(manager()->getQuests().count("first"), 0u);

    // The test makes no save of its own here, so the reward must already be stored.
    restart();
    manager()->reset();
    EXPECT_EQ(manager()->getQuests().count("first"), 0u) << "a rewarded quest is gone after a restart";
    EXPECT_EQ(active(), (Names{"free", "late", "next"}));
}

TEST_F(QuestManagerTest, CompletedQuestsAreListedFirstEachGroupByName) {
    writeQuest("a", "<task type=\"lumberjack\" count=\"1\"/>");
    writeQuest("b", "<task type=\"lumberjack\" count=\"0\"/>");
    writeQuest("c", "<task type=\"lumberjack\" count=\"2\"/>");
    writeTree("<q name=\"c\"/><q name=\"b\"/><q name=\"a\"/>");
    manager()->reset();
    EXPECT_EQ(listed(), (Names{"b", "a", "c"}));
    // No update() is needed for the new order. At 2 all three tasks are complete (they ask for 1,
    // 0 and 2), so the names alone decide.
    store()->set<int>("questlumberjackcounter", 2);
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    store()->set<int>("questlumberjackcounter", -1);
    writeQuest("b", "<task type=\"lumberjack\" count=\"1\"/>");
    manager()->reset();
    EXPECT_EQ(listed(), (Names{"a", "b", "c"})) << "none completed";
}

TEST_F(QuestManagerTest, ActivationHookRunsOncePerSave) {
    writeQuest("g", "<task type=\"gear\" event=\"find\" name=\"power\"/>");
    writeTree("<q name=\"g\"/>");
    manager()->reset();
    EXPECT_EQ(store()->get("QuestTaskGearFindpower"), "0");
    // Activation wrote 0; the 2 stands for progress since then, which a second run of the hook
    // would wipe.
    store()->set<int>("QuestTaskGearFindpower", 2);
    for (int i = 0; i < 3; ++i)
        manager()->update();
    EXPECT_EQ(store()->get("QuestTaskGearFindpower"), "2");
    store()->save();
    restart();
    manager()->reset();
    EXPECT_EQ(store()->get("QuestTaskGearFindpower"), "2") << "kept through updates and a restart";
}

TEST_F(QuestManagerTest, DuplicatesCyclesAndAMissingTree) {
    writeQuest("a", "<task type=\"lumberjack\" count=\"1\"/>");
    writeQuest("x", "");
    writeQuest("y", "");
    writeTree(
        "<q name=\"a\" level=\"9\"/><q name=\"a\" after=\"\" level=\"0\"/>"
        "<q name=\"x\" after=\"y\"/><q name=\"y\" after=\"x\"/>");
    manager()->reset();
    EXPECT_EQ(active(), Names{"a"}) << "the last level of a duplicate counts";
    EXPECT_TRUE(logged("[x,y]")) << "the cycle is reported";
    // Three, not four: the two entries for `a` make one quest, and the cycle's quests are kept
    // though they stay inactive.
    ASSERT_EQ(manager()->getQuests().size(), 3u);

    removeResource("ini/quests/tree.xml");
    forgetCaches();
    manager()->reset();
    EXPECT_TRUE(manager()->getQuests().empty());
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(logged("[ini/quests/tree.xml]"));
}

}  // namespace
}  // namespace questtest
