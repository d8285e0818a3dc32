// The gear icon: its description macros, stacked backgrounds, the hold that shows its description, and
// finishing a running timer for crystals.
#include "InventoryFixture.h"

#include "framework/foundations/Macroses.h"

using namespace cocos2d;

namespace {

// Checks the gear icon on an empty scene with gears made by hand, so level and remaining time are
// exactly what a test sets. gear() builds the item, shown() hangs its icon in a menu on the scene,
// and rateTimer() then leads either to the market or to a question that answerTop() answers. The
// results are read from the icon's nodes, the crystals and the gear's start field.
class GearIconTest : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        // Stops here if the base fixture failed, since the scene needs what it sets up.
        ASSERT_NO_FATAL_FAILURE(InventoryTest::SetUp());
        openEmptyScene();
    }

    // Each gear gets a new id, from 1 upwards within a test. The remaining time is in seconds: 65
    // is shown as "1:5".
    GearItemPtr gear(const std::string& name, unsigned int level, int64_t remaining = 0) {
        GearItemPtr gear = make<GearItem>(++lastId);
        gear->name = name;
        gear->level = level;
        gear->remaining = remaining;
        return gear;
    }

    // An icon on the scene, so it can show its question there.
    IntrusivePtr<GearIcon> shown(const IntrusivePtr<GearIcon>& icon) {
        auto* menu = Menu::create();
        menu->addChild(icon);
        scene->getMainLayer()->addChild(menu);
        return icon;
    }

    int lastId = 0;
};

TEST_F(GearIconTest, FinishCostIsTenTimesTheRootOfTheMinutes) {
    // The fraction is dropped, not rounded: 59 seconds give 9.9 and cost 9, and 3600 seconds are
    // 60 minutes, whose root 7.746 times ten costs 77.
    const std::pair<float, int> table[] = {{0, 0}, {1, 1}, {59, 9}, {60, 10}, {3600, 77}, {86400, 379}};
    for (const auto& [seconds, cost] : table)
        EXPECT_EQ(GearIcon::finishCost(seconds), cost) << seconds;
}

TEST_F(GearIconTest, MacrosFollowCountBackgroundAndTimer) {
    IntrusivePtr<GearIcon> single = create<GearIcon>(true, 1, false, gear("rate", 3));
    ASSERT_TRUE(single);
    auto* level = getNodeByPath<Label>(single, "normal/level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getString(), "3");
    EXPECT_FALSE(getNodeByPath(single, "normal/count")->isVisible());
    // The third argument picks the background's opacity: 1 for false here, 255 for true in the
    // stack below.
    EXPECT_EQ(getNodeByPath(single, "normal/bg")->getOpacity(), 1);
    EXPECT_FALSE(getNodeByPath(single, "normal/timer")->isVisible());
    EXPECT_FALSE(getNodeByPath(single, "normal/back1")->isVisible());

    IntrusivePtr<GearIcon> stack = create<GearIcon>(true, 3, true, gear("power", 1, 65));
    ASSERT_TRUE(stack);
    EXPECT_TRUE(getNodeByPath(stack, "normal/count")->isVisible());
    EXPECT_EQ(getNodeByPath<Label>(stack, "normal/count")->getString(), "3");
    EXPECT_EQ(getNodeByPath(stack, "normal/bg")->getOpacity(), 255);
    EXPECT_TRUE(getNodeByPath(stack, "normal/back1")->isVisible());
    EXPECT_TRUE(getNodeByPath(stack, "normal/back2")->isVisible());
    // Minutes and seconds are written without a leading zero, so 65 seconds read "1:5" and not
    // "1:05".
    EXPECT_EQ(getNodeByPath<Label>(stack, "normal/timer")->getString(), "1:5");
    EXPECT_TRUE(getNodeByPath(stack, "normal/timer")->isVisible());

    IntrusivePtr<GearIcon> pair = create<GearIcon>(true, 2, true, gear("power", 1));
    EXPECT_TRUE(getNodeByPath(pair, "normal/count")->isVisible());
    // The icon passes these to its layout as loader macros, which are shared; one left behind
    // would reach the next layout that uses the same name.
    for (const char* macro :
         {"image", "level", "count", "count_visibled", "bg_opacity", "time", "timevisibled"})
        EXPECT_EQ(xmlLoader::macros.count(macro), 0u) << macro;
    // An icon without a gear isn't created: the result is null.
    EXPECT_FALSE(create<GearIcon>(true, 1, true, GearItemPtr()));
}

TEST_F(GearIconTest, TimerStepsShowAndHideTheTimer) {
    GearItemPtr busy = gear("crit", 2, 30);
    IntrusivePtr<GearIcon> icon = create<GearIcon>(false, 0, busy);
    ASSERT_TRUE(icon);
    // Plays the gear's timer by hand: 12 must update the label, and 0 must hide both the label and
    // its background.
    busy->timerListeners.notify(12);
    EXPECT_EQ(getNodeByPath<Label>(icon, "normal/timer")->getString(), "12");
    EXPECT_TRUE(getNodeByPath(icon, "normal/bgtime")->isVisible());
    busy->timerListeners.notify(0);
    EXPECT_FALSE(getNodeByPath(icon, "normal/timer")->isVisible());
    EXPECT_FALSE(getNodeByPath(icon, "normal/bgtime")->isVisible());
    // No expectation follows the release: a listener still registered would make the last notify
    // call into a destroyed icon.
    icon.reset();
    // The icon is gone from the gear's list with it.
    busy->timerListeners.notify(5);
}

TEST_F(GearIconTest, HoldingShowsTheDescriptionHalfASecondIn) {
    IntrusivePtr<GearIcon> icon = shown(create<GearIcon>(true, 1, true, gear("power", 1)));
    Node* desc = getNodeByPath(icon, "normal/desc");
    ASSERT_TRUE(desc);
    ASSERT_EQ(icon->getEvents().count("show_desc"), 1u);
    icon->selected();
    frames(20);
    EXPECT_FALSE(desc->isVisible());
    // Letting go must also reset the count. If it went on, the 20 frames before and the 28 after
    // would make 48, and the description would already show at the next check, though it is due
    // between 28 and 32.
    icon->unselected();
    EXPECT_FALSE(desc->isVisible());

    icon->selected();
    frames(28);
    EXPECT_FALSE(desc->isVisible());
    frames(4);
    EXPECT_GT(icon->getHoldTime(), 1.0f);
    EXPECT_TRUE(desc->isVisible());
    icon->unselected();
    EXPECT_FALSE(desc->isVisible());
}

TEST_F(GearIconTest, FinishingNowPaysOnceAndTheIconOutlivesTheGrid) {
    GearItemPtr busy = gear("power", 2, 3600);
    IntrusivePtr<GearIcon> icon = shown(create<GearIcon>(true, 1, true, busy));
    GearIcon* raw = icon.get();
    // 3600 seconds cost 77, so 76 is one crystal too few.
    setCrystals(76);
    countSaves();
    raw->rateTimer();
    // Too few: the market instead of the question, nothing paid or saved.
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(topMarket());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(crystals(), 76);
    EXPECT_EQ(busy->start, 0);
    ASSERT_NO_FATAL_FAILURE(closeMarket());

    setCrystals(100);
    raw->rateTimer();
    DialogConfirm* dialog = topDialog();
    ASSERT_TRUE(dialog);
    auto* question = getNodeByPath<Label>(dialog, "question");
    EXPECT_EQ(question->getString(), "dialog_ratetime 77");
    // The grid drops the icon while the question stands.
    raw->removeFromParent();
    // With the parent's reference and this one gone, the open question must keep the icon alive
    // until the answer arrives. From here on raw isn't used again.
    icon.reset();
    answerTop(true);
    EXPECT_EQ(topDialog(), nullptr);
    // 100 less the 77 named in the question.
    EXPECT_EQ(crystals(), 23);
    EXPECT_EQ(busy->start, 1);
}

TEST_F(GearIconTest, CancelAndATimerEndedMeanwhile) {
    GearItemPtr busy = gear("rate", 1, 600);
    IntrusivePtr<GearIcon> icon = shown(create<GearIcon>(true, 1, true, busy));
    // Taken before the first question as a baseline; a question that kept its reference to the
    // icon would leave the count higher at the end.
    const unsigned int holders = icon->getReferenceCount();
    setCrystals(50);
    icon->rateTimer();
    answerTop(false);
    EXPECT_EQ(crystals(), 50);
    EXPECT_EQ(busy->start, 0);
    EXPECT_EQ(icon->getRateDialog(), nullptr);

    icon->rateTimer();
    ASSERT_TRUE(topDialog());
    // 600 seconds would have cost 31. The timer runs out while the question stands, so Yes must
    // take nothing, yet start still goes from 0 to 1.
    busy->remaining = 0;
    answerTop(true);
    EXPECT_EQ(crystals(), 50);
    EXPECT_EQ(busy->start, 1);
    // Both questions let go of the icon.
    EXPECT_EQ(icon->getReferenceCount(), holders);
}

}  // namespace
