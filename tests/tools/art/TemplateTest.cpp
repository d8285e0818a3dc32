/*
 * Turns formulas, palette tokens and templates into values and compares them with worked answers.
 * Formulas are evaluated against named variables, tokens with an optional tone suffix become hex
 * colours, and the last test joins both: assignments are resolved against given variables, then
 * filled into SVG text together with a palette. Failure takes two forms here: evaluate, resolve
 * and parseHex give an empty result, while expandTemplate throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "artkit/Expr.h"
#include "artkit/Palette.h"
#include "artkit/Template.h"

using namespace kavart;

TEST(Formula, EvaluatesTheTemplateArithmetic) {
    // With these values (h - 8) / 2 is 68 / 2 = 34, and min(h * 0.3, 18) is min(22.8, 18) = 18.
    // Comparisons and logic give 1 or 0 as plain numbers.
    const Variables vars{{"w", 260}, {"h", 76}, {"i", 3}, {"n", 6}, {"t", 0.5}};
    struct Case {
        const char* formula;
        double value;
    } cases[] = {
        {"w - 4", 256},
        {"(h - 8) / 2", 34},
        {"-w + 2 * 3", -254},
        {"2 ^ 3 ^ 2", 512},  // right-associative
        {"i % 2", 1},
        {"min(h * 0.3, 18)", 18},
        {"max(1, 2) + abs(-3)", 5},
        {"round(sin(t * 2 * pi) * 100)", 0},
        {"i == 3 ? 10 : 20", 10},
        {"i != 3 ? 10 : 20", 20},
        {"i >= 3 && n < 6", 0},
        {"i <= 3 || 0", 1},
        {"!0", 1},
        {"clamp(i * 10, 0, 25)", 25},
        {"lerp(0, 10, t)", 5},
    };
    for (const Case& c : cases) {
        auto v = evaluate(c.formula, vars);
        // An empty result ends the test here, before the next line dereferences it.
        ASSERT_TRUE(v) << c.formula;
        EXPECT_NEAR(*v, c.value, 1e-9) << c.formula;
    }
    // A bare "timber" fails too: inside a formula a name must be one of the variables.
    for (const char* bad : {"", "w +", "(w", "nosuch + 1", "sin(1, 2)", "2 3", "timber", "w = 3"})
        EXPECT_FALSE(evaluate(bad, vars)) << bad;
}

// At most three decimals are kept and trailing zeros dropped; a small negative that rounds to zero
// loses its minus sign.
TEST(Formula, NumbersPrintShortForSvg) {
    EXPECT_EQ(formatNumber(4), "4");
    EXPECT_EQ(formatNumber(-0.0001), "0");
    EXPECT_EQ(formatNumber(2.5), "2.5");
    EXPECT_EQ(formatNumber(1.0 / 3), "0.333");
    EXPECT_EQ(formatNumber(-12.3456), "-12.346");
}

TEST(Palette, TonesFollowTheArtDirection) {
    Palette p;
    // A tone works on each channel and rounds: shade takes 0x7B = 123 to 95.94, so 96 = 0x60, and
    // light takes it to 123 + 0.35 * 132 = 169.2, so 0xA9.
    p.set("timber", *parseHex("#7B5236"));
    EXPECT_EQ(p.resolve("timber")->hex(), "#7B5236");
    EXPECT_EQ(p.resolve("timber.shade")->hex(), "#60402A");  // x 0.78
    EXPECT_EQ(p.resolve("timber.light")->hex(), "#A98F7C");  // 35 % white
    EXPECT_EQ(p.resolve("#FFFFFF.dark")->hex(), "#999999");
    EXPECT_FALSE(p.resolve("nosuch"));
    EXPECT_FALSE(p.resolve("timber.glossy"));
    EXPECT_FALSE(parseHex("#12345"));
    EXPECT_FALSE(parseHex("#12345G"));
}

TEST(Palette, TheArtPaletteHasEveryTokenOfTheDirection) {
    Palette p;
    std::string error;
    ASSERT_TRUE(p.load(std::string(KAV_TESTS_DIR) + "/../art/palette.xml", &error)) << error;
    const std::pair<const char*, const char*> tokens[] = {
        {"ink", "#2B2233"},       {"snow", "#F4F1EA"},     {"glacier_l", "#BFE3EC"}, {"glacier_m", "#6FB7C9"},
        {"deepwater", "#2F6E8C"}, {"meadow_l", "#A8C66C"}, {"meadow_m", "#6E9E4B"},  {"pine", "#3F6B3A"},
        {"path_l", "#C9A86A"},    {"path_d", "#8A6A3F"},   {"stone_l", "#9A9487"},   {"stone_d", "#5E5A55"},
        {"timber", "#7B5236"},    {"timber_d", "#4E3322"}, {"parchment", "#EADBB8"}, {"copper", "#C27A45"},
        {"glim", "#FFC857"},      {"ember", "#F0803C"},    {"flame", "#D9483B"},     {"moss", "#7A8B3A"},
        {"bogteal", "#3E7F6E"},   {"murkplum", "#6B4E7A"}, {"murkeye", "#C8F560"},   {"arc", "#8FA8FF"},
        {"frost", "#DDF3FF"},     {"fog", "#D6DCE4"},
    };
    for (auto [name, hex] : tokens) {
        auto c = p.find(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->hex(), hex) << name;
    }
}

TEST(Template, FillsColoursValuesAndFormulas) {
    Palette p;
    p.set("ink", *parseHex("#2B2233"));
    p.set("glim", *parseHex("#FFC857"));
    // The formula for lip becomes 60 * 0.1 = 6 here, while glim and KAVRINTH, which are no
    // variables, stay as text. Later ${face} finds glim in the palette and ${lip + 1.5} gives 7.5.
    TemplateValues values = resolveValues(parseAssignments("face=glim; lip = h * 0.1; word=KAVRINTH"),
                                          {{"w", "120"}, {"h", "60"}});
    EXPECT_EQ(values["lip"], "6");
    const std::string svg =
        "<rect width=\"${w - 4}\" fill=\"${face}\" stroke=\"${ink}\" y=\"${lip + 1.5}\"/>"
        "<path fill=\"${face.shade}\"/><text>${word}</text>";
    EXPECT_EQ(expandTemplate(svg, values, p),
              "<rect width=\"116\" fill=\"#FFC857\" stroke=\"#2B2233\" y=\"7.5\"/>"
              "<path fill=\"#C79C44\"/><text>KAVRINTH</text>");
    EXPECT_THROW(expandTemplate("${nosuch}", values, p), std::runtime_error);
    // The place is never closed, which throws just as an unknown name does.
    EXPECT_THROW(expandTemplate("${w", values, p), std::runtime_error);
    EXPECT_EQ(expandTemplate("no places", values, p), "no places");
}
