/*
 * Holds the checker's quest rules to two small linked quests, their icon and window, and a staged
 * sheet with the gold frame. The fixture writes this clean set, and the table of cases then swaps
 * one file at a time, in the source or the staged folder, and looks for the message it should
 * give. The checker runs with empty rules, so the result depends on these files alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contentcheck/ContentChecker.h"
#include "tools/check/CheckFolder.h"

namespace fs = std::filesystem;
using namespace kav::check;
using checktest::joined;

namespace {

// A quest's name is also the name of its file, ini/quests/first.xml for first, and `after` must
// name another quest of the same tree.
const char* const kTree = R"(<tree><q name="first" level="1"/><q name="second" after="first"/></tree>)";
// The cases below cut pieces out of this text by exact match, so a change to its spelling or
// spacing has to be made there too.
const char* const kFirst =
    R"(<quest iconpath="ini/quests/icon.xml" descpath="ini/quests/window.xml">
  <task type="equipment" towers="bolter" gears="power:1,rate:2"/>
  <award type="award" crystal="50" gold="5"/><award type="awardgear" name="rate" level="3" count="1"/>
</quest>)";
const char* const kSecond =
    R"(<quest iconpath="ini/quests/icon.xml" descpath="ini/quests/window.xml"><task type="lumberjack" count="6"/></quest>)";

// Two quests, one after the other, with their icon and window, and the sheet of the gold frame.
class QuestData : public checktest::CheckFolderTest {
protected:
    QuestData() : CheckFolderTest("quest_check") {}

    void SetUp() override {
        write("src/ini/quests/tree.xml", kTree);
        write("src/ini/quests/first.xml", kFirst);
        write("src/ini/quests/second.xml", kSecond);
        write("src/ini/quests/icon.xml", "<node/>");
        write("src/ini/quests/window.xml", "<node/>");
        // The sheet must hold icon_crystal.png, which no quest file here names; the last case
        // replaces the sheet with one that lacks it.
        write(
            "built/images/images.plist",
            "<plist "
            "version=\"1.0\"><dict><key>frames</key><dict><key>icon_crystal.png</key><dict><key>x</key>"
            "<integer>0</integer></dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
            "</dict></dict></plist>");
    }
    // Paths start with src/ or built/, since the cases change files in both folders.
    void write(const std::string& path, const std::string& text) const {
        checktest::writeText(root_ / path, text);
    }
    std::vector<Finding> check() const {
        return ContentChecker({root_ / "src", root_ / "built"}, ContentRules{}).checkQuestData();
    }
};

TEST_F(QuestData, CleanDataPasses) {
    EXPECT_TRUE(check().empty()) << joined(check());
}

TEST_F(QuestData, FlagsEachBrokenRule) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* expected;
    };
    // Gives the first quest with the first occurrence of `from` replaced. `from` must occur in it:
    // otherwise find gives npos and replace throws std::out_of_range, which fails the test.
    auto first = [](const std::string& from, const std::string& to) {
        std::string text = kFirst;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The gear level 4294967297 is 2 to the power of 32 plus 1. Cut down to 32 bits it would be 1,
    // a valid level, so the case shows that the number is refused as written. In the cycle each
    // quest waits for the other, and both are named in one finding.
    const Case cases[] = {
        {"a quest without its file", "src/ini/quests/tree.xml",
         R"(<tree><q name="first"/><q name="third"/></tree>)",
         "[third], whose file ini/quests/third.xml does not exist"},
        {"an after of no quest", "src/ini/quests/tree.xml",
         R"(<tree><q name="first" after="zeroth"/></tree>)",
         "[first] comes after [zeroth], which is no quest of the tree"},
        {"a cycle", "src/ini/quests/tree.xml",
         R"(<tree><q name="first" after="second"/><q name="second" after="first"/></tree>)",
         "never start [first,second]"},
        {"an unknown task type", "src/ini/quests/first.xml",
         first("type=\"equipment\"", "type=\"equipement\""), "a task of the type [equipement]"},
        {"an unknown award type", "src/ini/quests/first.xml",
         first("type=\"awardgear\"", "type=\"gearaward\""), "an award of the type [gearaward]"},
        {"a gear without its level", "src/ini/quests/first.xml", first("power:1", "power"),
         "the gear [power] has no ':'"},
        {"a gear level past the tables", "src/ini/quests/first.xml", first("power:1", "power:4294967297"),
         "the gear [power:4294967297]: outside 0..100, refused, so it never counts"},
        {"an amount that is no number", "src/ini/quests/first.xml",
         first("crystal=\"50\"", "crystal=\"fifty\""), "crystal [fifty] is not a whole number"},
        {"a missing window", "src/ini/quests/second.xml",
         R"(<quest iconpath="ini/quests/icon.xml" descpath="ini/quests/nowhere.xml"/>)",
         "descpath [ini/quests/nowhere.xml] does not exist"},
        {"no gold frame", "built/images/images.plist",
         "<plist "
         "version=\"1.0\"><dict><key>frames</key><dict><key>point.png</key><dict/></dict></dict></plist>",
         "gold frame [images::icon_crystal.png]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the clean files back. Every file a case changes is one that SetUp writes, so
        // nothing of the case before is left.
        SetUp();
        write(c.file, c.text);
        auto findings = check();
        // Looks for a piece of the joined text, so further findings caused by the same break do
        // not fail the case.
        EXPECT_NE(joined(findings).find(c.expected), std::string::npos) << joined(findings);
    }
}

}  // namespace
