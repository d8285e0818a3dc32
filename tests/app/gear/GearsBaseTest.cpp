/*
 * Checks the gear parameters read from one XML file: values by level, the price of a larger
 * inventory, weighted random draws and base modifiers. The tables are a singleton filled by
 * reload(), so a test with its own file must write it, drop the cached copy and reload, in that
 * order. Levels count from 1, and lookups that find nothing answer with a neutral value, which the
 * gear and tower code can use without a check of its own.
 */
#include "app/gear/GearsBase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/gear/GearFixture.h"

using namespace cocos2d;

namespace geartest {
namespace {

class GearsBaseTest : public GearTest {
protected:
    void useParams(const std::string& xml) {
        writeResource("ini/gearparams.xml", xml);
        forgetCaches();
        params()->reload();
    }
};

// An entry is the table's "value" times the factor of the level, and a missing factor counts as 0.
// The upgrade cost at level 2 is 2 * 3 = 6, and at level 3, which has no v3, it is 0. The bonus
// getters below read the same kind of table.
TEST_F(GearsBaseTest, TablesByLevel) {
    struct Case {
        GearsBase::Parameter parameter;
        int level;
        float value;
    } cases[] = {
        // "value" 2 scales v1 = 1, v2 = 3, no v3, v4 = 5.
        {GearsBase::CostUpgrade, 1, 2},     {GearsBase::CostUpgrade, 2, 6},
        {GearsBase::CostUpgrade, 3, 0},     {GearsBase::CostUpgrade, 4, 10},
        {GearsBase::TimeUpgrade, 2, 120},   {GearsBase::CostCell, 4, 80},
        {GearsBase::TimeAttach, 1, 0},      {GearsBase::PowerDamage, 3, 0.3f},
        {GearsBase::PowerCritValue, 4, 1},  {GearsBase::ProbabilityDamage, 1, 5},
        {GearsBase::ProbabilityRate, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(params()->get(c.parameter, c.level), c.value) << c.parameter << " at " << c.level;
    EXPECT_FLOAT_EQ(params()->getPowerBonus(2), 0.2f);
    EXPECT_FLOAT_EQ(params()->getRadiusBonus(2), 0.1f);
    EXPECT_FLOAT_EQ(params()->getRateBonus(2), 0.2f);
    EXPECT_FLOAT_EQ(params()->getCritBonus(2), 0.04f);
    EXPECT_FLOAT_EQ(params()->getCritValueBonus(2), 0.5f);
    EXPECT_EQ(params()->getMaxLevel(), 4u);
    EXPECT_EQ(params()->getInventoryExpand(), 10);
    EXPECT_EQ(params()->getBaseCapacity(), 100) << "whatever \"inventorycapacity\" says";
    EXPECT_FLOAT_EQ(params()->getBase(GearsBase::Radius), 1.1f);
    EXPECT_FLOAT_EQ(params()->getBase(GearsBase::Crit), 0);
}

// The fixture's levels run from 1 to 4, so these are the values just outside both ends and a
// negative one. The answer is 0, with a log line naming the table and the level asked for.
TEST_F(GearsBaseTest, LevelOutsideTheTableReadsZeroAndSaysSo) {
    for (int level : {0, 5, -1}) {
        logLines.clear();
        EXPECT_EQ(params()->get(GearsBase::CostUpgrade, level), 0.0f);
        EXPECT_TRUE(logged("[costupgrade]")) << level;
        EXPECT_TRUE(logged("[" + std::to_string(level) + "]")) << level;
    }
    // The bonus getters follow the same rule as the direct lookup, logging the path of their own
    // table.
    logLines.clear();
    EXPECT_EQ(params()->getPowerBonus(9), 0.0f) << "a gear upgraded past the top level";
    EXPECT_TRUE(logged("[powers/damage]"));
}

// The prices fit 310 times the square root of the capacity beyond the base of 100, with a factor
// of at least 1. At 104 that is 310 * 2 = 620, at 109 it is 310 * 3 = 930, and at 125 it is 310 *
// 5 = 1550; 100 and 101 both cost 310.
TEST_F(GearsBaseTest, ExpansionPrice) {
    for (auto [capacity, price] : {std::pair{100, 310u}, {101, 310u}, {109, 930u}, {125, 1550u}, {104, 620u}})
        EXPECT_EQ(params()->getExpandCost(capacity), price) << capacity;
    inventory()->capacity = 109;
    EXPECT_EQ(params()->getExpandCost(), 930u) << "at the inventory's capacity";
}

TEST_F(GearsBaseTest, DrawsFollowTheWeights) {
    // A fixed seed makes the draws the same on every run, so the test cannot fail by chance.
    crtSrand(7);
    std::string name;
    // Starts at a level the draw cannot give, so a draw that left it untouched would show.
    unsigned int level = 9;
    for (int i = 0; i < 200; ++i) {
        params()->getRandomGear(name, level);
        ASSERT_EQ(name, "power") << "the one weight";
        ASSERT_EQ(level, 1u);
    }

    useParams(
        "<gearparams maxlevel=\"3\"><probabilities><damage v1=\"4\"/><rate v3=\"2\"/><crit v2=\"0.5\"/>"
        "</probabilities></gearparams>");
    // A set drops the repeats: it must end up with exactly the three weighted pairs, so both a
    // missing pair and an unexpected one fail. The many draws give the lightest weight, 0.5, ample
    // chance to appear.
    std::set<std::pair<std::string, unsigned int>> drawn;
    for (int i = 0; i < 400; ++i) {
        params()->getRandomGear(name, level);
        drawn.emplace(name, level);
    }
    // A weight of 0.5 is above r = 0, which rand() modulo 4 gives a quarter of the time.
    EXPECT_EQ(drawn, (std::set<std::pair<std::string, unsigned int>>{{"power", 1}, {"crit", 2}, {"rate", 3}}))
        << "the kinds whose weights are all 0 are never drawn";
}

// With nothing to draw, the call must still return, and it clears both results so that the caller
// does not take its old name and level for a new gear. A weight below 1 is not enough on its own:
// 0.9 as the only one draws nothing.
TEST_F(GearsBaseTest, WithoutAnyWeightNothingIsDrawn) {
    // A null text stands for removing the file.
    const std::pair<const char*, const char*> cases[] = {
        {"no file", nullptr},
        {"maxlevel 0",
         "<gearparams maxlevel=\"0\"><probabilities><damage v1=\"5\"/></probabilities></gearparams>"},
        {"weights below 1",
         "<gearparams maxlevel=\"2\"><probabilities><rate v2=\"0.9\"/></probabilities></gearparams>"},
        {"negative maxlevel", "<gearparams maxlevel=\"-3\"/>"},
    };
    for (const auto& [why, xml] : cases) {
        if (xml)
            useParams(xml);
        else {
            removeResource("ini/gearparams.xml");
            params()->reload();
        }
        // Emptied after the reload, so the line looked for comes from the draw and not from
        // reading the file.
        logLines.clear();
        // Filled beforehand, to show that the draw resets them.
        std::string name = "rate";
        unsigned int level = 2;
        params()->getRandomGear(name, level);
        EXPECT_EQ(name, "") << why;
        EXPECT_EQ(level, 0u) << why;
        EXPECT_TRUE(logged("[ini/gearparams.xml]")) << why;
    }
    // The last case had a "maxlevel" of -3, which is held as 0 and does not wrap round to a huge
    // unsigned number.
    EXPECT_EQ(params()->getMaxLevel(), 0u);
}

// Neutral depends on how a base is used: 1 for those that multiply, 0 for the critical chance,
// which is added. A 1 there would make each shot critical.
TEST_F(GearsBaseTest, BasesTheFileLacksAreNeutral) {
    useParams("<gearparams maxlevel=\"1\"><base><rate v=\"1.25\"/></base></gearparams>");
    EXPECT_FLOAT_EQ(params()->getBase(GearsBase::Rate), 1.25f);
    for (GearsBase::Kind kind : {GearsBase::Damage, GearsBase::Radius, GearsBase::CritValue})
        EXPECT_FLOAT_EQ(params()->getBase(kind), 1) << "a factor: " << kind;
    EXPECT_FLOAT_EQ(params()->getBase(GearsBase::Crit), 0) << "added to the critical chance";
    removeResource("ini/gearparams.xml");
    params()->reload();
    // The same neutral bases must reach a tower's modifiers when the file is gone altogether.
    EXPECT_FLOAT_EQ(equipment()->getCritModifier("bolter"), 0) << "no file: no tower always crits";
    EXPECT_FLOAT_EQ(equipment()->getPowerModifier("bolter"), 1);
}

}  // namespace
}  // namespace geartest
