// Every shipped data file that has a schema, held to it: no name that no reader takes, no value out of its
// bound, and every unit a wave sends complete across files. A shipped unit with one attribute misspelt or
// one value out of bound is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/items/ItemShopSchema.h"
#include "battle/tutorials/TutorialsSchema.h"
#include "contentcheck/ContentChecker.h"
#include "tools/check/CheckFolder.h"

namespace fs = std::filesystem;
using namespace kav::check;
using checktest::joined;

namespace {

const fs::path kSource = fs::path(KAV_TESTS_DIR) / ".." / "Resources";

// A file that cannot be opened gives an empty text and no error. withOneEdit then finds no text to
// replace in it and returns false.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the findings of three checks into one list, so that a single comparison covers the unit
// files, the other files with a schema and the units the waves send.
std::vector<Finding> schemaFindings(const ContentChecker& checker) {
    std::vector<Finding> all = checker.checkUnitRoots();
    for (const auto& more : {checker.checkSchemas(), checker.checkWaveUnits()})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Writes "path name: message" lines. The cases below look for texts that begin at the name, such
// as "cuont: no reader takes the attribute".
std::string joinedFindings(const std::vector<kav::data::SchemaFinding>& findings) {
    std::string text;
    for (const kav::data::SchemaFinding& finding : findings)
        text += finding.path + " " + finding.name + ": " + finding.message + "\n";
    return text;
}

// The battle's files the content checker does not hold: the tutorials' list and each tutorial's gifts, the
// box items of the item shop and of the satchel, and the bonus items' rows. Empty when all read clean.
std::string battleFileFindings(const fs::path& root) {
    std::string found;
    // Audits the document's root element, or its child `section` when one is given. A file that
    // does not load is a finding and ends the audit of that file, so an absent file cannot pass as
    // clean.
    auto audit = [&](const char* file, const kav::data::DataSchema& schema, const char* section) {
        pugi::xml_document document;
        if (!document.load_file((root / file).c_str())) {
            found += std::string(file) + ": not read\n";
            return;
        }
        const pugi::xml_node node =
            section ? document.document_element().child(section) : document.document_element();
        // pugixml refuses a document without a root element, so the node can be empty only when a
        // section was asked for, and `section` is not null here.
        if (!node) found += std::string(file) + ": no " + section + "\n";
        const std::string findings = joinedFindings(schema.audit(node));
        if (!findings.empty()) found += std::string(file) + ": " + findings;
    };
    audit("ini/tutorial/tutorials.xml", kav::data::kTutorialsSchema, nullptr);
    audit("ini/layers/itemshop.xml", kav::data::kBoxItemsSchema, "boxitems");
    audit("ini/gamescene/skillsmenu.xml", kav::data::kBoxItemsSchema, "boxitems");
    // The rows of the balance tables the item shop and the drop take, each column of each bonus item.
    pugi::xml_document tables;
    if (tables.load_file((root / "ini/database.xml").c_str())) {
        for (const pugi::xml_node& item : tables.document_element().children()) {
            // The balance file holds other tables too; only elements whose names begin with
            // bonusitem_ are taken.
            if (std::string(item.name()).rfind("bonusitem_", 0) != 0) continue;
            for (const pugi::xml_node& row : item.children()) {
                // The rules are kept once for all bonus items, so the lookup uses the common name
                // "bonusitem" and not the item's own.
                const kav::data::ValueRule* rule =
                    kav::data::kBonusItemRowsSchema.find("", "bonusitem", row.name());
                // A row without a rule is passed over here. A misspelt row name is found by
                // checkSchemas instead, as the case with cots5 in the last test shows.
                if (!rule) continue;
                // A row holds its columns in one text, parted by blanks: "40 200" is checked as 40
                // and then as 200. An empty row has no columns and gives no finding.
                std::istringstream columns(row.text().get());
                for (std::string column; columns >> column;) {
                    const kav::data::CheckedValue checked = kav::data::checkValue(*rule, column);
                    if (!checked.problem.empty())
                        found += std::string("ini/database.xml ") + item.name() + " " + row.name() + " [" +
                                 column + "] " + checked.problem + "\n";
                }
            }
        }
    }
    // A gift is pairs "gear:count" on any node of a tutorial's file.
    const kav::data::ValueRule* gift = kav::data::kTutorialGiftSchema.find("", "addgears", "any");
    // The iterator throws when the folder does not exist, so a test that calls this function has
    // to put at least one file into ini/tutorial.
    for (const auto& entry : fs::directory_iterator(root / "ini/tutorial")) {
        pugi::xml_document document;
        if (entry.path().extension() != ".xml" || !document.load_file(entry.path().c_str())) continue;
        // Finds the attribute at any depth, on elements of any name.
        for (const pugi::xpath_node& node : document.select_nodes("//*[@addgears]")) {
            std::string pairs = node.node().attribute("addgears").value();
            // Walks the pairs from comma to comma. For "power:1,rate:2" the first turn takes 0 to
            // 7, "power:1"; the second starts at 8, finds no comma and runs to the end at 14.
            // `start` then becomes 15 and the loop ends. A comma at the very end adds no empty
            // pair.
            for (size_t start = 0; start < pairs.size();) {
                size_t end = pairs.find(',', start);
                if (end == std::string::npos) end = pairs.size();
                const std::string pair = pairs.substr(start, end - start);
                const size_t colon = pair.find(':');
                // A pair without a colon has an empty count, which goes through the same check as
                // a written one.
                const std::string count = colon == std::string::npos ? "" : pair.substr(colon + 1);
                const kav::data::CheckedValue checked = kav::data::checkValue(*gift, count);
                // A count can pass the rule and still be too small for a gift, so a value below 1
                // is a finding too, and a missing value counts as 0. That is how "power:0" is
                // caught.
                if (!checked.problem.empty() || checked.value.value_or(0) < 1)
                    found +=
                        entry.path().filename().string() + ": gift [" + pair + "] " + checked.problem + "\n";
                start = end + 1;
            }
        }
    }
    return found;
}

// Copies chosen shipped files into the test's folder and changes one of them there, so the cases
// work on real data while the Resources folder stays as it is. The files lie directly under
// `root_`, which serves as the source folder.
class ShippedUnit : public checktest::CheckFolderTest {
protected:
    ShippedUnit() : CheckFolderTest("schema") {}

    // The folder anew with these shipped files, the first `from` in `edited` made `to` (as shipped when
    // `from` is empty); false when the shipped file holds no `from`.
    bool withOneEdit(std::initializer_list<const char*> files, const std::string& edited = "",
                     const std::string& from = "", const std::string& to = "") {
        // Empties the folder first, so neither the edit nor the files of the last call are left
        // over.
        fs::remove_all(root_);
        for (const char* file : files)
            checktest::writeText(root_ / file, readText(kSource / file));
        if (from.empty()) return true;
        std::string changed = readText(kSource / edited);
        // Only the first occurrence is changed, so when a text stands several times in a file, the
        // case is about the first place.
        const size_t at = changed.find(from);
        // The callers assert the result. A case whose text has gone from the shipped file
        // therefore fails there and asks for a new text, instead of checking an unchanged file.
        if (at == std::string::npos) return false;
        changed.replace(at, from.size(), to);
        checktest::writeText(root_ / edited, changed);
        return true;
    }
};

}  // namespace

TEST(ShippedSchema, EveryShippedDataFileReadsCleanThroughItsSchema) {
    // The staged folder holds the level files the build makes; without it only the written files count.
    const ContentChecker checker({kSource, fs::path(KAV_RESOURCES_DIR)}, ContentRules{});
    // Without this a wrong path would pass, since a checker with no documents has no findings.
    ASSERT_GT(checker.documentCount(), 0u);
    // Compares with the empty text and not with a count, so a failure prints the findings
    // themselves.
    EXPECT_EQ(joined(schemaFindings(checker)), "");
}

TEST(ShippedSchema, TheTutorialsAndTheBoxItemsReadCleanThroughTheirSchemas) {
    EXPECT_EQ(battleFileFindings(kSource), "");
}

TEST_F(ShippedUnit, ATutorialOrABoxItemMisspeltOrOutOfBoundIsFound) {
    // `from` must stand in the shipped file letter for letter, so an edit of the game's data can
    // make a new text necessary here. The case of the misspelt element puts an extra one before
    // <events> and leaves the real one in place, so the finding is about the unknown name and not
    // about a missing section.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* found;
    } cases[] = {
        {"ini/tutorial/tutorials.xml", R"(count="2")", R"(cuont="2")",
         "cuont: no reader takes the attribute"},
        {"ini/tutorial/tutorials.xml", R"(count="2")", R"(count="-2")", "whole count [-2]"},
        {"ini/tutorial/tutorials.xml", R"(forced="yes")", R"(forced="sure")", "flag [sure]"},
        {"ini/tutorial/tutorials.xml", "<events>", "<evnets/><events>",
         "evnets: no reader takes the element"},
        {"ini/layers/itemshop.xml", R"(consumable="yes")", R"(consumable="often")", "flag [often]"},
        {"ini/tutorial/t_inventory.xml", "power:1", "power:0", "gift [power:0]"},
        {"ini/database.xml", "<cost5>180</cost5>", "<cost5>-180</cost5>", "bonusitem_dynamit cost5 [-180]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        // All five files are copied for every case, though only one is changed: battleFileFindings
        // reports a tutorials, shop or satchel file it cannot read, and the gifts and the tables
        // are read from the other two.
        ASSERT_TRUE(
            withOneEdit({"ini/tutorial/tutorials.xml", "ini/layers/itemshop.xml",
                         "ini/gamescene/skillsmenu.xml", "ini/tutorial/t_inventory.xml", "ini/database.xml"},
                        c.file, c.from, c.to));
        const std::string findings = battleFileFindings(root_);
        EXPECT_NE(findings.find(c.found), std::string::npos) << findings;
    }
}

TEST_F(ShippedUnit, AMisspeltAttributeOrAValueOutOfBoundIsFound) {
    // Three names misspelt in different places, an effect, the root and an element, and three
    // values out of bound. Each bound is tested with its own kind of number: a negative velocity,
    // a resist of exactly 0, and nan, which common number parsers such as strtod accept and which
    // a plain comparison with a limit may let through.
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* found;
    } cases[] = {
        {"an effect misspelt", R"(armor="30")", R"(armour="30")", "no reader takes the attribute [armour]"},
        {"a root attribute misspelt", R"(health="220")", R"(healht="220")", "root carries [healht]"},
        {"an element misspelt", "<positive ", "<postive ", "no reader takes the element [postive]"},
        {"a velocity below 0", R"(velocity="28")", R"(velocity="-28")", "positive number [-28]"},
        {"a resist of 0", R"(fireResist="1.5")", R"(fireResist="0")", "rate [0]"},
        {"an armour of NaN", R"(armor="30")", R"(armor="nan")", "number [nan]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(withOneEdit({"ini/units/clayback.xml"}, "ini/units/clayback.xml", c.from, c.to));
        // The folder holds this one unit, and only its own file is checked; what it needs from
        // other files is the matter of the wave test below.
        const std::string findings = joined(ContentChecker({root_, {}}, ContentRules{}).checkUnitRoots());
        EXPECT_NE(findings.find(c.found), std::string::npos) << findings;
    }
    // The file as shipped is clean.
    ASSERT_TRUE(withOneEdit({"ini/units/clayback.xml"}));
    EXPECT_EQ(joined(ContentChecker({root_, {}}, ContentRules{}).checkUnitRoots()), "");
}

// Builds the least set that makes the unit grub complete, then takes one part away at a time. The
// names of the cases follow the order in which the files are written.
TEST_F(ShippedUnit, EveryUnitAWaveSendsHasItsFilePageCardAndNames) {
    // The first case leaves nothing out and has no `found`: it expects no findings at all and so
    // shows that the set is complete.
    const struct {
        const char* what;
        const char* left;  // the file left out, or the one changed
        const char* found;
    } cases[] = {
        {"all there", nullptr, nullptr},
        {"no unit file", "ini/units/grub.xml", "[grub], which has no unit file"},
        {"no page", "ini/unitinfo/grub.xml", "[grub], which has no page in ini/unitinfo"},
        {"no card", "ini/layers/wiki_units.xml", "[grub], which has no card in the field guide"},
        {"no Russian name", "lang/languages.xml", "[grub_name] is not in every language"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        auto write = [this](const char* path, const std::string& text) {
            checktest::writeText(root_ / path, text);
        };
        // One wave that sends one unit; the unit's file, page, card and names follow.
        write("ini/maps/map0.xml",
              R"(<map><waves><wave healthrate="1"><unit name="grub"/></wave></waves></map>)");
        write("ini/units/grub.xml", R"(<unit unittype="creep" unitlayer="earth" radius="20"/>)");
        write("ini/unitinfo/grub.xml", R"(<node type="layerext"/>)");
        write("ini/layers/wiki_units.xml", R"(<node><item name="grub"/></node>)");
        // Left open after the English name, so that the end can be added in two ways: with the
        // Russian name for the complete table, or with an empty cell for the case without it.
        const std::string row =
            "<texts><row><k>id</k><c>en</c><c>ru</c></row><row><k>grub_name</k><c>Grub</c>";
        write("lang/languages.xml", row + "<c>Личинка</c></row></texts>");
        // The card of another unit, a name in one language only; the other files are left out.
        const std::string left = c.left ? c.left : "";
        // The card list and the text table are replaced and not removed, so these two cases are
        // about an entry missing from a file that is there.
        if (left == "ini/layers/wiki_units.xml")
            write(c.left, R"(<node><item name="moth"/></node>)");
        else if (left == "lang/languages.xml")
            write(c.left, row + "<c></c></row></texts>");
        else if (!left.empty())
            fs::remove(root_ / left);
        // The checks of the unit files' own contents are not run here, so a short unit file is
        // enough.
        const std::string findings = joined(ContentChecker({root_, {}}, ContentRules{}).checkWaveUnits());
        if (c.found)
            EXPECT_NE(findings.find(c.found), std::string::npos) << findings;
        else
            EXPECT_EQ(findings, "");
    }
}

// The balance tables, a quest and the glimmer shop as shipped, each with one name misspelt or one value set
// out of its bound: the schema check finds it, and the file as shipped is clean.
TEST_F(ShippedUnit, AMisspeltNameOrAValueOutOfBoundInTheTablesQuestsAndShopIsFound) {
    // The texts are chosen for the place they occur at first: "<cost>60 " with its blank is the
    // first column of a longer row, and the expected path shows that it belongs to
    // bonusitem_lighting. Names are misspelt and values spoilt both in element texts, as in the
    // tables, and in attributes, as in the quests and the shop.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* found;
    } cases[] = {
        {"ini/database.xml", "<cost>60 ", "<cost>-60 ", "bonusitem_lighting/cost: whole count [-60]"},
        {"ini/database.xml", "<cooldown>40 ", "<cooldown>nan ", "bonusitem_lighting/cooldown: number [nan]"},
        {"ini/database.xml", "<cost5>250</cost5>", "<cots5>250</cots5>",
         "no reader takes the key [bonusitem_lighting/cots5]"},
        {"ini/quests/q_sharpen.xml", R"(crystal="50")", R"(crystal="-50")", "whole count [-50]"},
        {"ini/quests/q_sharpen.xml", R"(crystal="50")", R"(crystl="50")",
         "no reader takes the attribute [crystl]"},
        {"ini/quests/q_sharpen.xml", R"(level="3")", R"(level="-3")", "whole count [-3]"},
        {"ini/quests/tree.xml", R"(level="1")", R"(levle="1")", "no reader takes the attribute [levle]"},
        {"ini/shop/default_params.xml", R"(value="500")", R"(value="-500")", "whole count [-500]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        // The file is alone in the folder, so the schema check has to judge it without the files
        // it refers to.
        ASSERT_TRUE(withOneEdit({c.file}, c.file, c.from, c.to));
        const std::string findings = joined(ContentChecker({root_, {}}, ContentRules{}).checkSchemas());
        EXPECT_NE(findings.find(c.found), std::string::npos) << findings;

        // Copies the same file again without the edit. That it is clean shows that the finding
        // above came from the edit and not from the shipped data.
        ASSERT_TRUE(withOneEdit({c.file}));
        EXPECT_EQ(joined(ContentChecker({root_, {}}, ContentRules{}).checkSchemas()), "");
    }
}
