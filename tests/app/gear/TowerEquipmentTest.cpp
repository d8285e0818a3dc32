/*
 * Checks how gears fitted to a tower change its factors, and how fittings survive a save and a
 * load. A fitting is stored twice: in the tower's "attachedgears" list of ids and as the tower
 * name in the gear's own text. Only where both agree does the gear count; the damaged saves here
 * make them disagree in various ways. The tests write such a save, restart, read the factors and
 * the log, then save again to see what was kept.
 */
#include "app/gear/TowerEquipment.h"

#include <gtest/gtest.h>

#include <string>

#include "app/gear/GearFixture.h"

using namespace cocos2d;

namespace geartest {
namespace {

class TowerEquipmentTest : public GearTest {
protected:
    // The new gear is looked up through `lastId`, which is right only directly after the adding,
    // before another gear gets an id.
    GearItemPtr addGear(const std::string& name, unsigned int level) {
        inventory()->addGear(name, level);
        return inventory()->getGear(inventory()->lastId);
    }

    // The order of the fields matters: `factors()`, `kBase` and the expected values in the tests
    // fill them by position.
    struct Factors {
        float power, radius, rate, crit, critValue;
    };
    static Factors factors(const std::string& tower) {
        return {equipment()->getPowerModifier(tower), equipment()->getRadiusModifier(tower),
                equipment()->getRateModifier(tower), equipment()->getCritModifier(tower),
                equipment()->getCritValueModifier(tower)};
    }
    // The text in `why` tells the calls apart, since a failure is reported at the lines in this
    // helper and not at the caller's.
    static void expectFactors(const Factors& got, const Factors& want, const std::string& why) {
        EXPECT_FLOAT_EQ(got.power, want.power) << why;
        EXPECT_FLOAT_EQ(got.radius, want.radius) << why;
        EXPECT_FLOAT_EQ(got.rate, want.rate) << why;
        EXPECT_FLOAT_EQ(got.crit, want.crit) << why;
        EXPECT_FLOAT_EQ(got.critValue, want.critValue) << why;
    }

    // The bases of fixtures/gear/ini/gearparams.xml.
    static constexpr Factors kBase{1.0f, 1.1f, 1.2f, 0.0f, 1.5f};
};

// Without gears `getGears` gives null, not an empty list, so callers must check before they use
// it. The factors are still defined, also for a name that is no tower.
TEST_F(TowerEquipmentTest, WithoutGearTheFactorsAreTheBases) {
    expectFactors(factors("bolter"), kBase, "a tower without gears");
    expectFactors(factors("pebbling"), kBase, "a unit that is no tower");
    EXPECT_FALSE(logged("GearsBase")) << "no table is read without a gear";
    EXPECT_EQ(equipment()->getGears("bolter"), nullptr);
}

TEST_F(TowerEquipmentTest, TheFirstGearOfAKindCounts) {
    GearItemPtr power = addGear("power", 3);
    equipment()->attachGear("bolter", power);
    equipment()->attachGear("bolter", addGear("crit", 1));
    equipment()->attachGear("bolter", addGear("power", 1));

    expectFactors(factors("bolter"), {1.3f, 1.1f, 1.2f, 0.02f, 1.5f}, "power 3 and crit 1");
    expectFactors(factors("mortar"), kBase, "another tower");
    EXPECT_EQ(equipment()->getGearLevel("bolter", "power"), 3u) << "a later power gear does not count";
    EXPECT_TRUE(equipment()->hasGearKind("bolter", "crit"));
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "rate"));
    EXPECT_FALSE(equipment()->hasGearKind("mortar", "power"));

    EXPECT_EQ(power->getTowerName(), "bolter");
    EXPECT_EQ(onDisk("attachedgears" + std::string("bolter")), "1,2,3");
    // Only the beginning of the gear's text is looked for; the timer numbers after it do not
    // matter here.
    EXPECT_NE(onDisk("InventoryGear_data").find("1 power 3 0 bolter"), std::string::npos);

    restartGear();
    EXPECT_EQ(equipment()->getGearLevel("bolter", "power"), 3u) << "read back by gear id";
    EXPECT_EQ(equipment()->getGears("bolter")->size(), 3u);
    // Compares the pointers: tower and bag share one gear object, so a change of its state is seen
    // through both.
    EXPECT_EQ(equipment()->getGears("bolter")->front(), inventory()->getGear(1));
}

// Taking off has two phases. From `startExtract` until the timer ends, the gear still boosts, so
// rate stays at 1.4. When the clock passes the end, the tower's list, the gear's tower name and
// its state change in the same step, and rate falls back to the base 1.2.
TEST_F(TowerEquipmentTest, TakingAGearOffItsTower) {
    GearItemPtr rate = addGear("rate", 2);
    equipment()->attachGear("mortar", addGear("power", 1));
    equipment()->attachGear("mortar", rate);
    int changes = 0;
    inventory()->changedListeners.add(5, [&] { ++changes; });

    rate->startExtract();
    // `now` has not moved, so this step must change nothing: the remaining time is still 1.
    inventory()->update(1.0f);
    EXPECT_EQ(rate->remaining, 1);
    EXPECT_TRUE(equipment()->hasGearKind("mortar", "rate")) << "on the tower while it is taken off";
    EXPECT_FLOAT_EQ(equipment()->getRateModifier("mortar"), 1.4f);

    now += 1;
    inventory()->update(1.0f);
    inventory()->changedListeners.remove(5);
    EXPECT_FALSE(equipment()->hasGearKind("mortar", "rate"));
    EXPECT_FLOAT_EQ(equipment()->getRateModifier("mortar"), 1.2f);
    EXPECT_EQ(rate->getTowerName(), "");
    EXPECT_EQ(rate->state, GearItem::Idle);
    EXPECT_FALSE(rate->timerListeners.has(0)) << "the equipment no longer listens";
    // A lower bound, because the end of the timer and the equipment's reaction to it each announce
    // a change.
    EXPECT_GE(changes, 2) << "told by the equipment and by the end of the timer";
    EXPECT_EQ(onDisk("attachedgears" + std::string("mortar")), "2");
    EXPECT_NE(onDisk("InventoryGear_data").find("1 rate 2 0 none"), std::string::npos);
}

// The saved take-off started at 1000 and is long over when the clock reads 2,000,000,000. The gear
// must first be tied to its tower for the ended timer to take it off, and all of that happens
// within the restart. The start 1000 stays in the saved text, while the tower becomes "none" and
// the state 0.
TEST_F(TowerEquipmentTest, TakeOffThatEndedWhileTheProgramWasClosed) {
    store()->set("attachedgears" + std::string("bolter"), "3,8");
    store()->set("InventoryGear_data", gearText(3, "power", 2, 2, "bolter", 1, 1, 1000));
    store()->set<int>("InventoryGear_lastid", 3);
    store()->save();
    now = 2'000'000'000;
    restartGear();

    GearItemPtr gear = inventory()->getGear(3);
    // Fatal, since the lines below follow the pointer.
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->getTowerName(), "") << "taken off at the first step after loading";
    EXPECT_EQ(gear->state, GearItem::Idle);
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "power"));
    EXPECT_EQ(onDisk("attachedgears" + std::string("bolter")), "") << "and the unknown id 8 dropped";
    EXPECT_EQ(onDisk("InventoryGear_data"), "3 power 2 0 none 0 0 1000 0}");
    EXPECT_EQ(inventory()->getUsedSlots(), 1);
}

// A damaged save whose lists name gears that are not on that tower: a gear counts only on the tower it
// names itself and only once, the rest is dropped with a log line and leaves no boost behind a sale.
TEST_F(TowerEquipmentTest, AttachmentsCountOnlyOnTheTowerTheGearNames) {
    // One row holds the two lists as saved, the power factor each tower should get, and the lists
    // expected after the next save.
    struct Case {
        const char* what;
        const char* bolterList;
        const char* mortarList;
        float bolterPower, mortarPower;
        const char* bolterKept;
        const char* mortarKept;
    };
    // Gear 1: power 3 on the bolter; gear 2: power 2 in the bag.
    const Case cases[] = {
        {"as the game writes it", "1", "", 1.3f, 1.0f, "1", ""},
        {"one gear on two towers", "1", "1", 1.3f, 1.0f, "1", ""},
        {"a free gear in a list", "1", "2", 1.3f, 1.0f, "1", ""},
        {"a gear named twice", "2,1,1", "", 1.3f, 1.0f, "1", ""},
        {"ids that are no gears", "0,-4,x,99999999999", "", 1.0f, 1.0f, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from an empty store, so no list or gear of the previous row is left in
        // it.
        store()->clear();
        store()->set("InventoryGear_data",
                     gearText(1, "power", 3, 0, "bolter", 0, 0, 0) + gearText(2, "power", 2, 0, "", 0, 0, 0));
        store()->set<int>("InventoryGear_lastid", 2);
        store()->set("attachedgears" + std::string("bolter"), c.bolterList);
        store()->set("attachedgears" + std::string("mortar"), c.mortarList);
        store()->save();
        // Emptied before the restart, because the dropped ids are logged while it loads.
        logLines.clear();
        restartGear();
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("bolter"), c.bolterPower);
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("mortar"), c.mortarPower);
        // A log line is demanded only if a list is changed by the load. For "2,1,1" the free gear
        // 2 and the second 1 are dropped, which leaves "1".
        if (std::string(c.bolterList) != c.bolterKept || std::string(c.mortarList) != c.mortarKept) {
            EXPECT_TRUE(logged("attachedgears")) << "the dropped ones are told";
        }

        // Selling the free gear takes nothing from any tower.
        inventory()->removeGear(inventory()->getGear(2));
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("mortar"), 1.0f);
        // Two steps: `saveAll` puts the lists into the store, and `save` writes the store to disk.
        equipment()->saveAll();
        store()->save();
        EXPECT_EQ(onDisk("attachedgears" + std::string("bolter")), c.bolterKept);
        EXPECT_EQ(onDisk("attachedgears" + std::string("mortar")), c.mortarKept);
    }
}

// An id is read whole and in its bound: "x" or an empty item once named gear 0, and an id past the int
// range the gear its wrap gives.
TEST_F(TowerEquipmentTest, AnIdThatIsNoNumberOrPastItsBoundNamesNoGear) {
    struct Case {
        const char* list;
        const char* told;
    };
    const Case cases[] = {
        {"x", "[x]"},
        {",", "[]"},
        {"1x", "[1x]"},
        {"4294967297", "[4294967297]"},
        {"-4294967295", "[-4294967295]"},
        {"-1", "[-1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        store()->clear();
        // Gears 0 and 1 both exist and both name the bolter, so any id misread as 0 or 1 would
        // show up as a factor of 1.3 instead of 1.0.
        store()->set("InventoryGear_data", gearText(0, "power", 3, 0, "bolter", 0, 0, 0) +
                                               gearText(1, "power", 3, 0, "bolter", 0, 0, 0));
        store()->set<int>("InventoryGear_lastid", 1);
        store()->set("attachedgears" + std::string("bolter"), c.list);
        store()->save();
        logLines.clear();
        restartGear();
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("bolter"), 1.0f);
        EXPECT_TRUE(logged(c.told)) << "the id is told";
        equipment()->saveAll();
        store()->save();
        EXPECT_EQ(onDisk("attachedgears" + std::string("bolter")), "");
    }
}

// A gear that names a tower whose list does not hold it boosts nothing; left so it could be neither sold
// nor fitted. At load it goes back to the bag, told with the gear and the tower.
TEST_F(TowerEquipmentTest, AGearNoListHoldsIsFreedIntoTheBag) {
    // The tower and state are what the gear says of itself; the two lists are what the towers say.
    // In no row do they agree.
    struct Case {
        const char* what;
        const char* tower;
        int state;
        const char* bolterList;
        const char* mortarList;
    };
    const Case cases[] = {
        {"its tower's list is empty", "bolter", 0, "", ""},
        {"another tower's list holds it", "bolter", 0, "", "1"},
        {"a tower that is no tower", "castle", 0, "", ""},
        {"taken off while no list held it", "bolter", GearItem::Extracting, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the damaged save from scratch and loads it. It is called twice per row, because
        // fitting the gear in the first half changes the state the second half needs.
        auto load = [&] {
            store()->clear();
            store()->set("InventoryGear_data", gearText(1, "power", 3, c.state, c.tower, 50, 100, now));
            store()->set<int>("InventoryGear_lastid", 1);
            store()->set("attachedgears" + std::string("bolter"), c.bolterList);
            store()->set("attachedgears" + std::string("mortar"), c.mortarList);
            store()->save();
            logLines.clear();
            restartGear();
            return inventory()->getGear(1);
        };
        GearItemPtr gear = load();
        ASSERT_TRUE(gear);
        EXPECT_FALSE(gear->isOnTower());
        // This holds for the Extracting row too: the unfinished take-off is dropped, not waited
        // for.
        EXPECT_EQ(gear->state, GearItem::Idle);
        EXPECT_TRUE(logged(std::string("gear [1]"))) << "the gear is named";
        EXPECT_TRUE(logged(std::string("[") + c.tower + "]")) << "and the tower";
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("bolter"), 1.0f);
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("mortar"), 1.0f);
        // Fittable, and then it boosts the tower it is fitted to.
        equipment()->attachGear("mortar", gear);
        EXPECT_FLOAT_EQ(equipment()->getPowerModifier("mortar"), 1.3f);

        // Sellable; and the mended gear goes with the next save, found free at the next start.
        gear = load();
        ASSERT_TRUE(gear);
        // The load mends the gear in the store's memory; this save takes the mended text to disk.
        // The restart after it must then log nothing about gear 1.
        store()->save();
        logLines.clear();
        restartGear();
        ASSERT_TRUE(inventory()->getGear(1));
        EXPECT_FALSE(inventory()->getGear(1)->isOnTower());
        EXPECT_FALSE(logged("gear [1]"));
        inventory()->removeGear(inventory()->getGear(1));
        EXPECT_EQ(inventory()->getGear(1), nullptr);
    }
}

}  // namespace
}  // namespace geartest
