#include "campaign/quests/EveryDayAward.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "QuestScreenFixture.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

namespace questtest {
namespace {

class EveryDayAwardTest : public QuestScreenTest {
protected:
    int64_t today() const { return now / 86400; }

    // The last award `days` days ago (0: never), with that stored number.
    void lastAward(int days, const std::string& number) {
        if (days > 0) store()->set(EveryDayAward::kDayKey, std::to_string(today() - days));
        if (days < 0) store()->set(EveryDayAward::kDayKey, std::to_string(today() + 3));
        store()->set(EveryDayAward::kNumberKey, number);
    }
};

TEST_F(EveryDayAwardTest, TheDayDecidesTheAward) {
    struct Case {
        const char* what;
        int daysAgo;  // 0: never, -1: the clock was set back
        const char* stored;
        unsigned number;  // 0: none today
    };
    const Case cases[] = {
        {"first start", 0, "", 1},     {"yesterday 5", 1, "5", 6}, {"yesterday 6", 1, "6", 1},
        {"three days ago", 3, "4", 1}, {"today", -2, "3", 0},      {"clock set back", -1, "3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wipeSave();
        if (c.daysAgo == -2)
            store()->set(EveryDayAward::kDayKey, std::to_string(today()));
        else
            lastAward(c.daysAgo, c.stored);
        store()->set(EveryDayAward::kNumberKey, c.stored);
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        EXPECT_EQ(award ? award->getNumber() : 0u, c.number);
    }
    for (const char* stored : {"abc", "-1", "99999999999"}) {
        SCOPED_TRACE(stored);
        lastAward(1, stored);
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        ASSERT_TRUE(award);
        EXPECT_GE(award->getNumber(), 1u);
        EXPECT_LE(award->getNumber(), 6u);
    }
}

// A stored day the clock never reaches, or one with more than digits in it, is no day: the award comes as
// after a missing day (the run goes on) rather than being held back until then.
TEST_F(EveryDayAwardTest, AStoredDayOutOfItsFormReadsAsNone) {
    const std::string yesterday = std::to_string(today() - 1);
    for (const std::string& day : {std::string("99999999"), yesterday + "abc", std::string("nan")}) {
        SCOPED_TRACE(day);
        wipeSave();
        store()->set(EveryDayAward::kDayKey, day);
        store()->set(EveryDayAward::kNumberKey, "4");
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        ASSERT_TRUE(award);
        EXPECT_EQ(award->getNumber(), 5u);
    }
}

// Today's slot is lit to the layout's opacity, held to a byte's range rather than wrapped round in it.
TEST_F(EveryDayAwardTest, TodaysSlotOpacityIsHeldToItsRange) {
    std::ifstream in(std::string(KAV_RESOURCES_DIR) + "/" + EveryDayAward::kLayout);
    const std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = "<today_slot_opacity value=\"200\"/>";
    ASSERT_NE(layout.find(shipped), std::string::npos);
    const struct {
        const char* written;
        int opacity;
    } cases[] = {{"200", 200}, {"300", 255}, {"-20", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::string text = layout;
        text.replace(text.find(shipped), shipped.size(),
                     std::string("<today_slot_opacity value=\"") + c.written + "\"/>");
        writeResource(EveryDayAward::kLayout, text);
        forgetCaches();
        wipeSave();
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        ASSERT_TRUE(award);
        auto* slot = getNodeByPath(award.get(), "days/slot1");
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->getOpacity(), c.opacity);
    }
}

// Today's slot is tinted to the layout's colour; one that is no colour leaves it untinted, and is told.
TEST_F(EveryDayAwardTest, TodaysSlotColourThatIsNoColourLeavesTheSlotUntinted) {
    std::ifstream in(std::string(KAV_RESOURCES_DIR) + "/" + EveryDayAward::kLayout);
    const std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = "<today_slot_color value=\"FFC857\"/>";
    ASSERT_NE(layout.find(shipped), std::string::npos);
    const struct {
        const char* written;
        Color3B colour;
        bool told;
    } cases[] = {
        {"FFC857", Color3B(0xFF, 0xC8, 0x57), false},
        // before, the pairs read as far as they went: a near-black slot, or half a colour
        {"GG0000", Color3B::WHITE, true},
        {"FF", Color3B::WHITE, true},
        {"FFC8570", Color3B::WHITE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::string text = layout;
        text.replace(text.find(shipped), shipped.size(),
                     std::string("<today_slot_color value=\"") + c.written + "\"/>");
        writeResource(EveryDayAward::kLayout, text);
        forgetCaches();
        wipeSave();
        logLines.clear();
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        ASSERT_TRUE(award);
        auto* slot = getNodeByPath(award.get(), "days/slot1");
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->getColor(), c.colour);
        EXPECT_EQ(logged(std::string("today_slot_color: colour [") + c.written + "]"), c.told);
    }
}

TEST_F(EveryDayAwardTest, AClockSetBackPaysNothingUntilItPassesTheStoredDayAgain) {
    IntrusivePtr<EveryDayAward> first = ::create<EveryDayAward>();
    ASSERT_TRUE(first);
    first->onGet(first);
    const std::string awardDay = store()->get(EveryDayAward::kDayKey);
    // To the day before and back again, twice: nothing is paid, and the stored day stays.
    for (int round = 0; round < 2; ++round) {
        now -= 86400;
        EXPECT_FALSE(::create<EveryDayAward>()) << "set back, round " << round;
        now += 86400;
        EXPECT_FALSE(::create<EveryDayAward>()) << "the award's day, round " << round;
    }
    EXPECT_EQ(store()->get(EveryDayAward::kDayKey), awardDay);
    EXPECT_EQ(inventory()->gears.size(), 1u);
    now += 86400;
    IntrusivePtr<EveryDayAward> next = ::create<EveryDayAward>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getNumber(), 2u) << "the cycle goes on";
}

TEST_F(EveryDayAwardTest, GearAndCurrencyAreHandedOutAndTheDayIsSaved) {
    IntrusivePtr<EveryDayAward> first = ::create<EveryDayAward>();
    ASSERT_TRUE(first);
    scene->pushLayer(first, true);
    first->onGet(first);
    EXPECT_TRUE(inventory()->hasGear("power", 4));
    restart();
    EXPECT_EQ(store()->get(EveryDayAward::kDayKey), std::to_string(today()));
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "1");
    EXPECT_FALSE(::create<EveryDayAward>()) << "once a day";

    lastAward(1, "5");
    store()->save();
    IntrusivePtr<EveryDayAward> sixth = ::create<EveryDayAward>();
    ASSERT_TRUE(sixth);
    sixth->onGet(sixth);
    sixth->onGet(sixth);
    restart();
    EXPECT_EQ(gold(), 2000) << "paid once and saved";
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "6");
}

TEST_F(EveryDayAwardTest, FullInventoryAsksFirstAndACancelUsesTheDay) {
    // An idle twin: the gear joins its stack without asking.
    inventory()->addGear("power", 4);
    setFreeSlots(0);
    IntrusivePtr<EveryDayAward> twin = ::create<EveryDayAward>();
    twin->onGet(twin);
    EXPECT_EQ(inventory()->gears.size(), 2u);

    // No twin and no room: the expansion offer, and the award stays open.
    inventory()->removeGear(inventory()->gears.front());
    inventory()->removeGear(inventory()->gears.front());
    inventory()->addGear("crit", 1);
    lastAward(1, "1");
    setFreeSlots(0);
    IntrusivePtr<EveryDayAward> second = ::create<EveryDayAward>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getNumber(), 2u);
    const size_t groups = scene->getGroups().size();
    second->onGet(second);
    EXPECT_EQ(scene->getGroups().size(), groups + 1);
    EXPECT_TRUE(dynamic_cast<DialogConfirm*>(topLayer())) << "the offer";
    EXPECT_FALSE(inventory()->hasGear("radius", 5));
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "1") << "not used yet";

    // Confirmed while still full changes nothing; confirmed with room hands it out; the dialog's
    // closing cancel afterwards changes nothing.
    EXPECT_FALSE(second->onExpandAnswer(DialogConfirm::kConfirmed));
    EXPECT_FALSE(inventory()->hasGear("radius", 5));
    setFreeSlots(1);
    second->onExpandAnswer(DialogConfirm::kConfirmed | DialogConfirm::kDontAskTicked);
    second->onExpandAnswer(DialogConfirm::kCancelled);
    EXPECT_TRUE(inventory()->hasGear("radius", 5));
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "2");

    // A cancel gives the day's award up, also after an "ok" with too few crystals; the next day goes on
    // with the cycle.
    now += 86400;
    setFreeSlots(0);
    IntrusivePtr<EveryDayAward> third = ::create<EveryDayAward>();
    ASSERT_TRUE(third);
    third->onGet(third);
    IntrusivePtr<DialogConfirm> offer(dynamic_cast<DialogConfirm*>(topLayer()));
    ASSERT_TRUE(offer);
    offer->answer(true);
    EXPECT_TRUE(offer->getParent()) << "too few crystals: the offer stays";
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "2");
    offer->answer(false);
    EXPECT_FALSE(inventory()->hasGear("rate", 6));
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "3") << "given up";
    restart();
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "3");
    now += 86400;
    IntrusivePtr<EveryDayAward> fourth = ::create<EveryDayAward>();
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->getNumber(), 4u);
}

TEST_F(EveryDayAwardTest, ABoughtExpansionHandsTheGearOutAndTheClosingCancelChangesNothing) {
    counters()->add(ScoreCounter::kGold, 100000, true);
    // The base capacity, every slot taken by a stack of its own.
    for (int i = 0; i < inventory()->capacity; ++i) {
        GearItemPtr gear = make<GearItem>(++inventory()->lastId);
        gear->name = "g" + std::to_string(i);
        gear->level = 1;
        inventory()->gears.push_back(gear);
    }
    ASSERT_EQ(inventory()->getUsedSlots(), inventory()->capacity);
    IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
    ASSERT_TRUE(award);
    scene->pushLayer(award, true);
    frames(0.1f);
    award->onGet(award);
    IntrusivePtr<DialogConfirm> offer(dynamic_cast<DialogConfirm*>(topLayer()));
    ASSERT_TRUE(offer);
    const int capacity = inventory()->capacity;
    offer->answer(true);
    frames(0.5f);
    EXPECT_GT(inventory()->capacity, capacity) << "the slots were bought first";
    EXPECT_TRUE(inventory()->hasGear("power", 4));
    EXPECT_EQ(store()->get(EveryDayAward::kNumberKey), "1");
    EXPECT_EQ(store()->get(EveryDayAward::kDayKey), std::to_string(today()));
    EXPECT_FALSE(award->getParent()) << "taken, the award leaves";
    EXPECT_FALSE(offer->getParent());
}

}  // namespace
}  // namespace questtest
