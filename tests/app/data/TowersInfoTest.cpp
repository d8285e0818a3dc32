/*
 * Drives the tower catalogue over small XML files and checks what it makes of them: costs, sell
 * prices, unlocks, ratings and descriptions. The catalogue is a singleton that outlives a test, so
 * the fixture clears and loads it again once its own files are in place. A test that rewrites or
 * removes a file has to forget the caches and reload before it looks, or it may judge the earlier
 * content. Unlocking goes through the player's store, so those tests set the passed level first.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "app/data/mlTowersInfo.h"
#include "framework/resources/Language.h"

using namespace cocos2d;

namespace {

class TowersInfoTest : public datatest::PlayerDataTest {
protected:
    // The order matters: the files must be in place before the load. A failed installation returns
    // here, so no test data is loaded from a half-filled folder.
    void SetUp() override {
        PlayerDataTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installFixtures("towers"));
        reloadTowers();
    }

    static mlTowersInfo* towers() { return mlTowersInfo::getInstance(); }
    // Clearing first keeps towers of an earlier load from showing up in this one; a later test
    // expects "bolter" to be gone after its file was replaced.
    static void reloadTowers() {
        towers()->clear();
        towers()->load();
    }
    // A missing tower fails the test but does not end it: the caller gets a shared empty record,
    // so the checks that follow can still read fields instead of following a null pointer.
    static const mlTowersInfo::TowerInfo& tower(const std::string& name) {
        const mlTowersInfo::TowerInfo* info = towers()->getTower(name);
        EXPECT_NE(info, nullptr) << name;
        static const mlTowersInfo::TowerInfo none;
        return info ? *info : none;
    }
    // The sizes are asserted before the loop because it indexes both vectors by the length of the
    // first. A mismatch leaves only this helper, and the calling test goes on. Index 0 is level 1,
    // hence the i + 1 in the message.
    static void expectRatings(const std::vector<float>& actual, const std::vector<float>& expected,
                              const std::string& what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " level " << i + 1;
    }
};

TEST_F(TowersInfoTest, ReadsTheCatalogueInFileOrder) {
    EXPECT_EQ(towers()->getDigCost(), 50);
    EXPECT_EQ(towers()->getLaboratoryUpgrade(), (std::vector<float>{1.1f, 1.2f, 1.3f}));
    std::vector<std::string> names;
    towers()->getTowerNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"bolter", "mortar", "lone", "stuck"}));
    EXPECT_EQ(towers()->getTowerNames(), names);
    // The list overload appends: an element already there stays in front of the names.
    std::list<std::string> listed{"first"};
    towers()->getTowerNames(listed);
    EXPECT_EQ(listed, (std::list<std::string>{"first", "bolter", "mortar", "lone", "stuck"}));

    const mlTowersInfo::TowerInfo& bolter = tower("bolter");
    EXPECT_FLOAT_EQ(bolter.sell, 0.5f);
    EXPECT_TRUE(bolter.availabledForBuild);
    EXPECT_EQ(bolter.cost, (std::vector<int>{100, 150, 200}));
    EXPECT_EQ(bolter.costlab, (std::vector<int>{0, 200, 400}));
    EXPECT_EQ(bolter.desc, "bolter_desc");
    EXPECT_EQ(bolter.order, 1);  // the laboratory element comes first
    EXPECT_FLOAT_EQ(bolter.labDamage, 5.0f);
    EXPECT_FLOAT_EQ(bolter.labSpeed, 7.0f);
    EXPECT_FALSE(tower("mortar").availabledForBuild);
    EXPECT_TRUE(tower("lone").availabledForBuild);

    // The build price is the first entry of the costs. A tower listed without a usable price and a
    // name not listed both answer kUnaffordableCost rather than 0, which would read as free.
    EXPECT_EQ(towers()->getBuildCost("bolter"), 100);
    EXPECT_EQ(towers()->getBuildCost("stuck"), mlTowersInfo::kUnaffordableCost);
    EXPECT_EQ(towers()->getBuildCost("unknown"), mlTowersInfo::kUnaffordableCost);
}

// The price is the sell share times the costs of the levels reached. For "bolter", share 0.5 and
// costs 100, 150, 200: level 2 gives 0.5 * (100 + 150) = 125. Level 5 is past the last cost and
// stops at the full sum, 0.5 * 450 = 225. Levels of 0 and below, and unknown towers, give 0.
TEST_F(TowersInfoTest, SellPriceIsTheFactorOfTheSpentCosts) {
    struct Case {
        const char* name;
        int level;
        unsigned int price;
    };
    const std::vector<Case> cases = {
        {"bolter", 2, 125}, {"bolter", 5, 225}, {"bolter", 0, 0},  {"bolter", 1, 50},
        {"bolter", -1, 0},  {"mortar", 2, 180}, {"unknown", 2, 0}, {"stuck", 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(towers()->getSellPrice(c.name, c.level), c.price) << c.name << " " << c.level;
}

// Unlocking lifts a tower to level 1 once enough levels are passed and never lowers what is
// stored. With 2 passed, "lone" opens and "mortar" stays at 0 until 3; "bolter" keeps its stored
// 4.
TEST_F(TowersInfoTest, TowersUnlockAtTheirLevelAndKeepAHigherStoredValue) {
    store()->set<int>("level_passed", 2);
    store()->set<int>("tower_upgrade_levelbolter", 4);
    towers()->unlockTowers();
    EXPECT_EQ(store()->getTowerUpgradeLevel("bolter"), 4);
    EXPECT_EQ(store()->getTowerUpgradeLevel("lone"), 1);
    EXPECT_EQ(store()->getTowerUpgradeLevel("mortar"), 0);
    EXPECT_EQ(store()->get("tower_upgrade_level"), "");  // the laboratory entry is no tower

    store()->set<int>("level_passed", 3);
    towers()->unlockTowers();
    EXPECT_EQ(store()->getTowerUpgradeLevel("mortar"), 1);
    EXPECT_EQ(store()->getTowerUpgradeLevel("stuck"), 0);
    // Unlocking changes the store in memory only; writing the save is left to the caller.
    EXPECT_FALSE(saveWritten());
}

// The expected ratings fit 1 + 9 * value / maximum, the maximum being taken over all towers and
// levels. With a top damage of 40, a rating of 3.25 is a damage of 10, and 5.5 is 20. With a top
// radius of 200, 6.4 is a radius of 120. Changing the strongest tower in the fixture therefore
// shifts the ratings of the others.
TEST_F(TowersInfoTest, RatingsRunFromOneToTenOverAllTowers) {
    EXPECT_FLOAT_EQ(towers()->getMaxDamage(), 40.0f);
    EXPECT_FLOAT_EQ(towers()->getMaxRadius(), 200.0f);
    EXPECT_NEAR(towers()->getMaxSpeed(), 5.0f, 1e-4f);

    expectRatings(tower("bolter").damageRating, {3.25f, 5.5f, 10.0f}, "bolter damage");
    expectRatings(tower("bolter").rangeRating, {5.5f, 6.4f, 7.3f}, "bolter range");
    expectRatings(tower("bolter").speedRating, {1.9f, 1.9f, 1.9f}, "bolter speed");
    expectRatings(tower("mortar").damageRating, {2.6875f, 5.5f}, "mortar damage");  // the ice effect counts
    expectRatings(tower("mortar").rangeRating, {10.0f, 10.0f}, "mortar range");
    expectRatings(tower("mortar").speedRating, {1.45f, 1.9f}, "mortar speed");
    // No "maxlevel" in the level-1 file: one level, its level-2 file unread.
    expectRatings(tower("lone").damageRating, {3.25f}, "lone damage");
    expectRatings(tower("lone").speedRating, {10.0f}, "lone speed");
    // No firing interval: speed 0, so no damage either, and the file is named.
    expectRatings(tower("stuck").speedRating, {1.0f}, "stuck speed");
    expectRatings(tower("stuck").damageRating, {1.0f}, "stuck damage");
    EXPECT_TRUE(logged("[ini/units/towers/stuck1.xml]"));
}

// A maximum of 0 must not be divided by: with no damage anywhere, each level rates 1. The other
// two kinds still have a maximum. Level 1 has a charging time but no radius, so it rates 10 in
// speed and 1 in range; level 2 has only a radius, so it rates the other way round.
TEST_F(TowersInfoTest, AKindNoTowerHasRatesOneEverywhere) {
    writeResource("ini/towers.xml", "<towers><tower name='still'><cost value='10'/></tower></towers>");
    writeResource("ini/units/towers/still1.xml",
                  "<unit maxlevel='2'><machine_unit><params><state_charging duration='2'/></params>"
                  "</machine_unit></unit>");
    writeResource("ini/units/towers/still2.xml", "<unit radius='30'/>");
    forgetCaches();
    reloadTowers();
    EXPECT_FLOAT_EQ(towers()->getMaxDamage(), 0.0f);
    expectRatings(tower("still").damageRating, {1.0f, 1.0f}, "damage");
    expectRatings(tower("still").rangeRating, {1.0f, 10.0f}, "range");
    expectRatings(tower("still").speedRating, {10.0f, 1.0f}, "speed");
    EXPECT_TRUE(logged("[ini/units/towers/still2.xml]"));
    EXPECT_EQ(towers()->getTower("bolter"), nullptr);
}

// An absent catalogue is no error for the callers: the lookups answer with an empty text, a price
// of 0 or kUnaffordableCost.
TEST_F(TowersInfoTest, WithoutTheFileTheCatalogueIsEmpty) {
    removeResource("ini/towers.xml");
    forgetCaches();
    reloadTowers();
    EXPECT_TRUE(towers()->getTowers().empty());
    EXPECT_EQ(towers()->getSellPrice("bolter", 2), 0u);
    EXPECT_EQ(towers()->getDescription("bolter"), "");
    EXPECT_EQ(towers()->getBuildCost("bolter"), mlTowersInfo::kUnaffordableCost);
}

// The two faults are treated differently. A sell share is cut into 0 to 1 and the tower stays, NaN
// counting as 0. A cost that is not above 0 removes the whole tower, even when its other costs are
// good, as in "70,-90".
TEST_F(TowersInfoTest, CostsAndSellSharesThatWouldPayThePlayerAreRefusedOrCut) {
    struct Case {
        const char* what;
        const char* sell;
        const char* cost;
        bool built;   // whether the tower stays in the catalogue
        float share;  // its sell share
        // Text the log must contain; null when the case makes no demand on the log.
        const char* told;
    };
    // The accepted costs add up to 70 + 90 = 160, so a share cut to 1 pays back exactly the limit
    // checked at the end of the loop. A refused tower sells for 0.
    const std::vector<Case> cases = {
        {"in bound", "0.6", "70,90", true, 0.6f, nullptr},
        {"selling pays more than was spent", "1.5", "70,90", true, 1.0f, "sell value: fraction [1.5]"},
        {"a share below nothing", "-0.5", "70,90", true, 0.0f, "sell value: fraction [-0.5]"},
        {"a share of NaN", "nan", "70,90", true, 0.0f, "sell value: fraction [nan]"},
        {"building pays the player", "0.6", "70,-90", false, 0, "[70,-90]"},
        {"a free level", "0.6", "0,90", false, 0, "[0,90]"},
        {"a cost of NaN", "0.6", "nan", false, 0, "[nan]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeResource("ini/towers.xml", std::string("<towers><tower name='bolter'><sell value='") + c.sell +
                                            "'/><cost value='" + c.cost + "'/></tower></towers>");
        forgetCaches();
        // Emptied for each case, so that a line logged by an earlier one cannot satisfy this one.
        logLines.clear();
        reloadTowers();
        const mlTowersInfo::TowerInfo* info = towers()->getTower("bolter");
        EXPECT_EQ(info != nullptr, c.built);
        if (info && c.built) {
            EXPECT_FLOAT_EQ(info->sell, c.share);
        }
        if (c.told) {
            EXPECT_TRUE(logged(c.told)) << c.told;
        }
        // Never more back than was spent.
        EXPECT_LE(towers()->getSellPrice("bolter", 2), 160u);
    }
}

class TowerDescriptionTest : public TowersInfoTest {
protected:
    // The language is held by a singleton, so the German chosen in the test would carry over into
    // later tests.
    void TearDown() override {
        Language::getInstance()->setLanguage("en");
        TowersInfoTest::TearDown();
    }
};

// The catalogue keeps the text id and looks the text up on each request: after the switch to
// German the same loaded tower answers in German without a reload.
TEST_F(TowerDescriptionTest, DescriptionFollowsALanguageChosenAfterTheLoad) {
    writeResource("lang/languages.xml",
                  "<texts><row><k>id</k><c>en</c><c>de</c></row>"
                  "<row><k>bolter_desc</k><c>Shoots bolts</c><c>Schiesst Bolzen</c></row></texts>");
    writeResource("lang/lang.xml", "<lang default='en' force='en'><a eng='en'/><a deutsch='de'/></lang>");
    Language* language = Language::getInstance();
    // Called after both language files are written, so that it finds these texts.
    language->onCreate();
    language->setLanguage("en");
    reloadTowers();
    EXPECT_EQ(towers()->getDescription("bolter"), "Shoots bolts");
    language->setLanguage("de");
    EXPECT_EQ(towers()->getDescription("bolter"), "Schiesst Bolzen");
    EXPECT_EQ(towers()->getDescription("mortar"), "mortar_desc");  // no row: the id shows
    // An unknown tower has no id to fall back on, so the answer is empty.
    EXPECT_EQ(towers()->getDescription("unknown"), "");
}

}  // namespace
