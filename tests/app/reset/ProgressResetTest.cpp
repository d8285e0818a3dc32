/*
 * Plays a game into the store and the singletons, resets the progress, and checks that memory,
 * disk and the next start agree that nothing but the settings is left. `play()` picks values that
 * differ from a new player's, so anything the reset misses is visible. The battle and the campaign
 * take part through steps set with `ProgressReset::setStep`. These are shared by the whole
 * program, which is why the fixture empties them after each test.
 */
#include "app/reset/ProgressReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gear/GearFixture.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/LevelParams.h"
#include "framework/foundations/Cipher.h"
#include "framework/foundations/TextConvert.h"

using namespace cocos2d;

namespace geartest {
namespace {

class ProgressResetTest : public GearTest {
protected:
    // A fatal failure in the base `SetUp` would only return from that function; the macro makes it
    // end this one too. The achievements are a singleton, so they are cleared and loaded again to
    // drop the progress of earlier tests.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GearTest::SetUp());
        achievements()->clear();
        achievements()->load();
    }
    void TearDown() override {
        // The steps hold callbacks with references to a test's local variables, so they are
        // emptied before anything can run them after the test.
        ProgressReset::setStep(ProgressReset::Step::Tutorials, {});
        ProgressReset::setStep(ProgressReset::Step::Quests, {});
        GearTest::TearDown();
    }

    static Achievements* achievements() { return Achievements::getInstance(); }

    // A player well into the game.
    void play() {
        // Gives the seven counters 40 to 46, so each is non-zero and different from the others.
        for (int counter = 0; counter < 7; ++counter)
            counters()->add(counter, 40 + counter, true);
        store()->set<int>("levelstars_3", 3);
        for (int level = 0; level < 4; ++level)
            Collection::getInstance()->raiseResult(level, 3);
        store()->set<int>("level_passed", 4);
        store()->set<int>("award_was_obtained_for_real_default", 1);
        store()->set("userlanguage", "ru");
        store()->set<bool>("sound_enabled", false);
        store()->set<bool>("music_enabled", false);
        store()->set<bool>("use_fullscreen", false);
        achievements()->onEvent("kill_enemies", 30);
        // 120 is above the base of 100 and within the allowed range, so only a reset brings it
        // back to 100.
        inventory()->capacity = 120;
        inventory()->addGear("power", 2);
        inventory()->addGear("rate", 1);
        equipment()->attachGear("bolter", inventory()->getGear(2));
        store()->save();
    }
};

// Looks at the disk first, then at the objects in memory, then at both after a restart. An object
// that kept old values could otherwise write them back with the next save.
TEST_F(ProgressResetTest, ErasesEveryStoreOfProgressAndKeepsTheSettings) {
    play();
    store()->resetProgress();

    // On disk at once: the version, every counter at the enciphered zero, the four settings, nothing else.
    const CipherBlock zero = encipherBlock(0, 1);
    EXPECT_EQ(onDisk("version"), "2");
    for (int counter = 0; counter < 7; ++counter) {
        EXPECT_EQ(onDisk("scores_L" + toStr(counter)), toStr(zero.first)) << counter;
        EXPECT_EQ(onDisk("scores_R" + toStr(counter)), toStr(zero.second)) << counter;
    }
    EXPECT_EQ(onDisk("userlanguage"), "ru");
    // Compares the raw text in the store with the disk, without assuming how a bool is written.
    EXPECT_EQ(onDisk("sound_enabled"), store()->get("sound_enabled", "")) << "written as it was";
    // The default passed is the opposite of what `play()` chose, so a lost setting would read as
    // true and fail.
    EXPECT_FALSE(store()->get<bool>("sound_enabled", true));
    EXPECT_FALSE(store()->get<bool>("music_enabled", true));
    EXPECT_FALSE(store()->get<bool>("use_fullscreen", true));
    for (const char* gone : {"levelstars_3", "level_passed", "award_was_obtained_for_real_default",
                             "InventoryGear_data", "attachedgearsbolter", "ach_slayer", Collection::kKey})
        EXPECT_EQ(onDisk(gone), "") << gone;
    EXPECT_TRUE(Collection::getInstance()->results().empty());

    EXPECT_TRUE(inventory()->gears.empty());
    EXPECT_EQ(inventory()->capacity, 100);
    EXPECT_EQ(inventory()->lastId, 0);
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "rate"));
    for (const auto& [name, achievement] : achievements()->getAchievements())
        EXPECT_EQ(achievement.progress, 0) << name;
    EXPECT_EQ(store()->getTowerUpgradeLevel("bolter"), 1) << "minlevel 0: open from the start";
    EXPECT_EQ(store()->getTowerUpgradeLevel("mortar"), 0);
    for (int counter = 0; counter < 7; ++counter)
        EXPECT_EQ(counters()->get(counter), 0) << counter;

    restartGear();
    EXPECT_EQ(counters()->get(ScoreCounter::kStars), 0) << "memory and disk agree on the stars";
    EXPECT_EQ(store()->get("userlanguage"), "ru") << "the next run keeps the language";
    EXPECT_TRUE(inventory()->gears.empty());

    // The next start grants the starting currency once more.
    LevelParams* levels = LevelParams::getInstance();
    // `clear()` followed by `onCreate()` stands for a program start. The first one brings gold
    // from 0 to 250; the second must not make it 500.
    levels->clear();
    levels->onCreate();
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 250);
    levels->clear();
    levels->onCreate();
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 250) << "once";

    // The new player's first level: its one star sets the rate, the old player's three do not.
    Collection::getInstance()->raiseResult(0, 1);
    store()->set<int>("level_passed", 1);
    EXPECT_FLOAT_EQ(Collection::getInstance()->getRateMultiplier(4), 0.8f);
    store()->save();
    // The saved results hold level 0 with one star and nothing of the four levels played before
    // the reset.
    EXPECT_EQ(onDisk(Collection::kKey), "0:1");
}

// An absent key and a stored empty text are told apart by the default: "none" comes back only if
// the reset did not write the language.
TEST_F(ProgressResetTest, ASettingNeverChosenIsNotWritten) {
    play();
    store()->set("userlanguage", "");
    store()->resetProgress();
    EXPECT_EQ(store()->get("userlanguage", "none"), "none");
}

// The steps are set with Quests first but run with Tutorials first, so the reset fixes the order,
// not the calls to `setStep`. Gear and counters are reset before the tutorials, and the
// achievements only after the quests, which is why their progress still reads 30 in the quest
// step.
TEST_F(ProgressResetTest, StepsOfTheBattleAndTheCampaignRunInTheirPlace) {
    play();
    std::vector<std::string> order;
    ProgressReset::setStep(ProgressReset::Step::Quests, [&] {
        order.push_back("quests");
        EXPECT_EQ(achievements()->getAchievements().at("ach_slayer").progress, 30)
            << "reset after the quests";
    });
    ProgressReset::setStep(ProgressReset::Step::Tutorials, [&] {
        order.push_back("tutorials");
        EXPECT_TRUE(inventory()->gears.empty()) << "the gear is reset first";
        EXPECT_FALSE(equipment()->hasGearKind("bolter", "rate"));
        EXPECT_EQ(counters()->get(ScoreCounter::kStars), 0);
    });
    store()->resetProgress();
    EXPECT_EQ(order, (std::vector<std::string>{"tutorials", "quests"}));

    // Emptying one step leaves the other in place, and a step stays set after it has run.
    ProgressReset::setStep(ProgressReset::Step::Quests, {});
    order.clear();
    store()->resetProgress();
    EXPECT_EQ(order, (std::vector<std::string>{"tutorials"})) << "an empty step does nothing";
}

}  // namespace
}  // namespace geartest
