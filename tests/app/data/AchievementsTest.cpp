/*
 * Drives the shared Achievements instance with events and checks progress, completion, storage and
 * the values read from XML. SetUp installs the fixture file, reloads the instance and attaches a
 * handler that appends each completed name to a list, which the tests compare. Tests that change
 * the store or the XML must call reload before the instance sees the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "app/data/Achievements.h"

using namespace cocos2d;

namespace {

class AchievementsTest : public datatest::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installFixtures("achievements"));
        reload();
        achievements()->setCompletionHandler([this](const std::string& name) { completed.push_back(name); });
    }
    void TearDown() override {
        // The handler captures this fixture, while the instance outlives it; left in place, it
        // would write into a destroyed object in a later test.
        achievements()->setCompletionHandler({});
        PlayerDataTest::TearDown();
    }

    static Achievements* achievements() { return Achievements::getInstance(); }
    // clear comes first so that nothing from an earlier test or file remains; load then takes the
    // definitions and the stored progress.
    static void reload() {
        achievements()->clear();
        achievements()->load();
    }
    static int progress(const std::string& name) {
        return achievements()->getAchievements().at(name).progress;
    }
    // Sends separate events, so a value is reached in steps; a single large amount is tested by
    // calling onEvent directly.
    static void report(const std::string& event, int amount, int times) {
        for (int i = 0; i < times; ++i)
            achievements()->onEvent(event, amount);
    }

    std::vector<std::string> completed;
};

TEST_F(AchievementsTest, EachCompletesOnceInTheEventThatCrossesItsValue) {
    // One event name feeds both: each stands at 10, but only hunter, whose value is 10, is
    // complete.
    report("kill_enemies", 1, 10);
    EXPECT_EQ(completed, std::vector<std::string>{"hunter"});
    EXPECT_EQ(progress("hunter"), 10);
    EXPECT_EQ(progress("slayer"), 10);
    // 105 events in all, yet slayer stops at 100 and hunter at 10, because a completed achievement
    // takes no more.
    report("kill_enemies", 1, 95);
    EXPECT_EQ(completed, (std::vector<std::string>{"hunter", "slayer"}));
    EXPECT_EQ(progress("hunter"), 10);
    EXPECT_EQ(progress("slayer"), 100);
    EXPECT_EQ(progress("never"), 0);  // a value of 0 never advances
    // Progress reaches the store with the events, while the save file stays unwritten until
    // someone saves.
    EXPECT_EQ(store()->get<int>("slayer", 0), 100);
    EXPECT_FALSE(saveWritten());

    report("kill_enemie", 1, 1);  // names match exactly
    report("build_tower", 1, 3);  // the later element of a name replaces the earlier
    // Hunter, slayer and now builder; the misspelt event added nothing.
    EXPECT_EQ(completed.size(), 3u);
    EXPECT_EQ(completed.back(), "builder");
}

TEST_F(AchievementsTest, AnAmountBeyondTheRestStaysAboveTheValue) {
    store()->set<int>("spender", 900);
    reload();
    achievements()->onEvent("spend_gold", 250);
    // 900 + 250 is kept whole, not cut to the value. The second 250 leaves 1150, not 1400, as the
    // achievement is already complete.
    EXPECT_EQ(progress("spender"), 1150);
    EXPECT_EQ(completed, std::vector<std::string>{"spender"});
    achievements()->onEvent("spend_gold", 250);
    EXPECT_EQ(progress("spender"), 1150);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(AchievementsTest, CompletedWithoutAHandlerIsNeverReportedLater) {
    achievements()->setCompletionHandler({});
    report("kill_enemies", 1, 10);
    achievements()->setCompletionHandler([this](const std::string& name) { completed.push_back(name); });
    // These five reach slayer, 10 + 5 = 15, but hunter completed while no handler was set and is
    // not announced afterwards.
    report("kill_enemies", 1, 5);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(progress("hunter"), 10);
    EXPECT_EQ(progress("slayer"), 15);
}

TEST_F(AchievementsTest, ProgressSurvivesARestartOnlyAfterASave) {
    report("kill_enemies", 1, 3);
    // Drops the three unsaved kills, so the next round ends at 4 and not 7.
    restart();
    reload();
    EXPECT_EQ(progress("hunter"), 0);

    report("kill_enemies", 1, 4);
    store()->save();
    restart();
    reload();
    EXPECT_EQ(progress("hunter"), 4);
    EXPECT_EQ(progress("slayer"), 4);
}

TEST_F(AchievementsTest, DisplayValuesAreKeptWithTheAchievement) {
    // A reference into the instance's map: the reload below clears that map, so hunter must not be
    // read after it.
    const Achievements::Achievement& hunter = achievements()->getAchievements().at("hunter");
    EXPECT_EQ(hunter.desc, "hunter_desc");
    EXPECT_EQ(hunter.event, "kill_enemies");
    EXPECT_EQ(hunter.award, 5);
    EXPECT_EQ(hunter.value, 10);
    EXPECT_EQ(hunter.icon, "images/achievements/hunter.png");
    EXPECT_FLOAT_EQ(hunter.pos.x, 100.0f);
    EXPECT_FLOAT_EQ(hunter.pos.y, 200.0f);

    removeResource("ini/achievements.xml");
    forgetCaches();
    reload();
    EXPECT_TRUE(achievements()->getAchievements().empty());
    // With no definitions loaded, events are accepted and complete nothing.
    report("kill_enemies", 1, 20);
    EXPECT_TRUE(completed.empty());
}

TEST_F(AchievementsTest, ACardsPlaceThatIsNoPointStandsAtTheOrigin) {
    // Before, "nanx3" put the card at NaN on the achievements' page.
    const struct {
        const char* pos;
        Vec2 place;
    } cases[] = {{"100x200", Vec2(100, 200)}, {"nanx3", Vec2::ZERO}, {"east", Vec2::ZERO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        writeResource(
            "ini/achievements.xml",
            std::string("<achievements><achievement name=\"hunter\" event=\"kill_enemies\" value=\"10\""
                        " pos=\"") +
                c.pos + "\"/></achievements>");
        // The same path is rewritten for each case, so cached content has to go before the reload.
        forgetCaches();
        reload();
        EXPECT_EQ(achievements()->getAchievements().at("hunter").pos, c.place);
    }
    EXPECT_TRUE(logged("point [nanx3]"));
}

}  // namespace
