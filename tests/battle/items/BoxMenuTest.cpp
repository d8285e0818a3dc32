// The bonus-item box on the fixture box: its items, cooldowns by level, the close/open/wait machine with
// its touches, drops and the 0.5 s block, the use of an item and the tutorial events it sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ItemsFixture.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ItemShop.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/Scroller.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;
using battletest::ItemsTest;

namespace {

// Drives a box through its own calls and reads back its state, the chosen item and the item nodes.
// The usual order is makeBox(), enableItems(), readyItems(), because an item has to be enabled
// before it cools and has to finish cooling before it can be chosen. After that open(), click()
// and touchMap() lead to a drop, which the listener set in makeBox() records in drops. A drop
// alone spends nothing: the count falls and the cooldown starts when onItemUsed() reports the use.
constexpr const char* kStorm = "bonusitem_storm";
constexpr const char* kKeg = "bonusitem_keg";

struct Drop {
    std::string item;
    Vec2 point;
};

class BoxMenuTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // A fatal failure in the base SetUp() ends that function but not this one, so it is
        // checked before data() is used.
        if (HasFatalFailure()) return;
        data()->addBonusItem(kKeg, 3);
    }

    void TearDown() override {
        // The box goes first, while the fixture it was built on still stands.
        box.reset();
        ItemsTest::TearDown();
    }

    // The box on the battle layer, its drops recorded.
    void makeBox(const std::string& path = "ini/gamescene/skillsmenu.xml") {
        box = ::create<BoxMenu>(path);
        // In a helper this ends the helper, not the test that called it.
        ASSERT_TRUE(box);
        box->getListeners().add(7, [this](BoxMenu*, const std::string& item, const Vec2& point) {
            drops.push_back({item, point});
        });
        layer->addChild(box.get(), 20);
        frame(0);
    }

    // Runs the item's callback directly, whatever state the item is in, so refusing an item that
    // is not ready is left to the code behind the callback.
    void click(const std::string& item) { box->getCallback(item)(box->findItem(item)); }

    // A touch that hits no item, at a design point.
    bool touchMap(const Vec2& point) {
        auto touch = ::make<Touch>();
        touch->setTouchInfo(0, point.x, point.y);
        // Hands the touch straight to the box. A false result means the box does not claim it, so
        // the map can have it.
        return box->onTouchBegan(touch.get(), nullptr);
    }

    // 41 s in steps of 0.25 s, just more than the longest cooldown here, the storm's 40 s at level
    // 0.
    void readyItems() { frames(41, 0.25f); }

    MenuItemCooldown* item(const char* name) { return box->findItem(name); }

    IntrusivePtr<BoxMenu> box;
    std::vector<Drop> drops;
};

}  // namespace

TEST_F(BoxMenuTest, ItemsComeFromBoxitemsAndOnlyCooldownNodesCount) {
    makeBox();
    // The repeated storm keeps its first entry: not consumable.
    const std::map<std::string, bool> expected = {{kKeg, true}, {"bonusitem_plain", true}, {kStorm, false}};
    // The value tells whether the item is consumable, that is, whether its uses are counted.
    EXPECT_EQ(box->getItems(), expected);
    // An item can be listed and still have no cooldown node; findItem() then gives null, as it
    // does for a name that is no item.
    EXPECT_EQ(box->findItem("bonusitem_plain"), nullptr);
    EXPECT_EQ(box->findItem("toggle"), nullptr);
    // A counted item with a count starts enabled and cooling; the other waits for the first wave.
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateCooldown);
    EXPECT_EQ(item(kStorm)->getStateId(), MenuItemCooldown::kStateDisabled);
    EXPECT_EQ(getNodeByPath<Text>(box.get(), std::string(kKeg) + "/count")->getString(), "3");
    EXPECT_EQ(box->getStateId(), BoxMenu::kStateClose);

    box->enableItems();
    EXPECT_EQ(item(kStorm)->getStateId(), MenuItemCooldown::kStateCooldown);
}

TEST_F(BoxMenuTest, CooldownFollowsTheDatabaseAtTheItemsLevel) {
    struct Case {
        int level;
        float storm, keg;
    };
    // The storm has no row at level 3: the description's 12 s hold.
    for (const Case& c : {Case{0, 40, 20}, Case{2, 30, 16}, Case{3, 12, 14}}) {
        // Levels are stored before the box is made, because the new box must already show the
        // durations that belong to them.
        data()->set<int>(std::string("BonusItemLevel") + kStorm, c.level);
        data()->set<int>(std::string("BonusItemLevel") + kKeg, c.level);
        auto made = ::create<BoxMenu>("ini/gamescene/skillsmenu.xml");
        ASSERT_TRUE(made);
        EXPECT_FLOAT_EQ(made->findItem(kStorm)->getDuration(), c.storm) << "level " << c.level;
        EXPECT_FLOAT_EQ(made->findItem(kKeg)->getDuration(), c.keg) << "level " << c.level;
        // Kegs are in stock, so the keg starts cooling at once and its full time remains.
        EXPECT_FLOAT_EQ(made->findItem(kKeg)->getRemaining(), c.keg) << "level " << c.level;
    }
}

// One continuous walk: each step starts from the state the previous one left, so the steps cannot
// be reordered. In every step a name is chosen exactly when the box is in its wait state.
TEST_F(BoxMenuTest, MachineTransitions) {
    makeBox();
    box->enableItems();
    readyItems();
    ASSERT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateReady);
    const Vec2 map(600, 500);

    struct Step {
        const char* what;
        int state;
        std::string chosen;
    };
    auto expect = [&](const Step& s) {
        EXPECT_EQ(box->getStateId(), s.state) << s.what;
        EXPECT_EQ(box->getChosenName(), s.chosen) << s.what;
    };

    box->open();
    expect({"open", BoxMenu::kStateOpen, ""});
    touchMap(map);
    expect({"a map touch without autoclose keeps the box open", BoxMenu::kStateOpen, ""});
    click(kKeg);
    expect({"an item chosen", BoxMenu::kStateWait, kKeg});
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateChosen);
    click(kStorm);
    expect({"another item moves the choice", BoxMenu::kStateWait, kStorm});
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateReady);
    click(kStorm);
    expect({"a re-touch goes back to the list", BoxMenu::kStateOpen, ""});
    EXPECT_EQ(item(kStorm)->getStateId(), MenuItemCooldown::kStateReady);

    // Set on the live box: the parameter takes effect at the next touch, without building the box
    // again.
    box->getParamCollection()["autoclose"] = "true";
    touchMap(map);
    expect({"autoclose shuts the box on a map touch", BoxMenu::kStateClose, ""});
    // Closed, the box takes no touch for half a second.
    EXPECT_FALSE(box->isEnabled());
    // 0.45 s is still inside the half second; another 0.1 s makes 0.55 and ends the block.
    frames(0.45f);
    EXPECT_FALSE(box->isEnabled());
    frames(0.1f);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(BoxMenuTest, DropHandsTheItemAndTheMapPointToTheListeners) {
    makeBox();
    box->enableItems();
    readyItems();
    // With the map scrolled by (-100, -50), a touch at (600, 500) falls on the map point (600 +
    // 100, 500 + 50) = (700, 550).
    layer->getScroller()->setPosition(-100, -50);
    box->open();
    // With nothing chosen a map touch drops nothing.
    touchMap(Vec2(600, 500));
    EXPECT_TRUE(drops.empty());

    click(kKeg);
    EXPECT_FALSE(touchMap(Vec2(600, 500)));  // the map still gets the touch
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].item, kKeg);
    EXPECT_EQ(drops[0].point, Vec2(700, 550));
    // Without autoclose a drop leads back to the list, and the keg is ready rather than cooling
    // because its use has not been reported yet.
    EXPECT_EQ(box->getStateId(), BoxMenu::kStateOpen);
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateReady);

    box->getParamCollection()["autoclose"] = "yes";
    click(kStorm);
    touchMap(Vec2(10, 700));
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1].item, kStorm);
    EXPECT_EQ(box->getStateId(), BoxMenu::kStateClose);
}

// readyItems() is left out on purpose, so the keg is still cooling when it is clicked.
TEST_F(BoxMenuTest, ACoolingItemCannotBeChosen) {
    makeBox();
    box->open();
    ASSERT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateCooldown);
    click(kKeg);
    EXPECT_EQ(box->getStateId(), BoxMenu::kStateOpen);
    EXPECT_EQ(box->getChosenName(), "");
}

TEST_F(BoxMenuTest, UsingItemsCountsDownCoolsAndDisablesTheLast) {
    data()->addBonusItem(kKeg, -2);  // one left
    makeBox();
    box->enableItems();
    readyItems();
    const auto count = [&] {
        return getNodeByPath<Text>(box.get(), std::string(kKeg) + "/count")->getString();
    };

    // A drop the board refused: no use reported, nothing spent.
    box->open();
    click(kKeg);
    touchMap(Vec2(600, 500));
    EXPECT_EQ(data()->getBonusItemCount(kKeg), 1);
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateReady);

    // The use is reported by name; the item need not be the chosen one. The storm is not
    // consumable, so it just cools again for its 40 s.
    box->onItemUsed(kStorm);
    EXPECT_EQ(item(kStorm)->getStateId(), MenuItemCooldown::kStateCooldown);
    EXPECT_FLOAT_EQ(item(kStorm)->getRemaining(), 40);

    // The use takes the count from 1 to 0, and an item with none left is disabled instead of
    // cooling.
    box->onItemUsed(kKeg);
    EXPECT_EQ(data()->getBonusItemCount(kKeg), 0);
    EXPECT_EQ(count(), "0");
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateDisabled);
    // A further use at zero leaves the count at 0 instead of going below it.
    box->onItemUsed(kKeg);
    EXPECT_EQ(data()->getBonusItemCount(kKeg), 0);

    // Bought in the shop: the box enables it again when the battle screen comes back.
    data()->addBonusItem(kKeg, 5);
    // Entering again reads the stock afresh, so the text shows 5 and the keg starts cooling.
    box->onEnter();
    EXPECT_EQ(count(), "5");
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateCooldown);
    // Enabling an item that is already cooling leaves it cooling.
    box->enableItems();
    EXPECT_EQ(item(kKeg)->getStateId(), MenuItemCooldown::kStateCooldown);
}

TEST_F(BoxMenuTest, SendsTheBoxTutorialEvents) {
    // Each event starts a tutorial of its own; a tutorial without a file stays off screen and the next
    // dispatch closes it, so every event is seen.
    writeResource("ini/tutorial/tutorials.xml", R"(<t><list>
        <t_open filename="none.xml" count="9"/><t_close filename="none.xml" count="9"/>
        <t_selected filename="none.xml" count="9"/><t_created filename="none.xml" count="9"/></list>
        <events><run><boxmenu_did_open value="t_open"/><boxmenu_did_close value="t_close"/>
        <boxmenu_item_did_selected value="t_selected"/><boxmenu_item_did_created value="t_created"/></run>
        </events></t>)");
    // The file is written before the reset, and both come before the box sends its first event.
    TutorialManager::getInstance()->reset();
    makeBox();
    box->enableItems();
    readyItems();
    // Opening, choosing, dropping and closing in one pass brings up all four events.
    box->open();
    click(kKeg);
    touchMap(Vec2(600, 500));
    box->close();
    for (const char* name : {"t_open", "t_close", "t_selected", "t_created"})
        EXPECT_GT(TutorialManager::getCounter(name), 0) << name;
}

TEST_F(BoxMenuTest, OpeningRunsOpenThenOpen2AndClosingRunsClose) {
    makeBox();
    std::vector<std::string> journal;
    // Writes into the test's local vector through a plain pointer, so it must not run once the
    // test body has ended.
    struct Journal : EventBase {
        Journal(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
        void execute(NodeExt*) override { journal->push_back(name); }
        std::string getParam(const std::string&) override { return {}; }
        std::vector<std::string>* journal;
        std::string name;
    };
    // One recorder on each of three event lists shows both which lists run and in what order;
    // open() alone runs two of them.
    for (const char* name : {"open", "open2", "close"})
        static_cast<NodeExt*>(box.get())->getEvents()[name].push_back(::make<Journal>(&journal, name));
    box->open();
    box->close();
    EXPECT_EQ(journal, (std::vector<std::string>{"open", "open2", "close"}));
}

TEST_F(BoxMenuTest, BadDescriptions) {
    // The keg has a cooldown node here but no list of items names it. The list decides, so the box
    // does not find the keg, and reporting its use leaves the stock at 3.
    writeResource("ini/gamescene/bare.xml", R"(<node name="box"><children>
        <node type="menuitemcooldown" name="bonusitem_keg" duration="5"/></children></node>)");
    auto bare = ::create<BoxMenu>("ini/gamescene/bare.xml");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->getItems().empty());
    EXPECT_EQ(bare->findItem(kKeg), nullptr);
    bare->enableItems();
    bare->onItemUsed(kKeg);
    EXPECT_EQ(data()->getBonusItemCount(kKeg), 3);

    EXPECT_FALSE(::create<BoxMenu>("ini/gamescene/missing.xml"));
    EXPECT_TRUE(logged("BoxMenu: cannot load the box [ini/gamescene/missing.xml]"));
}

TEST_F(BoxMenuTest, TheShopButtonPushesNothingWithoutAShop) {
    makeBox();
    const size_t groups = scene->getGroups().size();
    box->getCallback("itemshop")(nullptr);
    // The shop arrives as a new last group of the scene. The callback is given no sender, so it
    // must work without one.
    ASSERT_EQ(scene->getGroups().size(), groups + 1);
    EXPECT_NE(dynamic_cast<ItemShop*>(scene->getGroups().back().back().get()), nullptr);
    scene->getGroups().back().back()->removeFromParent();
    // Unreadable (the staged game behind the fixtures has a real one, so it is not merely removed).
    writeResource("ini/layers/itemshop.xml", "");
    // Counted afresh, since removing the shop may have changed the number of groups.
    const size_t left = scene->getGroups().size();
    box->getCallback("itemshop")(nullptr);
    EXPECT_EQ(scene->getGroups().size(), left);
}
