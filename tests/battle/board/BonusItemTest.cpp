// Bonus items dropped on the board: near a route of the item's layer only, the row of the stored level
// capped by the item's levels, units on a flattened circle one interval apart, each armed from the row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "app/data/UserData.h"
#include "app/data/mlUnitInfo.h"
#include "battle/units/Unit.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Macroses.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

const char* const kTables = R"(<database>
  <bonus_keg>
    <maxlevel>5</maxlevel>
    <count>1 1 1 1 4</count>
    <radiusforcreate>60 60 60 60 90</radiusforcreate>
    <damage>10 20 30 40 50</damage>
    <radius>30 30 30 30 45</radius>
    <interval>0 0 0 0 0.25</interval>
    <firerate>0 0 0 0 6</firerate>
  </bonus_keg>
  <bonus_gust>
    <maxlevel>1</maxlevel><count>1</count><radiusforcreate>0</radiusforcreate><damage>5</damage>
    <radius>20</radius><interval>0</interval>
  </bonus_gust>
  <bonus_dud><maxlevel>2</maxlevel><count>0 -3</count><radiusforcreate>0 0</radiusforcreate><damage>5 5</damage>
    <radius>20 20</radius><interval>0 0</interval></bonus_dud>
  <bonus_horde><maxlevel>1</maxlevel><count>5000</count><radiusforcreate>60</radiusforcreate><damage>5</damage>
    <radius>20</radius><interval>1</interval></bonus_horde>
  <bonus_odd><maxlevel>1</maxlevel><count>1</count><radiusforcreate>0</radiusforcreate><damage>-50</damage>
    <radius>1e30</radius><interval>0</interval><velocityrate>-2</velocityrate><firetime>-5</firetime></bonus_odd>
  <bonus_broken>
    <maxlevel>1</maxlevel><count>1</count><damage>5</damage><radius>20</radius><interval>0</interval>
  </bonus_broken>
</database>)";

class BonusItems : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        writeResource("ini/database.xml", kTables);
        DataBase::getInstance()->onCreate();
        load(0);
        layer->unscheduleUpdate();
        layer->onEnter();
    }
    void TearDown() override {
        layer->onExit();
        BoardTest::TearDown();
    }

    std::vector<IntrusivePtr<Unit>> dropped(const std::string& name) {
        std::vector<IntrusivePtr<Unit>> found;
        for (const IntrusivePtr<Unit>& unit : board().getUnits())
            if (unit->getName() == name) found.push_back(unit);
        return found;
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->getScheduler()->update(kFrame);
    }
};

}  // namespace

// A drop away from the item's roads is refused with a word to the player; one refused for its data only
// logs.
TEST_F(BonusItems, AcceptedOnlyNearARouteOfTheItemsLayer) {
    const struct {
        const char* what;
        const char* item;
        Vec2 point;
        bool accepted;
        bool told;
    } cases[] = {
        {"60 from an earth road", "bonus_keg", {400, 360}, true, false},
        {"80 from every road", "bonus_keg", {400, 460}, false, true},
        {"a sky item by an earth road only", "bonus_gust", {400, 310}, false, true},
        {"a sky item on the sky route", "bonus_gust", {400, 590}, true, false},
        {"an item without its creation radius", "bonus_broken", {400, 300}, false, false},
        {"an item without a description", "bonus_none", {400, 300}, false, false},
    };
    for (const auto& c : cases) {
        const size_t before = board().getUnits().size();
        const int told = layer->count("onBonusItemRefused");
        EXPECT_EQ(board().applyBonusItem(c.point, c.item), c.accepted) << c.what;
        EXPECT_EQ(board().getUnits().size(), before + (c.accepted ? 1 : 0)) << c.what;
        ASSERT_EQ(layer->count("onBonusItemRefused"), told + (c.told ? 1 : 0)) << c.what;
        if (c.told) {
            EXPECT_EQ(layer->callsOf("onBonusItemRefused").back().args,
                      std::to_string(static_cast<int>(c.point.x)) + "," +
                          std::to_string(static_cast<int>(c.point.y)) + " layer " +
                          std::to_string(mlUnitInfo::getInstance()->get(c.item).unitlayer))
                << c.what;
        }
    }
    EXPECT_TRUE(logged("[bonus_broken:radiusforcreate]"));
}

TEST_F(BonusItems, StoredLevelBeyondTheItemsLevelsReadsTheLastRowAndPlacesUnitsAnIntervalApart) {
    UserData::getInstance()->set<int>("BonusItemLevelbonus_keg", 7);
    const Vec2 drop(400, 300);
    ASSERT_TRUE(board().applyBonusItem(drop, "bonus_keg"));
    // Count 4, interval 0.25: one at once, the others 0.25 s apart, on the layer's actions.
    EXPECT_EQ(dropped("bonus_keg").size(), 1u);
    frames(14);
    EXPECT_EQ(dropped("bonus_keg").size(), 1u);
    frames(2);
    EXPECT_EQ(dropped("bonus_keg").size(), 2u);
    frames(40);
    const std::vector<IntrusivePtr<Unit>> units = dropped("bonus_keg");
    ASSERT_EQ(units.size(), 4u);
    for (const IntrusivePtr<Unit>& unit : units) {
        // On a circle of 90 flattened to 2/3 in height.
        const Vec2 offset = unit->getPosition() - drop;
        EXPECT_NEAR(std::hypot(offset.x, offset.y * 1.5f), 90, 1e-2);
        UnitEffects& effects = unit->getEffects();
        EXPECT_FLOAT_EQ(effects.damage, 50);
        EXPECT_FLOAT_EQ(unit->getRadius(), 45);
        EXPECT_FLOAT_EQ(effects.fireRate, 6);
        // No speed rows: the description's own slow stays. Every bonus unit carries ice.
        EXPECT_FLOAT_EQ(effects.velocityRate, 0.7f);
        EXPECT_FLOAT_EQ(effects.iceTime, 0.5f);
        EXPECT_FLOAT_EQ(effects.iceRate, 100);
    }
    EXPECT_EQ(xmlLoader::macros["bonus_keg_radiusforcreate"], "90");
}

TEST_F(BonusItems, ARowValueOutOfItsBoundArmsTheDropWithTheKindsDefault) {
    writeResource("ini/units/bonus_odd.xml",
                  R"(<unit name="bonus_odd" unittype="tower" unitlayer="earth"/>)");
    ASSERT_TRUE(board().applyBonusItem({400, 300}, "bonus_odd"));
    const std::vector<IntrusivePtr<Unit>> units = dropped("bonus_odd");
    ASSERT_EQ(units.size(), 1u);
    const UnitEffects& effects = units.front()->getEffects();
    // A damage below 0 healed the creeps it hit, a slow below 0 walked them back for ever, a radius past
    // any map hit every creep on it.
    const struct {
        const char* key;
        float value;
        float expected;
    } cases[] = {
        {"damage", effects.damage, 0},
        {"velocityrate", effects.velocityRate, 1},
        {"firetime", effects.fireTime, 0},
        {"radius", units.front()->getRadius(), 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ(c.value, c.expected);
        EXPECT_TRUE(logged(std::string("bonus_odd row 0 bonusitem ") + c.key + ":"));
    }
}

TEST_F(BonusItems, ACountThatDropsNothingIsRefusedAndAHugeOneIsCut) {
    // Refused, the item is not spent (the box spends it only on an accepted drop).
    for (int level : {0, 1}) {
        UserData::getInstance()->set<int>("BonusItemLevelbonus_dud", level);
        EXPECT_FALSE(board().applyBonusItem({400, 300}, "bonus_dud")) << "row " << level;
    }
    EXPECT_TRUE(logged("bonus item bonus_dud:count:0: count [0] gives nothing"));
    EXPECT_TRUE(logged("bonus item bonus_dud:count:1: count [-3] gives nothing"));
    EXPECT_TRUE(dropped("bonus_dud").empty());

    // One unit at once and one delayed action for each of the others, up to the bound.
    writeResource("ini/units/bonus_horde.xml",
                  R"(<unit name="bonus_horde" unittype="tower" unitlayer="earth"/>)");
    const ssize_t before = layer->getNumberOfRunningActions();
    ASSERT_TRUE(board().applyBonusItem({400, 300}, "bonus_horde"));
    EXPECT_EQ(dropped("bonus_horde").size(), 1u);
    EXPECT_EQ(layer->getNumberOfRunningActions() - before, 99);
    EXPECT_TRUE(logged("bonus_horde row 0 bonusitem count: whole count [5000] outside 0..100, cut to 100"));
}
