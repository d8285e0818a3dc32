/*
 * Pins the numbers that unit texts turn into, and how type values are built. Each text goes
 * through all three parsers, so a row also shows what the other two return for a word that is not
 * theirs.
 */
#include <gtest/gtest.h>

#include "framework/foundations/UnitTypes.h"

USING_NS_CC;

namespace {

TEST(UnitTypes, ParsersMatchWholeTextsExactly) {
    struct Case {
        const char* text;
        int layer, type, lane;
    };
    // Texts a parser does not know give layer 0, type 0 and lane -1; case and trailing spaces
    // count. "creep" is 514 = 2 * 256 + 2, "tower" is 260 = 256 + 4.
    const Case cases[] = {
        {"earth", 0, 0, -1},   {"sky", 1, 0, -1},     {"sea", 2, 0, -1},      {"any", 3, 0, -1},
        {"creep", 0, 514, -1}, {"tower", 0, 260, -1}, {"desant", 0, 264, -1}, {"bullet", 0, 288, -1},
        {"hero", 0, 272, -1},  {"base", 0, 1, -1},    {"random", 0, 0, -1},   {"-1", 0, 0, -1},
        {"main", 0, 0, 0},     {"left", 0, 0, 1},     {"right", 0, 0, 2},     {"Tower", 0, 0, -1},
        {"Sky", 0, 0, -1},     {"Main", 0, 0, -1},    {"", 0, 0, -1},         {"creep ", 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strToUnitLayer(c.text), c.layer) << c.text;
        EXPECT_EQ(strToUnitType(c.text), c.type) << c.text;
        EXPECT_EQ(strToRouteSubType(c.text), c.lane) << c.text;
    }
}

TEST(UnitTypes, SideIsTheHighByte) {
    EXPECT_EQ(UNIT_TYPE_CREEP / 256, 2);
    for (int type : {UNIT_TYPE_TOWER, UNIT_TYPE_DESANT, UNIT_TYPE_BULLET, UNIT_TYPE_HERO})
        EXPECT_EQ(type / 256, 1);
    EXPECT_EQ(UNIT_TYPE_BASE / 256, 0);
}

}  // namespace
