/*
 * Checks a single gear: the kind derived from its name, its stored text form and its timed
 * operations. Starting an operation notes the clock's time, but progress is made only when
 * update() is called, which compares that time with the present. The clock is the fixture's "now",
 * so a test moves it by hand and then calls update(). When an upgrade ends, the inventory's
 * listeners are told and the save is written.
 */
#include "app/gear/GearItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/gear/GearFixture.h"

using namespace cocos2d;

namespace geartest {
namespace {

class GearItemTest : public GearTest {};

// Assigning a name does not change the kind; updateKind() has to follow. Names outside the five
// known ones, the empty one included, give 0.
TEST_F(GearItemTest, KindNumbersSortTheNames) {
    const std::pair<const char*, int> cases[] = {
        {"power", 1}, {"rate", 2}, {"radius", 3}, {"crit", 4}, {"critvalue", 5}, {"damage", 0}, {"", 0},
    };
    for (const auto& [name, kind] : cases) {
        GearItemPtr gear = make<GearItem>(1);
        gear->name = name;
        gear->updateKind();
        EXPECT_EQ(gear->kind, kind) << name;
    }
}

TEST_F(GearItemTest, TextFormRoundTrip) {
    GearItemPtr gear = make<GearItem>(7);
    // The fields are id, name, level, state, tower, remaining, total, start and spare, parted by
    // single spaces. The empty name leaves two spaces in a row, and "none" is written for no
    // tower.
    EXPECT_EQ(gear->toString(), "7  0 0 none 0 0 0 0") << "a new gear: no name, no tower";

    gear->name = "critvalue";
    gear->level = 3;
    gear->state = GearItem::Extracting;
    gear->towerName = "bolter";
    gear->remaining = 12;
    gear->total = 30;
    gear->start = 1000;
    gear->spare = 0.25f;
    ASSERT_EQ(gear->toString(), "7 critvalue 3 2 bolter 12 30 1000 0.25");

    // Begins with other values than the text holds, so that each match below shows a field was
    // really read.
    GearItemPtr read = make<GearItem>(0);
    read->fromString(gear->toString());
    EXPECT_EQ(read->id, 7);
    EXPECT_EQ(read->name, "critvalue");
    EXPECT_EQ(read->kind, 5) << "the kind follows the name read";
    EXPECT_EQ(read->level, 3u);
    EXPECT_EQ(read->state, GearItem::Extracting);
    EXPECT_EQ(read->getTowerName(), "bolter");
    EXPECT_EQ(read->remaining, 12);
    EXPECT_EQ(read->total, 30);
    EXPECT_EQ(read->start, 1000);
    EXPECT_FLOAT_EQ(read->spare, 0.25f);
    EXPECT_EQ(read->toString(), gear->toString());
}

// Reading repairs what it can instead of rejecting the gear. An idle gear always comes out with
// remaining 0, total 1 and start 0. For a running one, each bad time is replaced alone: remaining
// -9 with total 30 and start -5000 becomes 0, 30 and 0.
TEST_F(GearItemTest, ReadingRules) {
    struct Case {
        const char* text;
        int state;
        const char* tower;
        int64_t remaining, total, start;
        const char* why;
    } cases[] = {
        {"1 power 2 0 none 0 0 0 0", 0, "", 0, 1, 0, "an idle gear runs one one-second timer"},
        {"1 power 2 0 bolter 40 90 5000 0", 0, "bolter", 0, 1, 0, "also when attached, whatever was stored"},
        {"1 power 2 1 none 20 0 5000 0", 1, "", 20, 1, 5000, "a total of 0 becomes 1"},
        {"1 power 2 2 bolter 20 30 5000 0", 2, "bolter", 20, 30, 5000, "a running removal keeps its times"},
        // Out of their bounds, the stored times are refused: a running gear never ends with a total below 1.
        {"1 power 2 1 none 20 -5 5000 0", 1, "", 20, 1, 5000, "a total below 0 runs one second"},
        {"1 power 2 1 none 20 99999999999 5000 0", 1, "", 20, 1, 5000, "a total past the longest time"},
        {"1 power 2 1 none -9 30 -5000 0", 1, "", 0, 30, 0, "a remaining time and a start below 0"},
        {"1 power 2 7 bolter 20 30 5000 0", 0, "bolter", 0, 1, 0, "a state none of the three is idle"},
        {"1 power 2 1", 1, "", 0, 1, 0, "cut short: the rest as it was"},
        {"1 power 2 1 none 5 x", 1, "", 5, 1, 0, "cut at a field that is no number"},
    };
    for (const Case& c : cases) {
        // A new gear for each text, because fields missing from a text that is cut short keep the
        // values they had before.
        GearItemPtr gear = make<GearItem>(0);
        gear->fromString(c.text);
        EXPECT_EQ(gear->id, 1) << c.why;
        EXPECT_EQ(gear->level, 2u) << c.why;
        EXPECT_EQ(gear->state, c.state) << c.why;
        // The word "none" exists only in the text form; in memory no tower is an empty name.
        EXPECT_EQ(gear->towerName, c.tower) << c.why;
        EXPECT_EQ(gear->remaining, c.remaining) << c.why;
        EXPECT_EQ(gear->total, c.total) << c.why;
        EXPECT_EQ(gear->start, c.start) << c.why;
    }
}

// A level outside the tables becomes 0 instead of the nearest valid one: 4 is the fixture's top
// and stays, 4000 gives 0. A fraction is dropped, so 3.5 reads as 3. The rest of the gear is kept.
TEST_F(GearItemTest, AStoredLevelOutOfTheGearTablesIsRefused) {
    const std::pair<const char*, unsigned> cases[] = {
        {"1 power 4 0 none 0 0 0 0", 4u},
        {"1 power -1 0 none 0 0 0 0", 0u},  // read unsigned, it was four billion
        {"1 power 4000 0 none 0 0 0 0", 0u},
        {"1 power 3.5 0 none 0 0 0 0", 3u},
    };
    for (const auto& [text, level] : cases) {
        GearItemPtr gear = make<GearItem>(0);
        gear->fromString(text);
        EXPECT_EQ(gear->level, level) << text;
        EXPECT_EQ(gear->name, "power") << text;
    }
}

TEST_F(GearItemTest, UpgradeRunsOneSecondOnTheWallClockAndIsSavedWhenItEnds) {
    inventory()->addGear("rate", 2);
    GearItemPtr gear = inventory()->gears.front();
    std::vector<float> told;
    gear->timerListeners.add(5, [&](float remaining) { told.push_back(remaining); });
    int changes = 0;
    inventory()->changedListeners.add(5, [&] { ++changes; });

    gear->startUpgrade();
    EXPECT_EQ(gear->level, 3u) << "raised at once";
    EXPECT_EQ(gear->state, GearItem::Upgrading);
    EXPECT_EQ(gear->start, now);
    // No time has passed, so this only reports the one second still to go; the inventory's
    // listeners hear nothing until the end.
    gear->update();
    EXPECT_EQ(gear->remaining, 1);
    EXPECT_EQ(changes, 0);

    now += 1;
    gear->update();
    EXPECT_EQ(told, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(gear->state, GearItem::Idle);
    EXPECT_EQ(gear->total, 0) << "nothing runs";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(onDisk("InventoryGear_data"), gear->toString() + "}") << "saved when it ends";

    gear->update();
    EXPECT_EQ(told.size(), 2u) << "a gear at rest is not told";
    // The inventory outlives this test and the listener refers to a local counter, so leaving it
    // registered would let a later change write to a dead variable.
    inventory()->changedListeners.remove(5);
}

// Counting plainly from the start time, an hour back would give 1 + 3600 = 3601 seconds to go. The
// remaining time is held to the total of 1 instead, and the count goes on from the new clock time,
// so one further second ends the upgrade.
TEST_F(GearItemTest, ClockSetBackNeverStretchesAnOperation) {
    GearItemPtr gear = make<GearItem>(1);
    gear->name = "power";
    gear->level = 1;
    gear->state = GearItem::Upgrading;
    gear->total = gear->remaining = 1;
    gear->start = now;
    inventory()->gears.push_back(gear);

    now -= 3600;
    gear->update();
    EXPECT_LE(gear->remaining, gear->total) << "an hour back does not add an hour";
    EXPECT_EQ(gear->state, GearItem::Upgrading);
    now += 1;
    gear->update();
    EXPECT_EQ(gear->state, GearItem::Idle) << "ends one second after the clock went back";
}

// A clock reading of -1 means that no time is known. The update must then leave the gear alone,
// neither finishing the removal nor treating the reading as a clock set back.
TEST_F(GearItemTest, WithoutAClockNothingMoves) {
    GearItemPtr gear = make<GearItem>(1);
    gear->startExtract();
    // Taken after the start, which sets the remaining time.
    int64_t before = gear->remaining;
    now = -1;
    gear->update();
    EXPECT_EQ(gear->remaining, before);
    EXPECT_EQ(gear->state, GearItem::Extracting);
}

}  // namespace
}  // namespace geartest
