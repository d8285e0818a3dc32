/*
 * Reads unit records from small XML files and checks how a template chain is resolved, how long a
 * record is held and how a bad radius is bounded. Fetching a unit reads its file once and keeps
 * the record under its name, while finding only looks among the records kept. Since the records
 * live in a singleton, names fetched once cannot be reused for other content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "app/data/mlUnitInfo.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace {

class UnitInfoTest : public datatest::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installFixtures("units"));
    }
    static mlUnitInfo* units() { return mlUnitInfo::getInstance(); }
};

// Values from a template override the unit's own, and a template may have one itself. A chain that
// returns to a file already visited ends there and logs its path, keeping what was gathered so
// far. A missing file yields the default record.
TEST_F(UnitInfoTest, TemplatesWinAlongTheChainAndCyclesStop) {
    struct Case {
        std::string unit;
        mlUnitInfo::UnitInfo expected;
        std::string logged;  // the path the chain stopped at, empty when it ended by itself
    };
    const std::vector<Case> cases = {
        // The template's radius 50 over the unit's 70; the template's template makes it fly.
        {"walker", {UNIT_LAYER_SKY, UNIT_TYPE_CREEP, 50.0f}, ""},
        {"loop_a", {UNIT_LAYER_EARTH, UNIT_TYPE_TOWER, 2.0f}, "[ini/units/loop_a.xml]"},
        {"self", {UNIT_LAYER_SEA, UNIT_TYPE_NONE, 0.0f}, "[ini/units/self.xml]"},
        {"missing", {UNIT_LAYER_EARTH, UNIT_TYPE_NONE, 0.0f}, ""},
    };
    for (const Case& c : cases) {
        logLines.clear();
        // Looking up a name that was never fetched gives null and must not create a record.
        EXPECT_EQ(units()->find("never_" + c.unit), nullptr);
        const mlUnitInfo::UnitInfo& info = units()->fetch(c.unit);
        EXPECT_EQ(info.unitlayer, c.expected.unitlayer) << c.unit;
        EXPECT_EQ(info.unittype, c.expected.unittype) << c.unit;
        EXPECT_FLOAT_EQ(info.radius, c.expected.radius) << c.unit;
        if (!c.logged.empty()) {
            EXPECT_TRUE(logged(c.logged)) << c.unit;
        }
        ASSERT_NE(units()->find(c.unit), nullptr);
        // Same address, not just equal values: the reference handed out by the fetch is the record
        // held.
        EXPECT_EQ(units()->find(c.unit), &info);
    }
}

TEST_F(UnitInfoTest, ARecordHeldStaysWhenFetchedAgain) {
    writeResource("ini/units/changing.xml", "<unit radius='10'/>");
    EXPECT_FLOAT_EQ(units()->get("changing").radius, 10.0f);
    writeResource("ini/units/changing.xml", "<unit radius='99'/>");
    // With the cached files forgotten, the old radius of 10 can only come from the record held.
    forgetCaches();
    EXPECT_FLOAT_EQ(units()->get("changing").radius, 10.0f);
    EXPECT_FLOAT_EQ(units()->fetch("changing").radius, 10.0f);
}

// The radius is held within 0 to 5000. A finite number goes to the nearer end, so 1e9 becomes
// 5000, but "inf" is treated like NaN and plain text and becomes 0.
TEST_F(UnitInfoTest, ARadiusOutOfBoundIsHeldToItAndTold) {
    struct Case {
        std::string text;
        float expected;
        bool told;
    };
    const std::vector<Case> cases = {
        {"12.5", 12.5f, false}, {"-5", 0.0f, true},  {"1e9", 5000.0f, true},
        {"nan", 0.0f, true},    {"inf", 0.0f, true}, {"abc", 0.0f, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        logLines.clear();
        // A fresh name for each case: under a shared one, the first radius would be held and
        // returned for all the others.
        const std::string name = "radius_" + std::to_string(index++);
        writeResource("ini/units/" + name + ".xml", "<unit radius='" + c.text + "'/>");
        EXPECT_FLOAT_EQ(units()->fetch(name).radius, c.expected) << c.text;
        // Compared both ways, so a good radius that logs a line fails too.
        EXPECT_EQ(logged("[" + c.text + "]"), c.told) << c.text;
    }
}

}  // namespace
