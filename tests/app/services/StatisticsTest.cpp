/*
 * Checks the functions that turn game happenings into analytics events: which events each call
 * sends, in what order, with which parameters, and which are sent only once. The once-only guards,
 * stars, replays and last passed level live in the player's store, so tests prepare an event by
 * writing there and reading the recorded result. A level's end also updates the collection of best
 * results. Most expectations compare whole lists of names, so an extra event fails a test as
 * surely as a missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerServicesFixture.h"
#include "app/services/Statistic.h"
#include "app/services/Store.h"

namespace {

using cocos2d::Collection;
using cocos2d::ParamCollection;
using strings = std::vector<std::string>;

class StatisticsTest : public kavtest::PlayerServicesTest {};

TEST_F(StatisticsTest, AOnceOnlyEventGoesOnceAlsoAfterARestartOnceSaved) {
    statistic::inventoryFirstVisit();
    statistic::inventoryFirstVisit();
    EXPECT_EQ(sentNames(), strings{"inventory_first_visit"});
    // The guard is a stored flag whose key is a fixed prefix joined directly to the event's name.
    // Changing either would make players send their once-only events again.
    EXPECT_TRUE(store()->get<bool>("stat_already_sendedinventory_first_visit", false));
    // The save has to come before the restart, as only saved flags come back; the third visit then
    // sends nothing.
    store()->save();
    restart();
    statistic::inventoryFirstVisit();
    EXPECT_EQ(sent.size(), 1u);
    // The guard is not saved by itself: a restart without a save forgets it.
    wipeSave();
    statistic::inventoryFirstVisit();
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(StatisticsTest, PlayerParametersCoverTheLevelsUpToTheLastPassed) {
    // The arguments are level, mode and value. With no level passed only level 0 counts, over both
    // its modes: 2 + 1 = 3 stars and 1 + 1 = 2 replays.
    store()->setLevelStars(0, 0, 2);
    store()->setLevelStars(0, 1, 1);
    store()->setLevelStars(1, 0, 3);
    store()->addLevelReplay(0, 0);
    store()->addLevelReplay(0, 1);
    store()->addLevelReplay(1, 0);
    ParamCollection params;
    statistic::addPlayerParams(params);
    EXPECT_EQ(params.toString(), "player_level:0,total_level_replays:2,total_stars:3");

    // Now level 1 counts too, which adds its 3 stars and 1 replay: 6 and 3 in total.
    store()->set<int>("level_passed", 1);
    params.clear();
    statistic::addPlayerParams(params);
    EXPECT_EQ(params.toString(), "player_level:1,total_level_replays:3,total_stars:6");
}

TEST_F(StatisticsTest, TheFirstLostLevelAlsoSendsTheFirstRunEventAndTheNextLossDoesNot) {
    // The arguments are stars, level, mode and a flag. The test makes the call with the flag false
    // and then true, and the expected names are what the two calls send together.
    statistic::levelFinished(0, 4, 0, false);
    statistic::levelFinished(0, 4, 0, true);
    EXPECT_EQ(sentNames(),
              (strings{"level_finished_once_for_level", "level_failed", "level_firstrun_failed"}));
    // A lost level must still carry level_stars with the value 0. The default "absent" tells a
    // missing parameter from a zero.
    for (const ParamCollection& event : sent)
        EXPECT_EQ(event.get("level_stars", "absent"), "0") << event.toString();
    EXPECT_EQ(sent[1].toString(), "event:level_failed,level_index:4,level_replay:0,level_stars:0");
    EXPECT_EQ(sent[0].get("level_index"), "4");

    // Level 5 sends its own once-for-level event, since that guard is kept per level, but the
    // first-run event does not come again.
    sent.clear();
    store()->addLevelReplay(5, 1);
    statistic::levelFinished(0, 5, 1, false);
    statistic::levelFinished(0, 5, 1, true);
    EXPECT_EQ(sentNames(), (strings{"level_finished_once_for_level", "level_failed"}));
    EXPECT_EQ(sent[1].get("level_replay"), "1");

    // A win of a level played before: only "level_finished".
    sent.clear();
    // Level 4 used up its once-for-level event in the loss above, so the win does not send it a
    // second time.
    statistic::levelFinished(2, 4, 0, false);
    statistic::levelFinished(2, 4, 0, true);
    EXPECT_EQ(sentNames(), strings{"level_finished"});
}

TEST_F(StatisticsTest, AFirstWinSendsTheFirstRunFinishedEvent) {
    statistic::levelFinished(3, 0, 0, false);
    statistic::levelFinished(3, 0, 0, true);
    EXPECT_EQ(sentNames(),
              (strings{"level_finished_once_for_level", "level_finished", "level_firstrun_finished"}));
    EXPECT_EQ(sent[0].get("level_stars"), "3");
}

TEST_F(StatisticsTest, ALevelEndRaisesTheLevelsBestStarsAndStoresThem) {
    Collection* results = Collection::getInstance();
    statistic::levelFinished(2, 3, 0, false);
    EXPECT_EQ(results->results().at(3), 2);
    // A worse result leaves the best one alone: 1 star after 2 keeps 2.
    statistic::levelFinished(1, 3, 0, false);
    EXPECT_EQ(results->results().at(3), 2);
    // This better result comes from the other mode and still raises the same entry, as the
    // collection keeps one value per level.
    statistic::levelFinished(3, 3, 1, false);
    EXPECT_EQ(results->results().at(3), 3);
    // Zero stars also make an entry; at(7) would throw if the level were missing. The stored text
    // below lists it as 7:0, after 3:3.
    statistic::levelFinished(0, 7, 0, false);
    EXPECT_EQ(results->results().at(7), 0);
    EXPECT_EQ(store()->get(Collection::kKey), "3:3,7:0");
}

// The tower builders: the mode reads "normal" for 0 and "hard" for any other.
TEST_F(StatisticsTest, TowerEventsNameTheTowerTheLevelAndTheMode) {
    statistic::levelTowerBuild("tower_arrow", 2, 1);
    // Here the numbers are the tower's level 3, the map level 2 and the mode 0. The build call
    // above has no tower level, only the map level and the mode.
    statistic::levelTowerUpgrade("tower_arrow", 3, 2, 0);
    statistic::levelTowerSell("tower_fire", 1, 6, 2);
    const std::string player = "player_level:0,total_level_replays:0,total_stars:0";
    EXPECT_EQ(sentTexts(), (strings{"event:level_tower_build,level_gamemode:hard,level_index:2," + player +
                                        ",unit_name:tower_arrow",
                                    "event:level_tower_upgrade,level_gamemode:normal,level_index:2," +
                                        player + ",unit_level:3,unit_name:tower_arrow",
                                    "event:level_tower_sell,level_gamemode:hard,level_index:6," + player +
                                        ",unit_level:1,unit_name:tower_fire"}));
}

TEST_F(StatisticsTest, ALevelStartSendsItsOnceEventFirstWithTheLevelOfTheLatestPurchase) {
    // Stored as text, and the once event hands it on as its inapp parameter.
    store()->set("first_inapp", "2");
    store()->addLevelReplay(1, 1);
    statistic::levelStarted(1, 1);
    // The repeated start sends only level_started, as the once event of level 1 has already gone.
    statistic::levelStarted(1, 1);
    EXPECT_EQ(sentNames(), (strings{"level_started_once_for_level", "level_started", "level_started"}));
    EXPECT_EQ(sent[0].get("inapp"), "2");
    EXPECT_EQ(sent[0].get("level_index"), "1");
    EXPECT_EQ(sent[1].get("level_replay"), "1");
    EXPECT_EQ(sent[1].get("level_gamemode"), "hard");
    // A new level has its own guard, so this start adds two events to the three before.
    statistic::levelStarted(2, 0);
    EXPECT_EQ(sentNames().size(), 5u);
}

TEST_F(StatisticsTest, EveryPurchaseRewritesTheLevelOfTheLatestPurchase) {
    counters()->add(cocos2d::ScoreCounter::kGold, 250);
    // The first field is the result, where 0 means success; the second is the product id.
    inapp::PurchaseResult bought{0, "com.zembrik.kavrinth.gold1", "", 0};
    store()->set<int>("level_passed", 3);
    statistic::storePurchase(bought);
    store()->set<int>("level_passed", 5);
    statistic::storePurchase(bought);
    // Despite its name the key holds the level of the latest purchase: the 3 written first is
    // replaced by 5.
    EXPECT_EQ(store()->get<int>("first_inapp", -1), 5);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].get("product"), "com.zembrik.kavrinth.gold1");
    EXPECT_EQ(sent[1].get("scores_crystals"), "250");
    EXPECT_EQ(sent[1].get("player_level"), "5");

    // A nonzero result is a failed purchase. It sends nothing and leaves the stored level at 5
    // although the player is at 6 by now.
    inapp::PurchaseResult failed{1, "com.zembrik.kavrinth.gold2", "", 0};
    store()->set<int>("level_passed", 6);
    statistic::storePurchase(failed);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(store()->get<int>("first_inapp", -1), 5);
}

TEST_F(StatisticsTest, QuestEventsGoOncePerQuestAndTheStoryEndingEveryTime) {
    // The quest's name is joined to the key. The award reads this value back as 4 below, so
    // completing the quest again here must not overwrite it.
    store()->set<int>("questcompliteonlevelhunter", 4);
    for (int i = 0; i < 2; ++i) {
        statistic::questComplete("hunter");
        statistic::questComplete("builder");
        statistic::questAward("hunter");
        statistic::historyChooseEnd(2);
    }
    // The first round sends four events. In the second the three quest calls are silent and only
    // the story ending is sent again.
    EXPECT_EQ(sentNames(), (strings{"quest_complite", "quest_complite", "quest_award", "hystory_choose_end",
                                    "hystory_choose_end"}));
    EXPECT_EQ(sent[1].get("quest"), "builder");
    EXPECT_EQ(sent[2].get("quest_complited_onlevel"), "4");
    EXPECT_EQ(sent[3].toString(), "answer:2,event:hystory_choose_end");
}

}  // namespace
