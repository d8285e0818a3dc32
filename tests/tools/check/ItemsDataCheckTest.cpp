// The checker's rules for the bonus items and the tutorials, on a small clean set and one break at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contentcheck/ContentChecker.h"
#include "tools/check/CheckFolder.h"

namespace fs = std::filesystem;
using namespace kav::check;

namespace {

// The order matters: the box items stand before the children here, and the first case below swaps
// them to get its finding. The item's name comes again as the name of a menu node among the
// children.
const char* const kBox = R"(<node><boxitems><item name="bonusitem_keg" consumable="yes"/></boxitems>
  <children><node type="menuitemcooldown" name="bonusitem_keg" callback="bonusitem_keg"/></children></node>)";
// When an item is selected, the shop has to set the property "activeitem"; an empty value is
// enough. The case below sets another property instead.
const char* const kShop = R"(<node><boxitems><item name="bonusitem_keg"/></boxitems>
  <events><l name="show_select"><setproperty target="." property="activeitem" value=""/></l></events></node>)";
// With maxlevel 2 the rows cost and cooldown hold two values each, one for each level. cost5
// passes with a single value, so it is not held to the number of levels.
const char* const kDatabase = R"(<database><bonusitem_keg><maxlevel>2</maxlevel><cost>40 200</cost>
  <cost5>180</cost5><cooldown>20 18</cooldown></bonusitem_keg></database>)";
// The list ties a tutorial's name to its file, and the events refer to it by that name. Both ends
// are checked: a name missing from the list and a listed file that does not exist.
const char* const kTutorials = R"(<t><list><t_a filename="ini/tutorial/t_a.xml"/></list>
  <events><run><level0_enter value="t_a"/></run><close><level_buildtower value="t_a"/></close></events></t>)";

// Runs the item checks with empty rules and no staged folder, so nothing here depends on the
// project's rules file or on a build.
class ItemsData : public checktest::CheckFolderTest {
protected:
    ItemsData() : CheckFolderTest("items_check") {}

    // Writes all the files that the cases below change. The case loop relies on this to start from
    // the clean set each time.
    void SetUp() override {
        write("ini/gamescene/skillsmenu.xml", kBox);
        write("ini/layers/itemshop.xml", kShop);
        write("ini/database.xml", kDatabase);
        write("ini/chest.xml",
              R"(<chest><awards><glimmers type="award" crystal="5" probability="30"/></awards></chest>)");
        write("ini/tutorial/tutorials.xml", kTutorials);
        write("ini/tutorial/t_a.xml", R"(<node parent="/gamelayer/interface"/>)");
        // The layer is removed through a named action: the event runs "leave", and only its
        // definition holds RemoveSelf. The checker has to follow the name, or this clean file
        // would be reported.
        write("ini/layers/window.xml",
              R"(<node><actions><action name="leave" value="Sequence[FadeOut[0.2],RemoveSelf[]]"/></actions>
          <events><l name="disappearance"><runaction action="leave"/></l></events></node>)");
        // A decoration is named by its element, so thornbush needs the file
        // animations/thornbush.xml, written next.
        write("ini/maps/map1.xml", R"(<map><decorations><thornbush x="1" y="2"/></decorations></map>)");
        write("ini/maps/animations/thornbush.xml", "<node/>");
        // The speaker's value, ch_elder, must be the name of a node in the same scene.
        write("ini/levelloadingscene.xml",
              R"(<node><paramcollection><character0 value="ch_elder"/></paramcollection>
          <children><node type="sprite" name="ch_elder"/></children></node>)");
    }
    // Paths are relative to the src folder, the only one the checker is given.
    void write(const std::string& path, const std::string& text) const {
        checktest::writeText(root_ / "src" / path, text);
    }
    // Gives the findings as text, empty when there are none, so that a failed comparison with ""
    // prints them.
    std::string check() const {
        return checktest::joined(ContentChecker({root_ / "src", {}}, ContentRules{}).checkItemsData());
    }
};

}  // namespace

TEST_F(ItemsData, CleanDataPasses) {
    EXPECT_EQ(check(), "");
}

TEST_F(ItemsData, FlagsEachBrokenRule) {
    struct Case {
        const char* file;
        std::string text;
        const char* expected;
    };
    // Each case replaces a whole file with a short one that breaks the rule looked for. In the
    // database the cooldown row has one value where maxlevel 2 asks for two, and bonusitem_storm
    // has no maxlevel at all. In the chest the single award has the weight 0, so there is nothing
    // to draw from.
    const Case cases[] = {
        {"ini/gamescene/skillsmenu.xml",
         R"(<node><children/><boxitems><item name="bonusitem_keg"/></boxitems></node>)",
         "\"boxitems\" stands after the children"},
        {"ini/layers/itemshop.xml",
         R"(<node><boxitems/><events><l name="show_select"><setproperty target="list" property="visible" value="yes"/></l></events></node>)",
         "its \"show_select\" does not set \"activeitem\""},
        {"ini/database.xml",
         R"(<database><bonusitem_keg><maxlevel>2</maxlevel><cooldown>20</cooldown></bonusitem_keg></database>)",
         "item [bonusitem_keg] row [cooldown] holds 1 values for maxlevel 2"},
        {"ini/database.xml", R"(<database><bonusitem_storm><cost>1 2</cost></bonusitem_storm></database>)",
         "item [bonusitem_storm] has no positive maxlevel"},
        {"ini/chest.xml",
         R"(<chest><awards><glimmers type="award" crystal="5" probability="0"/></awards></chest>)",
         "every award weighs 0"},
        {"ini/tutorial/tutorials.xml",
         R"(<t><list><t_a filename="ini/tutorial/t_a.xml"/></list><events><run><e value="t_b"/></run></events></t>)",
         "names tutorial [t_b], which the list lacks"},
        {"ini/tutorial/tutorials.xml", R"(<t><list><t_a filename="ini/tutorial/none.xml"/></list></t>)",
         "tutorial [t_a] has no file [ini/tutorial/none.xml]"},
        {"ini/tutorial/t_a.xml", R"(<node closebytap="yes"/>)",
         "shows through neither \"parent\" nor \"asblockinglayer\""},
        {"ini/layers/window.xml",
         R"(<node><events><l name="disappearance"><runaction action="FadeOut[0.2]" target="panel"/></l></events></node>)",
         "its \"disappearance\" never removes the layer"},
        {"ini/maps/map1.xml", R"(<map><decorations><fern x="1" y="2"/></decorations></map>)",
         "decoration [fern] has no file ini/maps/animations/fern.xml"},
        {"ini/levelloadingscene.xml",
         R"(<node><paramcollection><character0 value="ch_miller"/></paramcollection></node>)",
         "hint speaker [ch_miller] of [character0] is no node of the scene"},
    };
    for (const Case& c : cases) {
        // Restores the clean set fully: no case writes a file that SetUp does not write, so
        // exactly one file is broken at a time.
        SetUp();
        write(c.file, c.text);
        EXPECT_NE(check().find(c.expected), std::string::npos) << c.expected << "\n" << check();
    }
}
