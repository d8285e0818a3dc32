/*
 * Checks a map of names and values that is read from a text such as "a:1,b" and written back.
 * Parsing adds to what the collection already holds, and writing sorts by name, so a text made by
 * the collection can be parsed into equal entries again.
 */
#include <gtest/gtest.h>

#include "framework/foundations/ParamCollection.h"

USING_NS_CC;

namespace {

using Pairs = std::map<std::string, std::string>;
// Gives the comparisons a plain map to work with. The reference must not outlive the collection
// passed in.
const Pairs& asPairs(const ParamCollection& params) {
    return params;
}

TEST(ParamCollection, ParsesPairs) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> pairs;
    };
    // Only the first colon splits a pair, the last of equal names wins, and a pair without a name
    // is dropped. The byte \x01 stands for a comma inside a value. Its literal is cut in pieces
    // because "\x01b" would be read as one longer hex escape.
    const Case cases[] = {
        {"", {}},
        {"a:1,b,a:2,:x", {{"a", "2"}, {"b", ""}}},
        {"url:http://x:80/p", {{"url", "http://x:80/p"}}},
        {" k : v ", {{" k ", " v "}}},
        {"list:a\x01"
         "b\x01"
         "c",
         {{"list", "a,b,c"}}},
        {",,a:1,", {{"a", "1"}}},
    };
    for (const Case& c : cases) {
        ParamCollection params(c.text);
        EXPECT_EQ(asPairs(params), c.pairs) << c.text;
    }
}

TEST(ParamCollection, ParseMergesIntoExistingEntries) {
    ParamCollection params("a:1,b:2");
    params.parse("b:3,c:4");
    EXPECT_EQ(params.toString(), "a:1,b:3,c:4");
    EXPECT_EQ(params.get("b"), "3");
    EXPECT_EQ(params.get("missing"), "");
    EXPECT_EQ(params.get("missing", "fallback"), "fallback");
}

TEST(ParamCollection, TextRoundTrips) {
    struct Case {
        std::map<std::string, std::string> pairs;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a", "x,y"}}, "a:x\x01y"},
        {{{"b", ""}, {"a", "1"}}, "a:1,b"},
        {{{"event", "level_end"}, {"stars", "3"}, {"mode", "hard"}}, "event:level_end,mode:hard,stars:3"},
        {{{"B", "upper"}, {"a", "lower"}}, "B:upper,a:lower"},  // byte order
        {{{"t", "a:b:c"}}, "t:a:b:c"},
    };
    for (const Case& c : cases) {
        ParamCollection params;
        params.insert(c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(params.toString(), c.text);
        EXPECT_EQ(asPairs(ParamCollection(params.toString())), c.pairs) << c.text;
    }
}

}  // namespace
