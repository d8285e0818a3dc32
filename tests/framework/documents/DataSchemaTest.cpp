// A data file's schema: each kind of value held to its bound and default, and the names no reader takes
// found, while the sections others check are left to them.
#include "framework/documents/DataSchema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "../foundations/LogCapture.h"
#include "framework/documents/SchemaReader.h"

using namespace kav::data;

namespace {

// clang-format off
const DataSchema kSample{"sample", {
    {"root",     "",        ValueKind::Text},
    {"root",     "count",   ValueKind::Whole,    0, 10,  2},
    {"root",     "speed",   ValueKind::Positive, 0, 100, kRefuse},
    {"root",     "pace",    ValueKind::Positive, 0, 100, 5},
    {"root",     "x",       ValueKind::Number,   -5, 5,  0},
    {"root",     "rate",    ValueKind::Rate,     0, 10,  1},
    {"root",     "share",   ValueKind::Fraction, 0, 1,   0},
    {"root",     "stars",   ValueKind::Stars,    0, 3,   0},
    {"root",     "mode",    ValueKind::Mode,     0, 1,   0},
    {"root",     "on",      ValueKind::Flag,     0, 1,   1},
    {"root",     "costs",   ValueKind::Positive, 0, 1000, kRefuse, Section::Plain, true},
    {"root",     "tint",    ValueKind::Colour,   0, 0,   0xFFFFFF},
    {"root",     "place",   ValueKind::Point,    -100, 100, 0},
    {"root",     "spot",    ValueKind::Point,    -100, 100, kRefuse},
    {"item",     "name",    ValueKind::Name},
    {"box/item", "weight",  ValueKind::Number,   0, 9,   0},
    {"free",     "",        ValueKind::Text,     0, 0, 0, Section::Open},
    {"nodes",    "",        ValueKind::Text,     0, 0, 0, Section::Nodes},
    {"any/*",    "x",       ValueKind::Number,   0, 1,   0},
    {"any",      "",        ValueKind::Text},
    {"box",      "",        ValueKind::Text},
}};
// clang-format on

const ValueRule& ruleOf(const char* attribute) {
    // The lookup names "root" as the element, so only attributes of the root can be fetched here;
    // "name" and "weight" belong to other elements and would not be found.
    const ValueRule* rule = kSample.find("", "root", attribute);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing rule is recorded
    // as a failure and the test goes on with an empty rule. That rule is static because the
    // function returns a reference.
    EXPECT_TRUE(rule) << attribute;
    static const ValueRule none{};
    return rule ? *rule : none;
}

}  // namespace

TEST(DataSchema, EachKindHoldsItsBoundAndDefault) {
    struct Case {
        const char* attribute;
        const char* text;
        // NaN can stand for a refusal because a value that passes its check is always finite in
        // these cases.
        double value;  // NaN: refused
        bool told;
        // Left empty, the message's wording is not checked, only whether there is one.
        const char* says = "";  // what it tells, where the case says
    };
    const double refused = std::nan("");
    // For stars the fraction goes first and the bound is tested after it. "3.5" becomes 3, which
    // is inside 0..3, so the message is about the fraction; "4.5" becomes 4, which is outside, so
    // the message is about the cut to 3. "speed" and "pace" share a kind and a bound and differ in
    // their default alone: a bad speed has no value, a bad pace becomes 5. An empty text takes the
    // default without a message, unlike a text that is no number.
    const std::vector<Case> cases = {
        // whole counts: cut to the bound, a fraction dropped and told, text no number gives the default
        {"count", "7", 7, false},
        {"count", "7.0", 7, false},
        {"count", "7.9", 7, true, "not whole, 7 is used"},
        {"count", "-0.5", 0, true, "not whole, 0 is used"},
        {"count", "10.4", 10, true},
        {"count", "-3", 0, true},
        {"count", "99", 10, true},
        {"count", "nan", 2, true},
        {"count", "seven", 2, true},
        {"count", "", 2, false},
        // positive numbers: NaN, 0, below 0, infinite or above the bound refused, or the default
        {"speed", "28", 28, false},
        {"speed", "nan", refused, true},
        {"speed", "-28", refused, true},
        {"speed", "0", refused, true},
        {"speed", "inf", refused, true},
        {"speed", "1e9", refused, true},
        {"pace", "-1", 5, true},
        // numbers: finite, cut to the bound
        {"x", "-4.5", -4.5, false},
        {"x", "-7", -5, true},
        {"x", "inf", 0, true},
        {"x", "-nan", 0, true},
        // rates: positive finite, else the default 1
        {"rate", "0.5", 0.5, false},
        {"rate", "0", 1, true},
        {"rate", "-2", 1, true},
        {"rate", "nan", 1, true},
        // fractions, stars and modes
        {"share", "0.6", 0.6, false},
        {"share", "1.5", 1, true},
        {"share", "-0.1", 0, true},
        {"stars", "3", 3, false},
        {"stars", "3.0", 3, false},
        {"stars", "2.5", 2, true, "not whole, 2 is used"},
        {"stars", "0.9", 0, true, "not whole, 0 is used"},
        {"stars", "-0.5", 0, true, "not whole, 0 is used"},
        {"stars", "3.5", 3, true, "not whole, 3 is used"},
        {"stars", "4", 3, true},
        {"stars", "4.5", 3, true, "outside 0..3, cut to 3"},
        {"stars", "-1", 0, true},
        {"stars", "nan", 0, true},
        {"mode", "1", 1, false},
        {"mode", "2", 0, true},
        {"on", "no", 0, false},
        {"on", "yes", 1, false},
        {"on", "maybe", 1, true},
        // a range drawn at each use: both ends in bound
        {"x", "1..2", 1, false},
        {"x", "1..9", 5, true},
        // colours: six hexadecimal digits, packed
        {"tint", "9A9487", 0x9A9487, false},
        {"tint", "ff2000", 0xFF2000, false},
        {"tint", "FF20", 0xFFFFFF, true},
        {"tint", "GG2000", 0xFFFFFF, true},
        {"tint", "FF20001", 0xFFFFFF, true},
        {"tint", "", 0xFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.text + "\"");
        const CheckedValue checked = checkValue(ruleOf(c.attribute), c.text);
        // NaN equals nothing, itself included, so the refused cases need their own branch. In the
        // other one, -999 stands in for a missing value: no case expects it, so a wrong refusal
        // fails the comparison instead of throwing.
        if (std::isnan(c.value))
            EXPECT_FALSE(checked.value);
        else
            EXPECT_DOUBLE_EQ(checked.value.value_or(-999), c.value);
        // A change to the value and a message go together only where the table says so, so both
        // are checked for each text.
        EXPECT_EQ(!checked.problem.empty(), c.told) << checked.problem;
        // The whole message is compared here, not a part of it, so a change of wording in
        // checkValue has to be made in the table as well.
        if (*c.says) {
            EXPECT_EQ(checked.problem, c.says);
        }
    }
}

TEST(DataSchema, PointsHoldEachNumber) {
    struct Case {
        const char* attribute;
        const char* text;
        // Empty means that no place is given, either because the text was refused or because there
        // was none; the "told" field separates the two.
        std::optional<std::pair<double, double>> place;
        bool told;
    };
    // "place" and "spot" have the same bounds but not the same default, and that decides what
    // becomes of a bad number. "-15x166" in "place" keeps its -15 and has 166 cut to 100, while
    // "1x200" in "spot" is refused as a whole. A number that cannot be read spoils the point:
    // "nanx3" gives 0 and 0, the default, and does not keep the 3.
    const std::vector<Case> cases = {
        {"place", "48x36", std::pair(48.0, 36.0), false},
        {"place", "-15x166", std::pair(-15.0, 100.0), true},
        {"place", "0.5x-2.5", std::pair(0.5, -2.5), false},
        {"place", "nanx3", std::pair(0.0, 0.0), true},
        {"place", "3xinf", std::pair(0.0, 0.0), true},
        {"place", "48", std::pair(0.0, 0.0), true},
        {"place", "48x", std::pair(0.0, 0.0), true},
        {"place", "ax3", std::pair(0.0, 0.0), true},
        {"place", "", std::pair(0.0, 0.0), false},
        {"spot", "1x2", std::pair(1.0, 2.0), false},
        {"spot", "nanx2", std::nullopt, true},
        {"spot", "1x200", std::nullopt, true},
        {"spot", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.text + "\"");
        const CheckedPoint checked = checkPoint(ruleOf(c.attribute), c.text);
        // Comparing the optionals covers both outcomes: two empty ones are equal, and an empty one
        // never equals a point.
        EXPECT_EQ(checked.place, c.place);
        EXPECT_EQ(!checked.problem.empty(), c.told) << checked.problem;
        // The audit tells the same points.
        EXPECT_EQ(!checkValue(ruleOf(c.attribute), c.text).problem.empty(), c.told);
    }
}

TEST(DataSchema, ListsCheckEachItem) {
    struct Case {
        const char* text;
        std::vector<double> values;
        bool told;
    };
    // The rule for "costs" refuses instead of giving a default, so a bad item drops out and the
    // good ones close up in their order: "70,-5,140" gives 70 and 140. An empty item between two
    // commas counts as bad, but an empty text is a list without items and is not told. A blank
    // after a comma is accepted.
    const std::vector<Case> cases = {
        {"70,90,140", {70, 90, 140}, false},
        {"70, 90", {70, 90}, false},
        {"70,-5,140", {70, 140}, true},
        {"70,,140", {70, 140}, true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problems;
        // Messages are collected through the pointer, apart from the values, so a list can be
        // usable and still have something told about it.
        EXPECT_EQ(checkList(ruleOf("costs"), c.text, &problems), c.values);
        EXPECT_EQ(!problems.empty(), c.told) << problems;
    }
}

TEST(DataSchema, AuditFindsUnknownNamesAndValuesOutOfBound) {
    struct Case {
        const char* what;
        const char* xml;
        std::vector<std::string> found;  // the names the audit reports, in order
    };
    // A finding carries the attribute's or the element's name. An unknown element is reported once
    // and its inside is skipped, so "bad" under "iteme" is not in the list. The rule for "weight"
    // is tied to an item inside a box, so the same attribute on an item directly under root is
    // unknown. Under "any", "reed" gives two findings for different reasons: its x of 2 is above
    // the bound of 1, and y has no rule.
    const std::vector<Case> cases = {
        {"all known and in bound",
         "<root count='3'><item name='a'/><box><item weight='2'/></box></root>",
         {}},
        {"a misspelt attribute", "<root cuont='3'/>", {"cuont"}},
        {"an unknown element, not looked into", "<root><iteme name='a' bad='1'/></root>", {"iteme"}},
        {"a value out of bound", "<root count='30'/>", {"count"}},
        {"an attribute of another parent's element", "<root><item weight='1'/></root>", {"weight"}},
        {"open and node sections left alone",
         "<root><free a='1'><b/></free><nodes><node q='1'/></nodes></root>",
         {}},
        {"any element under a wildcard parent",
         "<root><any><rock x='0.5'/><reed x='2' y='1'/></any></root>",
         {"x", "y"}},
        {"an unknown root", "<toor/>", {"toor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml));
        std::vector<std::string> found;
        // The walk starts at the document's own element, so a wrong root name is itself a finding.
        for (const SchemaFinding& finding : kSample.audit(document.document_element()))
            found.push_back(finding.name);
        // Comparing the vectors also catches a name reported twice or out of order.
        EXPECT_EQ(found, c.found);
    }
}

TEST(SchemaReader, TellsTheFileKeyAndValueAndEachUnknownNameOnce) {
    // The capture has to exist before the reader is used, since the messages are read from its
    // lines afterwards.
    LogCapture log;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<root count='99' speed='nan' cuont='1'><iteme/></root>"));
    // The path is only a label for the messages here: the XML comes from the string above, and no
    // such file is opened by the test.
    const cocos2d::SchemaReader reader(kSample, "ini/sample_once.xml");
    // 99 is above the bound of 10, so the caller gets the cut value and the log keeps the one
    // written.
    EXPECT_EQ(reader.whole(document.document_element(), "root", "count"), 10);
    // "speed" has no default, so the caller gets nothing and has to deal with that itself.
    EXPECT_FALSE(reader.value(document.document_element(), "root", "speed"));
    EXPECT_TRUE(log.contains("ini/sample_once.xml root count: whole count [99]"));
    EXPECT_TRUE(log.contains("ini/sample_once.xml root speed: positive number [nan]"));

    reader.reportUnknown(document.document_element());
    // The second call must add nothing. With one unknown attribute and one unknown element,
    // telling each name once gives two lines, where repeating them would give four.
    reader.reportUnknown(document.document_element());
    size_t told = 0;
    // Lines are matched by the file and the start of the message, so the two value messages logged
    // earlier do not count.
    for (const std::string& line : log.lines)
        if (line.find("ini/sample_once.xml: no reader takes") != std::string::npos) ++told;
    EXPECT_EQ(told, 2u);
    EXPECT_TRUE(log.contains("[cuont]"));
    EXPECT_TRUE(log.contains("[iteme]"));
}
