/*
 * Runs the gear bag against a controlled clock and the real save text: loading, stacking,
 * upgrading, removing and stepping of gears. Test data goes into the store as text, a restart
 * loads it, and the tests then look both at the gears in memory and at what reached the disk.
 * Timers follow the fixture's `now`, so a test moves `now` first and calls `update` afterwards.
 * Changes are announced through `changedListeners`, whose callbacks may themselves change the bag.
 */
#include "app/gear/InventoryGear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gear/GearFixture.h"

using namespace cocos2d;

namespace geartest {
namespace {

class InventoryGearTest : public GearTest {
protected:
    // A start with these gears in the save.
    void startWith(const std::string& data, int lastId) {
        // Both keys are set and saved before the restart, so the restarted bag finds the gears
        // together with their last id.
        store()->set("InventoryGear_data", data);
        store()->set<int>("InventoryGear_lastid", lastId);
        store()->save();
        restartGear();
    }

    // Ids in list order, so one comparison checks which gears are left and how they are sorted.
    std::vector<int> ids() const {
        std::vector<int> result;
        for (const GearItemPtr& gear : inventory()->gears)
            result.push_back(gear->id);
        return result;
    }
};

// Traces one timer: loading at time T gives total 1, start T and remaining 1. At T + 1 the step
// ends it, total goes back to 0, and the saved text still carries the start T, which is `now - 1`
// by then.
TEST_F(InventoryGearTest, LoadingStartsEveryIdleGearsTimerAndTheNextStepEndsAndSavesIt) {
    startWith(gearText(4, "radius", 2, 0, "none", 0, 0, 0), 4);
    // Fatal on purpose: `front()` on an empty list would be undefined behaviour.
    ASSERT_EQ(inventory()->gears.size(), 1u);
    GearItemPtr gear = inventory()->gears.front();
    EXPECT_EQ(gear->total, 1) << "a stored total of 0 becomes 1";
    EXPECT_EQ(gear->start, now) << "the step of the loading started it";
    EXPECT_EQ(gear->remaining, 1);
    EXPECT_EQ(inventory()->capacity, 100) << "no stored capacity: the base one";

    now += 1;
    // The end comes from the moved clock, not from the 1.0f passed in; a step with `now` unmoved
    // leaves the remaining time as it is.
    inventory()->update(1.0f);
    EXPECT_EQ(gear->total, 0);
    EXPECT_EQ(onDisk("InventoryGear_data"), "4 radius 2 0 none 0 0 " + std::to_string(now - 1) + " 0}");
    EXPECT_EQ(onDisk("InventoryGear_lastid"), "4");
    EXPECT_EQ(onDisk("InventoryGear_capacity"), "100");
}

TEST_F(InventoryGearTest, StoredCapacityStaysBetweenTheBaseAndTheMost) {
    const int most = 1000;  // the bag's most slots
    // Pairs of stored and loaded capacity. 40 is raised to 100, 120 is kept, and 1001 is cut to
    // 1000. Only the values above the most are logged; raising 40 is silent.
    for (auto [stored, loaded] :
         {std::pair{40, 100}, std::pair{100, 100}, std::pair{120, 120}, std::pair{most, most},
          std::pair{most + 1, most}, std::pair{2000000000, most}}) {
        // Cleared for each pair, or a line logged for an earlier pair could satisfy the check of a
        // later one.
        logLines.clear();
        store()->set<int>("InventoryGear_capacity", stored);
        loadGear();
        EXPECT_EQ(inventory()->capacity, loaded) << stored;
        // A hand-edited save is said so; the slots the content allows are kept.
        EXPECT_EQ(logged("InventoryGear: capacity [" + std::to_string(stored) + "] is over"), stored > most)
            << stored;
    }
}

// Ids follow the order of adding: 1 is rate 1, 2 and 4 are power 3, and 3, 5 and 6 are power 2.
// Upgrading 3 uses up 5 and makes 3 a power 3 in the Upgrading state. The sorted list is then 2,
// 4, 3, 6, 1, and the stacks are {2, 4}, {3} and {6}, since kind, level and state must all match
// within a stack.
TEST_F(InventoryGearTest, StacksAndUsedSlots) {
    // Added out of order: the list is sorted by kind, then level downwards, then state.
    inventory()->addGear("rate", 1);
    inventory()->addGear("power", 3);
    inventory()->addGear("power", 2);
    inventory()->addGear("power", 3);
    inventory()->addGear("power", 2);
    inventory()->addGear("power", 2);
    GearItemPtr rate = inventory()->getGear(1);
    equipment()->attachGear("bolter", rate);
    // A power 2 upgrades with its twin into a third power 3, which takes a stack of its own.
    inventory()->upgradeGear(inventory()->getGear(3));
    EXPECT_EQ(ids(), (std::vector<int>{2, 4, 3, 6, 1}));

    InventoryGear::Stacks stacks;
    inventory()->getStacks(stacks);
    // Fatal, because the lines below index up to `stacks[2]`.
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0].size(), 2u);
    EXPECT_EQ(stacks[1].size(), 1u);
    EXPECT_EQ(stacks[1][0]->state, GearItem::Upgrading);
    EXPECT_EQ(stacks[2].size(), 1u);
    EXPECT_EQ(stacks[2][0]->id, 6) << "the level-2 gear left over";
    EXPECT_EQ(inventory()->getUsedSlots(), 3) << "the attached gear is in no stack";

    // Three stacks plus the gear being taken off make four slots. The gear needs its place in the
    // bag before it arrives there, although it is not yet shown in a stack.
    rate->startExtract();
    EXPECT_EQ(inventory()->getUsedSlots(), 4) << "a gear being taken off takes a slot of its own";
    // The same vector is passed again and still ends with three stacks, not six: with gears in the
    // bag the old content is replaced.
    inventory()->getStacks(stacks);
    EXPECT_EQ(stacks.size(), 3u) << "but no stack";

    // The level must match exactly: the power 3 and power 2 gears in the bag do not answer for
    // power 1.
    EXPECT_TRUE(inventory()->hasGear("power", 3));
    EXPECT_FALSE(inventory()->hasGear("rate", 1)) << "on a tower";
    EXPECT_FALSE(inventory()->hasGear("power", 1));
}

// An empty bag leaves the output vector untouched, so a caller that reuses its vector keeps the
// old stacks unless it clears them itself. The two empty stacks put in here are still there
// afterwards.
TEST_F(InventoryGearTest, EmptyInventoryLeavesTheStacksAsTheyWere) {
    InventoryGear::Stacks stacks(2);
    inventory()->getStacks(stacks);
    EXPECT_EQ(stacks.size(), 2u);
    EXPECT_EQ(inventory()->getUsedSlots(), 0);
}

// A twin has the same kind and the same level. Gear 1 finds none when alone, none beside the power
// 3 with id 2, and then takes gear 3. The level rises when the upgrade starts, not when its timer
// ends.
TEST_F(InventoryGearTest, UpgradeTakesAnIdleTwin) {
    inventory()->addGear("power", 2);
    GearItemPtr gear = inventory()->getGear(1);
    inventory()->upgradeGear(gear);
    EXPECT_EQ(gear->level, 2u) << "without a twin nothing happens";
    EXPECT_EQ(gear->state, GearItem::Idle);

    inventory()->addGear("power", 3);
    inventory()->upgradeGear(gear);
    EXPECT_EQ(gear->level, 2u) << "another level is no twin";

    inventory()->addGear("power", 2);
    int changes = 0;
    // The 5 is the key under which this listener is removed again.
    inventory()->changedListeners.add(5, [&] { ++changes; });
    inventory()->upgradeGear(gear);
    // The callback holds a reference to the local `changes`, so it must be gone before the test
    // body ends.
    inventory()->changedListeners.remove(5);
    EXPECT_EQ(gear->level, 3u);
    EXPECT_EQ(gear->state, GearItem::Upgrading);
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}))
        << "the twin went; the upgrading gear sorts after the idle one";
    // The twin's removal and the start of the upgrade are announced together, as one change.
    EXPECT_EQ(changes, 1);
    // The upgrade is on disk without a `save` here, each gear's text closed by "}" in list order.
    EXPECT_EQ(onDisk("InventoryGear_data"),
              inventory()->gears[0]->toString() + "}" + inventory()->gears[1]->toString() + "}");
}

// Removal matches by id, so a separate object with id 1 removes the stored gear 1. A gear on a
// tower is refused, yet listeners are still called, so a listener cannot take a call as proof that
// a gear went.
TEST_F(InventoryGearTest, RemovingGears) {
    inventory()->addGear("power", 1);
    inventory()->addGear("rate", 1);
    equipment()->attachGear("bolter", inventory()->getGear(2));
    int changes = 0;
    inventory()->changedListeners.add(5, [&] { ++changes; });

    inventory()->removeGear(inventory()->getGear(2));
    EXPECT_EQ(ids(), (std::vector<int>{1, 2})) << "a gear on a tower stays";
    EXPECT_EQ(changes, 1) << "listeners are told all the same";
    inventory()->removeGear(make<GearItem>(1));
    EXPECT_EQ(ids(), (std::vector<int>{2})) << "found by id";
    EXPECT_EQ(changes, 2);
    // An unknown id gives a null pointer; callers have to check it.
    EXPECT_FALSE(inventory()->getGear(1));
    inventory()->changedListeners.remove(5);
}

// Gear 5 is sold, leaving 3 as the largest id in the save. Counting from the gears alone would
// give 4; the stored last id 5 gives 6, so a sold gear's id is not used again.
TEST_F(InventoryGearTest, NewIdsFollowTheStoredLastId) {
    startWith(gearText(3, "power", 1, 0, "none", 0, 1, 0) + gearText(5, "rate", 1, 0, "none", 0, 1, 0), 5);
    inventory()->removeGear(inventory()->getGear(5));
    restartGear();
    inventory()->addGear("crit", 1);
    EXPECT_EQ(ids(), (std::vector<int>{3, 6})) << "one more than the stored last id, after a removal";
    EXPECT_EQ(onDisk("InventoryGear_lastid"), "6");
}

// The stored last id is 2 while gears 4 and 9 exist. Left at 2, the ids handed out would be 3 and
// then 4, which is taken. Raised to 9 at load, the next id is 10, and the bolter's list "9" still
// means the rate gear.
TEST_F(InventoryGearTest, LastIdIsRaisedToTheLargestIdLoaded) {
    // A save whose last id fell behind its gears, and a tower that names one of them.
    store()->set("attachedgears" + std::string("bolter"), "9");
    startWith(gearText(4, "power", 1, 0, "none", 0, 1, 0) + gearText(9, "rate", 1, 0, "bolter", 0, 1, 0), 2);
    inventory()->addGear("crit", 1);
    EXPECT_EQ(inventory()->getGear(10)->name, "crit");
    EXPECT_EQ(inventory()->getGear(9)->name, "rate") << "no id is handed out twice";
    EXPECT_EQ(equipment()->getGearLevel("bolter", "rate"), 1u);
    EXPECT_EQ(equipment()->getGearLevel("bolter", "crit"), 0u);
}

// The first timer to end calls the listener, which removes gear 3; that removal calls the listener
// again from inside itself. The end of the second gear is the third call. The step therefore has
// to cope with its list being sorted and shortened while it runs.
TEST_F(InventoryGearTest, ListenerThatRemovesGearsDuringAStep) {
    for (const char* name : {"power", "rate", "radius"})
        inventory()->addGear(name, 1);
    for (const GearItemPtr& gear : inventory()->gears)
        gear->startUpgrade();
    // Held here so that the gear can still be examined after the bag has dropped it.
    GearItemPtr last = inventory()->getGear(3);
    int told = 0;
    inventory()->changedListeners.add(5, [&] {
        ++told;
        // The inventory screen rebuilds its stacks (which sorts) and the player sells the radius gear.
        InventoryGear::Stacks stacks;
        inventory()->getStacks(stacks);
        // The null check also ends the recursion: in the nested call gear 3 is already gone.
        if (GearItemPtr radius = inventory()->getGear(3)) inventory()->removeGear(radius);
    });
    now += 1;
    inventory()->update(1.0f);
    inventory()->changedListeners.remove(5);

    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(inventory()->getGear(1)->state, GearItem::Idle);
    EXPECT_EQ(inventory()->getGear(2)->state, GearItem::Idle);
    EXPECT_EQ(last->state, GearItem::Upgrading) << "removed before its turn: not stepped";
    EXPECT_EQ(told, 3) << "two ends and one removal";
    EXPECT_EQ(onDisk("InventoryGear_data"),
              inventory()->gears[0]->toString() + "}" + inventory()->gears[1]->toString() + "}");
}

// Runs the same five timers twice, once by updating each gear directly and once through the bag's
// step. The results must be the same file and the same number of notices, with five saves against
// one.
TEST_F(InventoryGearTest, TimersEndedInOneStepAreSavedOnce) {
    std::string data;
    for (int id = 1; id <= 5; ++id)
        data += gearText(id, id % 2 ? "power" : "rate", static_cast<unsigned int>(id), 0, "none", 0, 0, 0);
    startWith(data, 5);
    const int64_t loaded = now;
    int told = 0;
    inventory()->changedListeners.add(5, [&] { ++told; });

    // As the gears would do on their own: every end writes the whole save.
    countSaves();
    now = loaded + 1;
    // Loops over a copy, so a change to the bag's list during an update cannot upset the
    // iteration.
    for (const GearItemPtr& gear : std::vector<GearItemPtr>(inventory()->gears))
        gear->update();
    EXPECT_EQ(saves, 5);
    EXPECT_EQ(told, 5);
    const std::string eachSaved = onDisk("InventoryGear_data");

    // The clock goes back so that the restarted timers get the same start as in the first run;
    // otherwise the two files would differ in that number. The gears were saved with total 0,
    // which makes the loading start them again.
    now = loaded;
    restartGear();
    // Counting begins anew after the restart, so its own saves are not included. The listener
    // added earlier stays registered across the restart, so only its counter needs clearing.
    countSaves();
    told = 0;
    now = loaded + 1;
    inventory()->update(1.0f);
    EXPECT_EQ(saves, 1) << "one save at the end of the step";
    EXPECT_EQ(told, 5) << "listeners are still told per gear";
    EXPECT_EQ(onDisk("InventoryGear_data"), eachSaved) << "the same file after the step";

    inventory()->update(1.0f);
    EXPECT_EQ(saves, 1) << "a step that ends nothing writes nothing";
    inventory()->changedListeners.remove(5);
}

}  // namespace
}  // namespace geartest
