/*
 * Checks a menu item that cools down, becomes ready, can be chosen and can be disabled, together
 * with the images and the progress bar that show each state. Items are built through the loader's
 * property path, and time is passed to update() by hand, so that states are reached exactly and
 * without waiting. One test pushes each event in each state straight into the state machine;
 * others go through the item's own methods, which may do more than a bare event. The rest cover
 * loading from a description, duration limits, running on real frames and replacing the fill
 * image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <pugixml.hpp>

#include "../foundations/LogCapture.h"
#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/Macroses.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

using Item = MenuItemCooldown;

// Gives each test generated images of 60 x 60 under names of their own, so that the image an item
// shows tells its state.
class MenuItemCooldownTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames.add("cd/cooling", 60, 60, Color4B(90, 90, 160, 255));
        frames.add("cd/ready", 60, 60, Color4B(0, 160, 0, 255));
        frames.add("cd/chosen", 60, 60, Color4B(200, 200, 0, 255));
        frames.add("cd/off", 60, 60, Color4B(90, 90, 90, 255));
        frames.add("cd/fill", 60, 60, Color4B(255, 255, 255, 255));
    }
    // Objects left in the autorelease pool are released here, while `frames` still stands: the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Every image set through the loader's property path, as a description would.
    static IntrusivePtr<Item> makeItem(const std::string& duration = "30") {
        IntrusivePtr<Item> item = create<Item>();
        EXPECT_TRUE(item);
        // Goes through the loader's names rather than the setters, so each name is also checked to
        // be one the item knows. `duration` is text, as in a description.
        for (const auto& [name, value] : {std::pair<const char*, std::string>{"imageN", "cd/cooling"},
                                          {"imageFill", "cd/ready"},
                                          {"imageS", "cd/chosen"},
                                          {"imageD", "cd/off"},
                                          {"imageOnfill", "cd/fill"},
                                          {"duration", duration}})
            EXPECT_TRUE(xmlLoader::set_property(item, name, value)) << name;
        return item;
    }

    // A fresh item in the state: cooling with 20 of its 30 s left, ready, chosen, or disabled while
    // cooling.
    static IntrusivePtr<Item> itemIn(int state) {
        // The item starts out cooling, so the other states are reached from there. It must be
        // ready before choose() has an effect, hence the full 30 seconds first. The disabled one
        // is stopped after 10 seconds and so still carries the cooling image, which the table of
        // states relies on.
        IntrusivePtr<Item> item = makeItem();
        switch (state) {
            case Item::kStateCooldown:
                item->update(10);
                break;
            case Item::kStateReady:
                item->update(30);
                break;
            case Item::kStateChosen:
                item->update(30);
                item->choose();
                break;
            case Item::kStateDisabled:
                item->update(10);
                item->setEnabled(false);
                break;
        }
        // Checked here so that a wrong starting state is not mistaken for a wrong transition.
        EXPECT_EQ(item->getStateId(), state);
        return item;
    }

    widgettest::GeneratedFrames frames;
};

// Indexed by state id, so the names must stay in the order of the ids, 0 to 3, as must the rows of
// the table in the next test.
const char* stateName(int state) {
    static const char* names[] = {"disabled", "cooldown", "ready", "chosen"};
    return names[state];
}

TEST_F(MenuItemCooldownTest, EveryStateAndEvent) {
    // Short names keep the table readable; H stands for chosen because C is taken by cooldown.
    enum {
        D = Item::kStateDisabled,
        C = Item::kStateCooldown,
        R = Item::kStateReady,
        H = Item::kStateChosen
    };
    struct Expected {
        int state;
        const char* image;  // the normal image afterwards
    };
    // Rows: the state before; columns: disable, enable, start cooldown, cooldown over, choose, cancel.
    const Expected table[4][6] = {
        /* disabled */ {{D, "cd/cooling"},
                        {C, "cd/cooling"},
                        {D, "cd/cooling"},
                        {D, "cd/cooling"},
                        {D, "cd/cooling"},
                        {D, "cd/cooling"}},
        /* cooldown */
        {{D, "cd/cooling"},
         {C, "cd/cooling"},
         {C, "cd/cooling"},
         {R, "cd/ready"},
         {C, "cd/cooling"},
         {C, "cd/cooling"}},
        /* ready */
        {{D, "cd/ready"},
         {R, "cd/ready"},
         {C, "cd/cooling"},
         {R, "cd/ready"},
         {H, "cd/chosen"},
         {R, "cd/ready"}},
        /* chosen: its exit brings the ready image back */
        {{D, "cd/ready"},
         {H, "cd/chosen"},
         {C, "cd/cooling"},
         {H, "cd/chosen"},
         {H, "cd/chosen"},
         {R, "cd/ready"}},
    };
    // A fresh item for each of the 24 pairs, so no transition depends on the one tried before it.
    for (int from = 0; from < 4; ++from)
        for (int event = 0; event < 6; ++event) {
            SCOPED_TRACE(std::string(stateName(from)) + " + event " + std::to_string(event));
            IntrusivePtr<Item> item = itemIn(from);
            // The column number is itself the event id, so the columns must keep the order of the
            // machine's events. Pushed bare, "start cooldown" leaves a disabled item disabled,
            // unlike startCooldown().
            item->getMachine().pushEvent(event);
            const Expected& expected = table[from][event];
            EXPECT_EQ(item->getStateId(), expected.state);
            // The normal image stays that of the state left behind when an item is disabled:
            // "cd/cooling" from cooldown, "cd/ready" from ready or chosen. The disabled look is a
            // separate image, checked by its visibility below.
            EXPECT_EQ(item->getImageNormal(), expected.image);
            EXPECT_EQ(item->isEnabled(), expected.state != D);
            EXPECT_EQ(item->getDisabledImage()->isVisible(), expected.state == D);
            if (expected.state == C) {
                EXPECT_TRUE(item->getProgressBar()->isVisible());
                // Entered afresh: the full time; cooling already: goes on with its time left.
                EXPECT_FLOAT_EQ(item->getRemaining(), from == C ? 20 : 30);
            } else if (expected.state != D) {
                // The bar belongs to the cooldown alone. Disabled is left out: the test makes no
                // demand on the bar there.
                EXPECT_FALSE(item->getProgressBar()->isVisible());
            }
        }
}

TEST_F(MenuItemCooldownTest, LoadedItemFillsItsBarOverItsDurationThenIsReady) {
    // Any factory key of the test: the game registers "menuitemcooldown" at start-up.
    Factory::getInstance()->registerType<Item>("test_menuitemcooldown");
    // Set before the load, so that "cd/##cdtest_fill##" in the description becomes "cd/fill".
    // Macros are global, so it is erased as soon as the node is loaded.
    xmlLoader::set_macro("cdtest_fill", "fill");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<node type="test_menuitemcooldown" name="bomb" imageN="cd/cooling"
        imageFill="cd/ready" imageS="cd/chosen" imageD="cd/off" imageOnfill="cd/##cdtest_fill##"
        duration="30"/>)"));
    IntrusivePtr<Item> item(xmlLoader::load_node(doc.first_child()));
    xmlLoader::erase_macro("cdtest_fill");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getName(), "bomb");
    EXPECT_EQ(item->getFillImage(), "cd/fill");
    EXPECT_EQ(item->getReadyImage(), "cd/ready");
    EXPECT_EQ(item->getImageSelected(), "");  // "imageS" is the chosen image, not the pressed one
    EXPECT_EQ(item->getChosenImage(), "cd/chosen");
    EXPECT_EQ(item->getImageDisabled(), "cd/off");
    EXPECT_FLOAT_EQ(item->getDuration(), 30);

    ProgressTimer* bar = item->getProgressBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getParent(), item.get());
    // The bar is a child of the item beside the state images, so its place in the drawing order
    // has to be fixed explicitly.
    EXPECT_EQ(bar->getLocalZOrder(), Item::kFillZOrder);
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
    // The bar changes in height only, and its midpoint lies on the bottom edge, so it fills from
    // the bottom up.
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(0, 1));
    EXPECT_EQ(bar->getMidpoint(), Vec2(0.5f, 0));
    EXPECT_EQ(bar->getSprite()->getOpacity(), 100);
    EXPECT_EQ(bar->getPosition(), item->getNormalImage()->getPosition());
    // The centre of a 60 x 60 image.
    EXPECT_EQ(bar->getPosition(), Vec2(30, 30));

    EXPECT_EQ(item->getStateId(), Item::kStateCooldown);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    // 29 steps of one second, all still cooling: after 10 the bar stands at 10 * 100 / 30, about
    // 33.3 percent. The thirtieth step is taken after the loop, because that one has to change the
    // state.
    for (int second = 1; second < 30; ++second) {
        item->update(1);
        ASSERT_EQ(item->getStateId(), Item::kStateCooldown) << second;
        EXPECT_NEAR(bar->getPercentage(), second * 100.0f / 30, 1e-3) << second;
        EXPECT_EQ(item->getImageNormal(), "cd/cooling");
        EXPECT_TRUE(bar->isVisible());
    }
    item->update(1);
    EXPECT_EQ(item->getStateId(), Item::kStateReady);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    // Full, but hidden: the ready image takes over from the bar.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(item->getImageNormal(), "cd/ready");
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(MenuItemCooldownTest, ItemBoxUse) {
    IntrusivePtr<Item> item = makeItem();
    // Starting again while cooling changes nothing.
    item->update(10);
    // The 20 seconds left are kept, not set back to 30, so calling it repeatedly can't prolong a
    // cooldown.
    item->startCooldown();
    EXPECT_FLOAT_EQ(item->getRemaining(), 20);
    // An item can be chosen only once it is ready; while cooling the call is ignored.
    item->choose();
    EXPECT_EQ(item->getImageNormal(), "cd/cooling");

    // The remaining 20 of the 30 seconds, after which the same call succeeds.
    item->update(20);
    item->choose();
    EXPECT_EQ(item->getImageNormal(), "cd/chosen");
    item->setChosenImage("cd/off");  // shown at once while chosen
    EXPECT_EQ(item->getImageNormal(), "cd/off");
    // Leaving the chosen state brings back the ready image, not the replacement set just above.
    item->cancelChoice();
    EXPECT_EQ(item->getImageNormal(), "cd/ready");

    // Disabled while chosen, the time stands still; enabled again it cools down in full.
    item->choose();
    item->setEnabled(false);
    EXPECT_EQ(item->getStateId(), Item::kStateDisabled);
    // Disabling leaves the chosen state, so its image goes too; the choice is not restored later.
    EXPECT_EQ(item->getImageNormal(), "cd/ready");
    EXPECT_FALSE(item->isEnabled());
    // Far more than the 30 seconds of a whole cooldown, so time that still ran would show as a
    // change of state.
    item->update(100);
    EXPECT_EQ(item->getStateId(), Item::kStateDisabled);
    item->setEnabled(true);
    EXPECT_EQ(item->getStateId(), Item::kStateCooldown);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FLOAT_EQ(item->getRemaining(), 30);
    EXPECT_EQ(item->getImageNormal(), "cd/cooling");
    EXPECT_TRUE(item->getProgressBar()->isVisible());

    // A used item cools down again; a disabled one started is enabled and cools down.
    item->update(30);
    item->startCooldown();
    EXPECT_FLOAT_EQ(item->getRemaining(), 30);
    // Called as a method, startCooldown() enables the item as well, where the bare event in the
    // table leaves it disabled.
    item->setEnabled(false);
    item->startCooldown();
    EXPECT_EQ(item->getStateId(), Item::kStateCooldown);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FLOAT_EQ(item->getRemaining(), 30);
}

TEST_F(MenuItemCooldownTest, NoDurationIsReadyOnTheFirstFrame) {
    // A frame of no length must be enough as well: with no duration there is no time left to wait
    // for.
    for (float dt : {0.0f, 1.0f / 60}) {
        SCOPED_TRACE(dt);
        IntrusivePtr<Item> item = makeItem("0");
        // Even without a duration the item begins in cooldown; the change to ready comes from
        // update(), not from setting the property.
        EXPECT_EQ(item->getStateId(), Item::kStateCooldown);
        item->update(dt);
        EXPECT_EQ(item->getStateId(), Item::kStateReady);
        // The bar must read full here too, although time passed over duration would be 0 / 0 for
        // the first of the frames.
        EXPECT_FLOAT_EQ(item->getProgressBar()->getPercentage(), 100);
    }
}

// Set by id (an event's "setproperty", the item box's own cooldown), the duration is held to its row as a
// description's is: a NaN or negative one would never end the cooldown, or end it before it starts.
TEST_F(MenuItemCooldownTest, ADurationSetByIdOutOfItsBoundIsRefused) {
    // A refused value leaves the 30 that makeItem() set. "5junk" is refused as a whole, not read
    // as 5, and "1e9" is a valid number but beyond the bound.
    const struct {
        const char* value;
        float duration;
    } cases[] = {{"12", 12}, {"nan", 30}, {"-5", 30}, {"1e9", 30}, {"5junk", 30}};
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        IntrusivePtr<Item> item = makeItem();
        // True even for the refused values: it tells that the property is known, not that the
        // value was taken, so the duration has to be read back.
        EXPECT_TRUE(item->setProperty(xmlLoader::kPropertyDuration, c.value));
        EXPECT_FLOAT_EQ(item->getDuration(), c.duration);
        // No time has passed yet, so the time left must equal the duration: 12 where the new value
        // is taken, 30 where it is refused.
        EXPECT_FLOAT_EQ(item->getRemaining(), c.duration);
    }
    // A refusal is not silent: the log names the property and the text it was given.
    EXPECT_TRUE(log.contains("duration: number [nan]"));
}

TEST_F(MenuItemCooldownTest, FramesRunTheCooldown) {
    widgettest::Stage stage;  // first: nodes take the director's scheduler when they are made
    IntrusivePtr<Item> item = makeItem("1");
    stage.scene->addChild(item);
    // At most 12 frames of 0.1 seconds, 1.2 in all for a cooldown of 1 second. The slack allows
    // for rounding and for a first frame that may not count, while the bound keeps a cooldown that
    // never ends from hanging the test.
    for (int frame = 0; frame < 12 && item->getStateId() == Item::kStateCooldown; ++frame)
        stage.frame(0.1f);
    EXPECT_EQ(item->getStateId(), Item::kStateReady);
    // Taken off the scene while the stage still stands.
    item->removeFromParent();
}

TEST_F(MenuItemCooldownTest, FillImageIsReplacedAndAMissingOneLeavesNoBar) {
    IntrusivePtr<Item> item = makeItem();
    // Held by a pointer of its own, so that the old bar can still be asked for its parent after
    // the item has let it go.
    IntrusivePtr<ProgressTimer> first = item->getProgressBar();
    item->setFillImage("cd/ready");
    // The old bar must be detached, or two bars would be drawn over each other.
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_TRUE(item->getProgressBar());
    EXPECT_EQ(item->getProgressBar()->getParent(), item.get());

    LogCapture log;
    item->setFillImage("cd/nothing.png");
    EXPECT_TRUE(log.contains("Sprite with resource [cd/nothing.png] not created."));
    // The previous bar does not stay behind when the new image can't be made.
    EXPECT_FALSE(item->getProgressBar());
    // The countdown must not depend on the bar: without one, the item still becomes ready after
    // its 30 seconds.
    item->update(30);
    EXPECT_EQ(item->getStateId(), Item::kStateReady);
    // A bar set while ready waits hidden for the next cooldown.
    item->setFillImage("cd/fill");
    EXPECT_FALSE(item->getProgressBar()->isVisible());
    item->startCooldown();
    EXPECT_TRUE(item->getProgressBar()->isVisible());
}

}  // namespace
