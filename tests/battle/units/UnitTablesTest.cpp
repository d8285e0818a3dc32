// The balance tables' values over a unit's description: a value out of its bound is told with the table's
// key and the value, and the unit keeps what its description gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/UnitStage.h"
#include "battle/units/Unit.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Macroses.h"

using namespace cocos2d;
using battletest::UnitStage;

namespace {

// Puts a folder of its own ahead of the other search paths, so that an ini/database.xml written
// there hides the fixtures' one. Each call of tables rewrites that file and has the DataBase read
// it again; units created afterwards take their values from it.
class UnitTables : public UnitStage {
protected:
    void SetUp() override {
        UnitStage::SetUp();
        _folder = std::filesystem::path(::testing::TempDir()) / "unit_tables";
        std::filesystem::create_directories(_folder / "ini");
        FileUtils* files = FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // The paths are searched in order and the first match wins, so the folder has to stand in
        // front.
        paths.insert(paths.begin(), _folder.string() + "/");
        files->setSearchPaths(paths);
    }
    void TearDown() override {
        // The fixtures' tables again for the tests after.
        std::filesystem::remove_all(_folder);
        // Found paths are cached. Without the purge the reload could still be sent to the file
        // just removed, instead of going on to the next search path.
        FileUtils::getInstance()->purgeCachedEntries();
        DataBase::getInstance()->onCreate();
        UnitStage::TearDown();
    }

    // The balance tables read anew from `sections`.
    void tables(const std::string& sections) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the
        // reload below finds a complete file.
        std::ofstream(_folder / "ini/database.xml") << "<database>" << sections << "</database>";
        FileUtils::getInstance()->purgeCachedEntries();
        DataBase::getInstance()->onCreate();
    }

private:
    std::filesystem::path _folder;
};

}  // namespace

TEST_F(UnitTables, ValuesOutOfTheirBoundKeepTheDescription) {
    // The grub's description: health 5, velocity 12, lifecost 2, no armour, electroResist 1. The gunner
    // at level 1 (row 0): delay 0.9, a volley of 1, charging 1.5, radius 50, damage 1.
    struct Case {
        const char* what;
        std::string sections;
        // Picks both the description and the kind of section: a gunner for true, a grub for false.
        bool tower;
        std::function<void(const Unit&)> check;
        // Part of a line the log must hold; null means that nothing may be refused.
        const char* told;
    };
    // The element named after the unit holds its row, here 0, and the other one is the column with
    // the value for that row.
    auto creep = [](const std::string& key, const std::string& value) {
        return "<creeps><grub>0</grub><" + key + ">" + value + "</" + key + "></creeps>";
    };
    // No row element here: a tower's section bears its own name and the row follows from its
    // level.
    auto gunner = [](const std::string& key, const std::string& value) {
        return "<gunner><" + key + ">" + value + "</" + key + "></gunner>";
    };
    // A value passes two checks, one as the table loads and one as the unit takes it, which is why
    // a velocity of 0 appears twice with different lines. Text that is no finite number becomes
    // the row's default, and that default is checked in turn: a charging of inf ends as 0, not the
    // described 1.5, while a velocity must be positive, so abc leaves the described 12. A decimal
    // comma is read as a point: -0,3 is told as -0.3.
    const std::vector<Case> cases = {
        {"a velocity in bound", creep("velocity", "28"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 28); }, nullptr},
        {"a velocity of NaN never arrives", creep("velocity", "nan"), false,
         [](const Unit& u) {
             EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 12);
             EXPECT_FLOAT_EQ(u.getMover().getBaseVelocity(), 12);
         },
         "[nan]"},
        {"a negative velocity leaves for ever", creep("velocity", "-28"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 12); }, "[-28]"},
        {"a velocity of 0 never arrives", creep("velocity", "0"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 12); },
         "velocity: positive number [0]"},
        // the table's own row refuses it as the unit's does, told as the table loads
        {"a velocity of 0 is told by the table", creep("velocity", "0"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 12); },
         "ini/database.xml creeps/velocity: positive number [0]"},
        // The unit's line shows the value as the table writes it, not the float it keeps.
        {"a velocity that is no number", creep("velocity", "abc"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 12); },
         "creep velocity: positive number [abc]"},
        {"a negative shot delay of a fraction", gunner("fightdelay", "-0,3"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getShotDelay(), 0.9f); }, "tower fightdelay: number [-0.3]"},
        {"a health of 0 dies unhit", creep("health", "0"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMaxHealth(), 5); }, "creep health: positive number [0]"},
        {"a health of NaN nothing kills", creep("health", "nan"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getHealth(), 5); }, "[nan]"},
        {"a negative armour heals", creep("armor", "-25"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().armor, 0); }, "creep armor: number [-25]"},
        {"a resist of 0 divides by nothing", creep("electroResist", "0"), false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().electroResist, 1); }, "electroResist: rate [0]"},
        {"a negative life cost gives lives", creep("lifecost", "-3"), false,
         [](const Unit& u) { EXPECT_EQ(u.getLifeCost(), 2); }, "creep lifecost: whole count [-3]"},
        {"a row past every table", "<creeps><grub>1e9</grub><health>60</health></creeps>", false,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getHealth(), 5); }, "creep row: whole count [1e9]"},
        {"a negative shot delay", gunner("fightdelay", "-1"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getShotDelay(), 0.9f); },
         "ini/database.xml gunner/fightdelay row 0 tower fightdelay: number [-1]"},
        {"a negative volley", gunner("charge_volume", "-2"), true,
         [](const Unit& u) { EXPECT_EQ(u.getChargeVolume(), 1); }, "tower charge_volume: whole count [-2]"},
        // A text that is no finite number is told as the table loads and read as its row's default.
        {"an endless charging", gunner("charging", "inf"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getChargingDuration(), 0); }, "[inf]"},
        {"a radius of NaN", gunner("radius", "nan"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getRadius(), 0); }, "[nan]"},
        {"a negative damage heals", gunner("damage", "-10"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().damage, 1); }, "tower damage: number [-10]"},
        {"a slow of 0 stops a creep for good", gunner("velocityRate", "0"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().velocityRate, 1); },
         "tower velocityRate: rate [0]"},
        {"a damage in bound", gunner("damage", "40"), true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().damage, 40); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the tables are read, not after, because some of the expected lines are
        // written during that read.
        log.lines.clear();
        // Has to come before the unit is created, since the unit takes the table's values as it is
        // built.
        tables(c.sections);
        IntrusivePtr<Unit> unit = c.tower ? create<Unit>("gunner1.xml", nullptr) : create<Unit>("grub.xml");
        // Ends the whole test on a null unit, as the check below dereferences it.
        ASSERT_TRUE(unit);
        c.check(*unit);
        if (c.told)
            EXPECT_TRUE(log.contains(c.told)) << c.told;
        else
            EXPECT_FALSE(log.contains("refused")) << "nothing refused";
    }
}
