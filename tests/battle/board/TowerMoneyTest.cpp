// Building, upgrading and selling towers: what each costs or pays, and that the gold moves only once
// the new tower exists.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/TowerFixture.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::TowerTest;

namespace {

// Drives the board's build, upgrade and sell calls and checks the gold, the unit list, the layer's
// recorded calls and the progress counters after them. A place has to be selected before a build,
// since buildTower is given only a name and yields no tower without one. Gold is set just before
// the step under test, so each expected balance is that amount less a cost or plus a payment.
class TowerMoney : public TowerTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns here, so load never runs on a half-built
        // fixture.
        ASSERT_NO_FATAL_FAILURE(TowerTest::SetUp());
        load(0);
    }

    bool onBoard(const IntrusivePtr<Unit>& unit) {
        const auto& units = board().getUnits();
        return std::find(units.begin(), units.end(), unit) != units.end();
    }
};

}  // namespace

TEST_F(TowerMoney, ABuildTakesTheCostOnlyOnceTheTowerStands) {
    struct Case {
        const char* tower;
        bool placeSelected;
        int gold;
        bool built;
        int goldAfter;
        // Null means the log is not checked for that case, not that it must stay empty.
        const char* logLine;
    };
    // The archer costs 50: 50 gold leaves 0, while 49 is one short and stays 49. The later rows
    // have ample gold, so a refusal there has another cause.
    const Case cases[] = {
        {"archer", true, 50, true, 0, nullptr},
        {"archer", true, 49, false, 49, nullptr},
        {"archer", false, 500, false, 500, nullptr},
        {"broken", true, 100, false, 100, "cannot create tower [ini/units/towers/broken1.xml]"},
        {"nocost", true, 10000000, false, 10000000, "tower [nocost] has no cost"},
        {"ghost", true, 100, false, 100, "cannot create tower [ini/units/towers/ghost1.xml]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tower + std::string(c.placeSelected ? "" : " without a place"));
        // The log, the calls and the selection outlast a pass of the loop; without these resets
        // one case could satisfy the next one's checks.
        logLines.clear();
        layer->calls.clear();
        layer->selectedPlace.reset();
        if (c.placeSelected) {
            ASSERT_TRUE(selectPlace(Vec2(300, 200)));
        }
        setGold(c.gold);
        IntrusivePtr<Unit> tower = board().buildTower(c.tower);
        EXPECT_EQ(tower != nullptr, c.built);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(layer->count("removeTowerPlace"), c.built ? 1 : 0);
        EXPECT_EQ(layer->count("onUnitCreated"), c.built ? 1 : 0);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.logLine;
        }
        if (tower) {
            EXPECT_TRUE(onBoard(tower));
        }
    }
    // Progress adds up over the whole table, so 1 and 50 show that the five refused builds counted
    // for nothing.
    EXPECT_EQ(progressOf("builder"), 1);
    EXPECT_EQ(progressOf("spender"), 50);
}

TEST_F(TowerMoney, ATowerStandsOnItsPlaceWithThePlacesRadius) {
    ASSERT_TRUE(selectPlace(Vec2(300, 200), 1.2f));
    setGold(50);
    IntrusivePtr<Unit> tower = board().buildTower("archer");
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->getUnitType(), UNIT_TYPE_TOWER);
    EXPECT_EQ(tower->getPosition(), Vec2(300, 200));
    EXPECT_FLOAT_EQ(tower->getHealth(), 100);
    EXPECT_FLOAT_EQ(tower->getRadiusRate(), 1.2f);
    EXPECT_FLOAT_EQ(tower->getRadius(), 90 * 1.2f);
    EXPECT_EQ(tower->getParent(), layer->getObjects());
}

TEST_F(TowerMoney, AnUpgradeTakesTheNextCostAndCarriesKillsAndRadius) {
    ASSERT_TRUE(selectPlace(Vec2(300, 200), 1.2f));
    setGold(50);
    IntrusivePtr<Unit> first = board().buildTower("archer");
    ASSERT_TRUE(first);
    for (int i = 0; i < 60; ++i)
        first->addFrag();

    // The second level costs 80, so 79 is one short and the first tower must stay.
    setGold(79);
    EXPECT_FALSE(board().upgradeTower(first));
    EXPECT_EQ(gold(), 79);
    EXPECT_TRUE(onBoard(first));

    setGold(100);
    IntrusivePtr<Unit> second = board().upgradeTower(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(second->getLevel(), 2);
    EXPECT_EQ(second->getKills(), 60);
    EXPECT_FLOAT_EQ(second->getRadiusRate(), 1.2f);
    // The rate is carried over, not the radius: the new level's own 120 times 1.2 gives 144.
    EXPECT_FLOAT_EQ(second->getRadius(), 120 * 1.2f);
    EXPECT_EQ(second->getPosition(), Vec2(300, 200));
    EXPECT_FALSE(onBoard(first));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(onBoard(second));
    EXPECT_EQ(UserData::getInstance()->get<int>("towermaxupgradearcher", 0), 2);
    EXPECT_EQ(progressOf("upgrader"), 1);
    EXPECT_EQ(progressOf("maxer"), 1);
    // 50 for the build plus 80 for the upgrade; gold handed out by setGold does not count.
    EXPECT_EQ(progressOf("spender"), 130);

    // Past the last cost there is no step to take.
    setGold(100000);
    EXPECT_FALSE(board().upgradeTower(second));
    EXPECT_EQ(gold(), 100000);
}

TEST_F(TowerMoney, ASalePaysTheSellShareAndGivesThePlaceBack) {
    ASSERT_TRUE(selectPlace(Vec2(300, 200), 1.2f));
    setGold(130);
    IntrusivePtr<Unit> tower = board().upgradeTower(board().buildTower("archer"));
    ASSERT_TRUE(tower);
    ASSERT_EQ(gold(), 0);
    // Drops the calls made while building and upgrading, so the counts below belong to the sale.
    layer->calls.clear();

    board().sellTower(tower);
    // Half of the whole 130 spent; half of the last cost alone would be 40.
    EXPECT_EQ(gold(), 65);
    EXPECT_FALSE(onBoard(tower));
    EXPECT_EQ(tower->getParent(), nullptr);
    ASSERT_EQ(layer->count("addTowerPlace"), 1);
    EXPECT_EQ(layer->callsOf("addTowerPlace")[0].args, "300,200 active");
    EXPECT_EQ(progressOf("seller"), 1);

    // A tower no longer on the board sells for nothing.
    board().sellTower(tower);
    EXPECT_EQ(gold(), 65);
    // The calls were not cleared after the first sale, so a count still at 1 means the second gave
    // back no place.
    EXPECT_EQ(layer->count("addTowerPlace"), 1);
}
