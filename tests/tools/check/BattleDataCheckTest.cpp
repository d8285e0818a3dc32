/*
 * Runs the content checker over a small battle data set written to a scratch folder and looks at
 * the findings it returns. The fixture writes files that agree with one another, and the first
 * test expects no finding from them. The second breaks one thing at a time, restoring the clean
 * files before each case, and searches the joined findings for a piece of the expected message.
 * The last moves a level file from the source tree to the built tree to show that both are read.
 * Since the files refer to one another, a change to one clean file often needs a matching change
 * in another.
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

// Several values here are repeated elsewhere and must agree: level 1 with the file name
// bolter1.xml, and the delay of 0.2 and damage of 30 with the balance table in ini/database.xml.
// The cases below cut out exact pieces of this text, so its spelling and spacing matter.
const char* const kTower =
    R"(<unit name="bolter" unittype="tower" unitlayer="earth" level="1" maxlevel="3" radius="165">
  <machine_unit><params><state_readyfire charge_volume="1" delay="0.2"/><state_charging duration="2.2"/></params></machine_unit>
  <effects><positive damage="30"/></effects>
</unit>)";

// A routeindex is a position among the routes ordered by name, not by their place in the file: "2"
// (earth) is position 0 and "4" (sky) is position 1, although "4" is written first. That is why
// the earth unit pebbling walks 0 and the sky unit gnatkite walks 1. The three waves cover the
// three forms a wave can take here: a unit named on the wave, a list of units, and a template with
// a count.
const char* const kLevel = R"(<map>
  <routes>
    <route name="4" type="sky"/>
    <route name="2" type="earth"/>
  </routes>
  <towerplaces><place x="1" y="2" active="yes"/></towerplaces>
  <normal healths="10" star1="1" star2="10" star3="18"/>
  <hard healths="0" star1="1" star2="8" star3="14"/>
  <waves>
    <wave name="pebbling" count="3" healthrate="1" routeindex="0"/>
    <wave healthrate="1" routeindex="1"><unit name="gnatkite" routeindex="1"/><unit name="pebbling" routeindex="0"/></wave>
    <wave template="ini/maps/pack.xml" count="2" routeindex="0"/>
  </waves>
  <units><unit name="greathearth"/><unit name="glimcart" routeindex="1"/></units>
</map>)";

// A small, clean battle data set: one tower, two Murk on a template, a base, a level and its row.
class BattleData : public checktest::CheckFolderTest {
protected:
    BattleData() : CheckFolderTest("battle_check") {}

    // Writes the whole clean set and can be called again within a test, since each file is simply
    // written anew with the same text.
    void SetUp() override {
        write("ini/units/towers/bolter1.xml", kTower);
        // The template holds only child nodes. Type, layer and radius stand on each unit that uses
        // it, because a template that sets unitlayer is itself a finding.
        write("ini/units/templates/creep_base.xml", "<unit><machine_unit/><mover/></unit>");
        write(
            "ini/units/pebbling.xml",
            R"(<unit template="ini/units/templates/creep_base.xml" unittype="creep" unitlayer="earth" radius="16"/>)");
        write(
            "ini/units/gnatkite.xml",
            R"(<unit template="ini/units/templates/creep_base.xml" unittype="creep" unitlayer="sky" radius="18"/>)");
        write(
            "ini/units/greathearth.xml",
            R"(<unit unittype="base" unitlayer="earth" radius="40"><paramcollection><levelhealth value="5"/></paramcollection></unit>)");
        // A trajectory is accepted on a bullet, while the same property on a tower is one of the
        // broken cases.
        write(
            "ini/units/bullets/bolt.xml",
            R"(<unit unittype="bullet" unitlayer="earth" radius="10" trajectory="parabolic" stuck="yes"/>)");
        // The level sets this unit walking through its units list, so it needs both the page in
        // ini/unitinfo and the card in the field guide written next. Dropping either brings a
        // finding.
        write(
            "ini/units/glimcart.xml",
            R"(<unit template="ini/units/templates/creep_base.xml" unittype="desant" unitlayer="earth" radius="30"/>)");
        write("ini/unitinfo/glimcart.xml", "<node/>");
        write("ini/layers/wiki_units.xml", R"(<node><items><item name="glimcart"/></items></node>)");
        // The level's third wave takes its units from this file, and a unit in it must write its
        // own healthrate.
        write("ini/maps/pack.xml", R"(<pack><unit name="pebbling" healthrate="1"/></pack>)");
        write("ini/maps/map0.xml", kLevel);
        // Repeats the tower's own numbers; a damage of 31 here would be reported against the 30 in
        // its file.
        write("ini/database.xml",
              "<database><bolter><fightdelay>0.2</fightdelay><damage>30</damage></bolter></database>");
        write("ini/chest.xml",
              R"(<chest><awards><glimmers type="award" crystal="5" probability="30"/></awards></chest>)");
        // Row index 0 asks for the level file map0.xml but for the background map1.jpg: the
        // picture's number is one higher than the level's.
        write("ini/levels.xml",
              R"(<levels><level index="0" star1="5" star2="10" star3="15" starhard="20"/></levels>)");
        fs::create_directories(root_ / "built/images/maps");
        // Four letters are enough in place of a real picture, as the check passes without decoding
        // it.
        std::ofstream(root_ / "built/images/maps/map1.jpg") << "jpeg";
    }
    // Takes a path relative to the source tree, the same form the cases use for their files.
    void write(const std::string& path, const std::string& text) const {
        checktest::writeText(root_ / "src" / path, text);
    }
    // Builds a new checker on each call, so the result reflects the files as they are on disk at
    // that moment.
    std::vector<Finding> check() const {
        return ContentChecker({root_ / "src", root_ / "built"}, ContentRules{}).checkBattleData();
    }
};

TEST_F(BattleData, CleanDataPasses) {
    // The second check() runs only when the first one found something, to print the findings.
    EXPECT_TRUE(check().empty()) << joined(check());
}

TEST_F(BattleData, FlagsEachBrokenRule) {
    struct Case {
        const char* what;
        // The file that takes the case's text: usually one of the clean files, replaced whole, but
        // it may also be a new one such as map0_d.xml.
        const char* file;
        std::string text;
        // A piece of the message, enough to tell the rule that was broken, and not the whole
        // finding.
        const char* expected;
    };
    std::string level = kLevel;
    // Works on a copy, so each case starts from the clean level. Only the first match is replaced,
    // and `from` must occur in the text: otherwise find gives npos and replace throws
    // std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = level;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string tower = kTower;
    // Does for the tower text what `replaced` does for the level, with the same need for an exact
    // match.
    auto towerWith = [&](const std::string& from, const std::string& to) {
        std::string text = tower;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case breaks one thing, yet may bring several findings: a level row with index 3 lacks
    // both map3.xml and map4.jpg, so the same text serves two cases. In the balance table the
    // values go by level, so in "30 50" the 30 matches bolter1.xml and the 50 has no tower file
    // for level 2. Star limits must rise and stay within the lives, which is why 26 fails against
    // 25 and a second star equal to the first fails too.
    const Case cases[] = {
        {"a wave's first unit on a route of another layer", "ini/maps/map0.xml",
         replaced(R"(<unit name="gnatkite" routeindex="1"/><unit name="pebbling" routeindex="0"/>)",
                  R"(<unit name="pebbling" routeindex="1"/>)"),
         "first unit [pebbling] does not walk route position [1]"},
        {"a route index past the routes", "ini/maps/map0.xml",
         replaced(R"(count="3" healthrate="1" routeindex="0")", R"(count="3" healthrate="1" routeindex="2")"),
         "route position [2]"},
        {"a wave without healthrate", "ini/maps/map0.xml",
         replaced(R"(count="3" healthrate="1")", R"(count="3")"), "wave 0 does not write \"healthrate\""},
        {"a template wave without count", "ini/maps/map0.xml",
         replaced(R"(template="ini/maps/pack.xml" count="2")", R"(template="ini/maps/pack.xml")"),
         "uses a template without \"count\""},
        {"a template unit without healthrate", "ini/maps/pack.xml", R"(<pack><unit name="pebbling"/></pack>)",
         "unit [pebbling] does not write \"healthrate\""},
        {"a wave of a unit that does not exist", "ini/maps/map0.xml",
         replaced(R"(<wave name="pebbling")", R"(<wave name="pebling")"), "[pebling], which does not exist"},
        {"a place without active", "ini/maps/map0.xml", replaced(R"( active="yes")", ""),
         "does not write \"active\""},
        {"stars above the lives", "ini/maps/map0.xml", replaced(R"(star3="18")", R"(star3="26")"),
         "normal stars [1 10 26] are not rising up to the lives [25]"},
        {"stars not rising", "ini/maps/map0.xml", replaced(R"(star2="8")", R"(star2="1")"),
         "hard stars [1 1 14]"},
        {"a walking unit without its card in the field guide", "ini/layers/wiki_units.xml",
         R"(<node><items><item name="pebbling"/></items></node>)",
         "sets the unit [glimcart] walking, which has no card in the field guide"},
        {"a walking unit without its page", "ini/maps/map0.xml",
         replaced(R"(<unit name="glimcart" routeindex="1"/>)", R"(<unit name="pebbling" routeindex="1"/>)"),
         "sets the unit [pebbling] walking, which has no page in ini/unitinfo"},
        {"a level file that replaces its level", "ini/maps/map0_d.xml", "<map/>", "\"_d.xml\""},
        {"a tower whose level is not its name's", "ini/units/towers/bolter1.xml",
         towerWith(R"(level="1")", R"(level="2")"), "level [2] differs from its name"},
        {"a tower without a literal field", "ini/units/towers/bolter1.xml", towerWith(R"( maxlevel="3")", ""),
         "lacks [maxlevel]"},
        {"a tower on a template", "ini/units/towers/bolter1.xml",
         towerWith(R"(<unit name)", R"(<unit template="ini/units/templates/creep_base.xml" name)"),
         "uses a template"},
        {"a tower that never fires", "ini/units/towers/bolter1.xml",
         towerWith(R"(delay="0.2"/><state_charging duration="2.2"/>)", R"(delay="0"/>)"), "not above 0"},
        {"a non-positive maxlevel", "ini/units/towers/bolter1.xml",
         towerWith(R"(maxlevel="3")", R"(maxlevel="0")"), "maxlevel [0] is not positive"},
        {"a sector shooter with a bullet", "ini/units/towers/bolter1.xml",
         towerWith(
             R"(radius="165")",
             R"(radius="165" bullet="ini/units/towers/bolter1.xml" damagebysector="yes" sectorangle="45")"),
         "sectorangle [45], not 360"},
        {"a layer in the template", "ini/units/templates/creep_base.xml", R"(<unit unitlayer="earth"/>)",
         "a template sets [unitlayer]"},
        {"a unit without its radius", "ini/units/pebbling.xml",
         R"(<unit unittype="creep" unitlayer="earth"/>)", "lacks [radius]"},
        {"a node parameter written on the root", "ini/units/greathearth.xml",
         R"(<unit unittype="base" unitlayer="earth" radius="40" showmenu="no"/>)", "root carries [showmenu]"},
        {"a misspelt property", "ini/units/towers/bolter1.xml",
         towerWith(R"(radius="165")", R"(raduis="165")"), "root carries [raduis]"},
        {"a bullet's property on a tower", "ini/units/towers/bolter1.xml",
         towerWith(R"(radius="165")", R"(radius="165" trajectory="parabolic")"), "root carries [trajectory]"},
        {"a balance table that differs from the files", "ini/database.xml",
         "<database><bolter><damage>31</damage></bolter></database>",
         "damage of level 1 is [31], its file says [30]"},
        {"a balance table past the files", "ini/database.xml",
         "<database><bolter><damage>30 50</damage></bolter></database>", "no tower file for level 2"},
        {"an award below 0", "ini/chest.xml",
         R"(<chest><awards><coppers type="award" silver="-5" probability="1"/></awards></chest>)",
         "award [coppers] silver is below 0"},
        {"a chest award of no known kind", "ini/chest.xml",
         R"(<chest><awards><coppers type="silver" silver="5" probability="1"/></awards></chest>)",
         "award [coppers] has the type [silver]"},
        {"a level row without its level file", "ini/levels.xml", R"(<levels><level index="3"/></levels>)",
         "no level file ini/maps/map3.xml"},
        {"a level row without its background", "ini/levels.xml", R"(<levels><level index="3"/></levels>)",
         "no background images/maps/map4.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the clean text back over the files the previous case edited, so that its fault
        // does not hide or stand in for the one tested now.
        SetUp();
        write(c.file, c.text);
        auto findings = check();
        // Looks for the expected piece among all findings, so further findings from the same edit
        // do no harm.
        EXPECT_NE(joined(findings).find(c.expected), std::string::npos) << joined(findings);
    }
}

TEST_F(BattleData, ReadsLevelFilesMadeAtBuildTime) {
    // Parked beside src and built, where it belongs to neither tree, so the row in levels.xml has
    // no level file for the moment.
    fs::rename(root_ / "src/ini/maps/map0.xml", root_ / "tmp.xml");
    EXPECT_NE(joined(check()).find("no level file ini/maps/map0.xml"), std::string::npos);
    // A rename does not create folders, so the target folder has to exist first.
    fs::create_directories(root_ / "built/ini/maps");
    fs::rename(root_ / "tmp.xml", root_ / "built/ini/maps/map0.xml");
    // With nothing else changed, an empty result shows that the built copy alone satisfies the
    // level row.
    EXPECT_TRUE(check().empty()) << joined(check());
}

}  // namespace
