/*
 * Checks the text conversions against tables of input and expected output: splitting, booleans,
 * numbers, ranges and clock times. Each table is walked by a loop that prints the failing input.
 * Only the range test touches shared state, the random source that crtSrand seeds and that crtRand
 * and strToFloat both draw from.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/foundations/TextConvert.h"

USING_NS_CC;

namespace {

TEST(TextConvert, Split) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A delimiter ends a piece, so nothing is added after a final one: "a,b," gives two pieces,
    // "a,," gives "a" and one empty piece, and the empty text gives none. Leading and doubled
    // delimiters do yield empty pieces.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}}, {"a,b,", {"a", "b"}}, {"", {}},           {",", {""}},
        {"a,,b", {"a", "", "b"}},   {",a", {"", "a"}},    {"solo", {"solo"}}, {"a,,", {"a", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitToVector(c.text, ','), c.pieces) << c.text;
        // split appends to its list and must leave what is already there, hence the "kept" entry
        // in front.
        std::list<std::string> list{"kept"};
        split(list, c.text, ',');
        std::vector<std::string> appended(list.begin(), list.end());
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(appended, expected) << c.text;
    }
}

TEST(TextConvert, Booleans) {
    struct Case {
        const char* text;
        bool value;
    };
    // Four spellings match, exactly: other capitals, "1" and a leading space all read as false.
    const Case cases[] = {{"yes", true},   {"Yes", true}, {"true", true}, {"True", true}, {"YES", false},
                          {"TRUE", false}, {"1", false},  {"", false},    {"no", false},  {" yes", false}};
    for (const Case& c : cases)
        EXPECT_EQ(strToBool(c.text), c.value) << c.text;
    EXPECT_EQ(boolToStr(true), "yes");
    EXPECT_EQ(boolToStr(false), "no");
}

TEST(TextConvert, Numbers) {
    EXPECT_EQ(toStr(1.5f), "1.5");
    EXPECT_EQ(toStr(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(toStr(-7), "-7");
    EXPECT_EQ(toStr(4000000000u), "4000000000");
    EXPECT_EQ(toStr(9000000000LL), "9000000000");
    EXPECT_EQ(toStr(std::string("text")), "text");
    EXPECT_EQ(toStr("chars"), "chars");

    struct Case {
        const char* text;
        int asInt;      // strToInt
        int viaStream;  // strTo<int>
        float asFloat;  // strToFloat
    };
    // Reading stops at the first character that does not fit the target type, so "1e2" is 1 as an
    // integer but 100 as a float, and text with no leading number gives 0.
    const Case cases[] = {
        {"42", 42, 42, 42.0f}, {"  7", 7, 7, 7.0f}, {"-3.75", -3, -3, -3.75f}, {"12abc", 12, 12, 12.0f},
        {"abc", 0, 0, 0.0f},   {"", 0, 0, 0.0f},    {"1e2", 1, 1, 100.0f},     {".5", 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(strTo<int>(c.text), c.viaStream) << c.text;
        EXPECT_FLOAT_EQ(strToFloat(c.text), c.asFloat) << c.text;
    }
    EXPECT_FLOAT_EQ(strTo<float>("2.25"), 2.25f);
    EXPECT_EQ(strTo<unsigned int>("4000000000"), 4000000000u);
    EXPECT_EQ(strTo<unsigned int>(""), 0u);
}

TEST(TextConvert, RangesDrawAnewEveryRead) {
    struct Case {
        const char* text;
        float low, high;
    };
    // Bounds may come in either order, an absent one is 0, and "1..2..3" stays within its outer
    // numbers.
    const Case cases[] = {{"2..5", 2, 5},   {"5..2", 2, 5}, {"3..3", 3, 3},   {"..", 0, 0},
                          {"-1..1", -1, 1}, {"..4", 0, 4},  {"1..2..3", 1, 3}};
    for (const Case& c : cases) {
        for (int i = 0; i < 200; ++i) {
            float v = strToFloat(c.text);
            EXPECT_GE(v, c.low) << c.text;
            EXPECT_LE(v, c.high) << c.text;
        }
    }
    std::set<float> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(strToFloat("0..1"));
    EXPECT_GT(seen.size(), 10u);

    // The draw is a + r / 32767 * (b - a) with r from the 15-bit source.
    crtSrand(1234);
    // Seeding again rewinds the source, so strToFloat draws the same r as read here; the equality
    // also needs the range to take the first draw after seeding.
    int r = crtRand();
    crtSrand(1234);
    EXPECT_FLOAT_EQ(strToFloat("10..20"), 10.0f + static_cast<float>(r) / 32767.0f * 10.0f);
}

TEST(TextConvert, ClockTimes) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fields are not padded, fractions are cut and hours are not folded into days: 90061 = 25 *
    // 3600 + 1 * 60 + 1 gives "25:1:1".
    const Case cases[] = {{0, "0"},        {59, "59"},      {59.9f, "59"},   {60, "1:0"},      {65, "1:5"},
                          {3600, "1:0:0"}, {3605, "1:0:5"}, {3725, "1:2:5"}, {90061, "25:1:1"}};
    for (const Case& c : cases)
        EXPECT_EQ(timeToStr(c.seconds), c.text) << c.seconds;
    EXPECT_FALSE(timeToStr(1e30f).empty());  // clamped, not undefined
}

}  // namespace
