/*
 * Checks the replacement of ##name## references in a text by values from one shared table. Values
 * may hold references themselves, so the tests cover nesting, names without a value, cycles and
 * very large inputs, where the work must stay bounded and the log short. Each test fills the table
 * first and then expands; the fixture empties it beforehand and puts the old content back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "framework/foundations/Macroses.h"

USING_NS_CC;

namespace {

class Macros : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is shared by the whole process, so without this copy the macros of one test
        // would leak into the next.
        saved = xmlLoader::macros;
        xmlLoader::macros.clear();
    }
    void TearDown() override { xmlLoader::macros = saved; }
    std::map<std::string, std::string> saved;
};

TEST_F(Macros, ExpandsFromTheLeftWithFullyExpandedValues) {
    struct Case {
        std::map<std::string, std::string> table;
        const char* text;
        const char* expanded;
    };
    // A value is put back into the text and scanned again together with what follows it. With a =
    // "1##", the text "##a##b##" becomes "1##b##"; b has no value, so its bare name stays and the
    // result is "1b".
    const Case cases[] = {
        {{{"a", "x"}}, "##a##/##a##", "x/x"},
        {{}, "pre##b##post", "prebpost"},  // undefined: the bare name
        {{}, "####", ""},                  // empty name
        {{{"a", "x"}}, "a##b", "a##b"},    // one delimiter
        {{{"a", "##z##"}, {"z", "d"}}, "##a##", "d"},
        {{{"a", "1##"}}, "##a##b##", "1b"},  // the value's lone delimiter pairs with the text's last
        {{{"sound button", "click"}}, "##sound button##", "click"},
        {{{"A", "upper"}}, "##a##", "a"},  // names are case-sensitive
        {{}, "no macros here", "no macros here"},
    };
    for (const Case& c : cases) {
        xmlLoader::macros = c.table;
        EXPECT_EQ(xmlLoader::expand_macros(c.text), c.expanded) << c.text;
    }
}

TEST_F(Macros, SetAndEraseChangeLaterExpansions) {
    xmlLoader::set_macro("sound_button", "audio/click");
    EXPECT_EQ(xmlLoader::expand_macros("##sound_button##"), "audio/click");
    xmlLoader::set_macro("sound_button", "audio/tap");
    EXPECT_EQ(xmlLoader::expand_macros("##sound_button##"), "audio/tap");
    xmlLoader::erase_macro("sound_button");
    // Erasing a name that was never set must do no harm.
    xmlLoader::erase_macro("never_defined");
    EXPECT_EQ(xmlLoader::expand_macros("##sound_button##"), "sound_button");
}

TEST_F(Macros, CyclesAreLoggedAndLeftBare) {
    struct Case {
        std::map<std::string, std::string> table;
        const char* text;
        const char* expanded;
        const char* logged;
    };
    // A name met again while its own value is being expanded is left bare and logged. In the
    // second row a gives "<##b##>", b gives "(##a##)", and this inner a closes the cycle, so the
    // result is "<(a)>!".
    const Case cases[] = {
        {{{"a", "##a##"}}, "##a##", "a", "[a]"},
        {{{"a", "<##b##>"}, {"b", "(##a##)"}}, "##a##!", "<(a)>!", "[a]"},
        {{{"a", "x##a##"}}, "##a##", "xa", "[a]"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        xmlLoader::macros = c.table;
        EXPECT_EQ(xmlLoader::expand_macros(c.text), c.expanded) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
    }
}

TEST_F(Macros, WorkIsBoundedOnPathologicalTexts) {
    // Far more references than any description holds: expansion gives up with a log line.
    xmlLoader::macros = {{"a", "##"}};
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "##a##";
    LogCapture log;
    std::string result = xmlLoader::expand_macros(text);
    // Where exactly the expansion gives up is left open; the result just must not grow beyond the
    // input.
    EXPECT_LE(result.size(), text.size());
    EXPECT_TRUE(log.contains("macro expansion stopped"));
}

TEST_F(Macros, LongChainsExpandWithoutRecursionAndLogOnce) {
    // Each macro names the next: within the bound the chain expands to its end, far beyond it the
    // expansion stops with one line instead of running out of stack.
    auto chain = [](int length) {
        std::map<std::string, std::string> table;
        for (int i = 0; i < length; ++i)
            table["m" + std::to_string(i)] = "##m" + std::to_string(i + 1) + "##";
        table["m" + std::to_string(length)] = "end";
        return table;
    };
    xmlLoader::macros = chain(5000);
    EXPECT_EQ(xmlLoader::expand_macros("<##m0##>"), "<end>");

    xmlLoader::macros = chain(200000);
    // The capture starts after the short chain has been expanded, so the single line counted below
    // belongs to the long one.
    LogCapture log;
    std::string result = xmlLoader::expand_macros("<##m0##>");
    EXPECT_EQ(result.front(), '<');
    EXPECT_EQ(result.back(), '>');
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("macro expansion stopped"));
}

TEST_F(Macros, ManyCyclicReferencesInOneTextLogOneLine) {
    xmlLoader::macros = {{"a", "<##b##>"}, {"b", "##a##"}};
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "##a##.";
    LogCapture log;
    std::string result = xmlLoader::expand_macros(text);
    // Each reference expands to "<a>" and is followed by a dot, so eight characters cover the
    // first two. All 500 meet the same cycle, yet one log line has to do for them.
    EXPECT_EQ(result.substr(0, 8), "<a>.<a>.");
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("[a]"));
}

}  // namespace
