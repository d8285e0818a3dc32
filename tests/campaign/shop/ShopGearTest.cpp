// The gear shop: reading its offers and prices, the confirmation, what a purchase needs, and the wheel.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "app/gear/InventoryGear.h"
#include "campaign/shop/ShopGear.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

namespace {

// Drives the gear shop on a running scene through the nodes a player would press. A test opens the
// shop, finds an offer by its item name and activates it, then answers the dialog that appears on
// the scene. Results are read from the balance, the inventory, the log and the events sent. The
// inventory is a singleton shared by all tests, so it is reloaded around each one, and the balance
// has to be set before an answer that depends on it.
class ShopGearTest : public shoptest::ShopTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before the inventory is touched. The 10 slots keep lack of room from being the reason for a
    // refusal; the full inventory test sets its own capacity.
    void SetUp() override {
        shoptest::ShopTest::SetUp();
        if (HasFatalFailure()) return;
        inventory()->reload();
        inventory()->capacity = 10;
    }
    void TearDown() override {
        shoptest::ShopTest::TearDown();
        inventory()->reload();
    }
    static InventoryGear* inventory() { return InventoryGear::getInstance(); }

    // The scene gets its own reference, so the returned handle keeps the shop alive even after its
    // layer is removed. An empty handle means that creation failed, which callers assert on.
    IntrusivePtr<ShopGear> openShop() {
        IntrusivePtr<ShopGear> shop = create<ShopGear>();
        if (shop) scene->pushLayer(IntrusivePtr<Layer>(shop), true);
        return shop;
    }
    // Takes the item's node name, such as "power2", not its callback, such as "buy:power:2". Gives
    // null when the list or the item is missing.
    static mlMenuItem* offer(ShopGear* shop, const std::string& name) {
        auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
        return gears ? gears->getItemByName(name) : nullptr;
    }
    // The dialog is a child of the scene, not of the shop, and is looked up afresh on each call,
    // so null means that none is open.
    DialogConfirm* dialog() const {
        for (Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<DialogConfirm*>(child); found && found->getName() == "buygear")
                return found;
        return nullptr;
    }
    // Taps the offer and answers its dialog.
    void buy(ShopGear* shop, const std::string& name, bool confirm) {
        offer(shop, name)->activate();
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(dialog());
        dialog()->answer(confirm);
        // Callers look for the closed dialog only after this frame.
        director->drawScene(kFrame);
    }
    // Counts pieces of gear, not slots: two "power" of level 2 stacked in one slot count as 2.
    int gearsOf(const std::string& name, unsigned level) const {
        int count = 0;
        for (const GearItemPtr& gear : inventory()->getGears())
            if (gear->name == name && gear->level == level) ++count;
        return count;
    }
};

TEST(ShopGearOffers, TheCallbackNamesTheGearAndItsLevel) {
    struct Row {
        const char* name;
        bool offered;
        const char* gear;
        int level;
    };
    // Digits are read up to the first other character, so "3x" gives 3 while "x3" gives no level.
    // The accepted range ends at 100, which the last two rows check from both sides.
    const Row rows[] = {
        {"buy:power:2", true, "power", 2},
        {"buy:critvalue:3", true, "critvalue", 3},
        {"buy:rate:3x", true, "rate", 3},
        {"buy:power:", false, "power", 0},
        {"buy:power", false, "", 0},
        {"buy::2", false, "", 2},
        {"buy:rate:x3", false, "rate", -1},
        {"buy", false, "", 0},
        {"buy:rate:99999999999", false, "rate", -1},
        // past the top of any gear table
        {"buy:rate:101", false, "rate", -1},
        {"buy:rate:100", true, "rate", 100},
    };
    for (const Row& row : rows) {
        ShopGear::Offer offer;
        EXPECT_EQ(ShopGear::parseOffer(row.name, offer), row.offered) << row.name;
        // The gear and level of a refused row are not compared, so those columns only matter where
        // an offer is expected.
        if (row.offered) {
            EXPECT_EQ(offer.gear, row.gear) << row.name;
            EXPECT_EQ(offer.level, row.level) << row.name;
        }
    }
}

TEST_F(ShopGearTest, PricesAreReadFromTheButtonsAndAnOfferWithoutOneSellsNothing) {
    IntrusivePtr<ShopGear> shop = openShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(ShopGear::getItemCost(offer(shop.get(), "power2")), 260);
    EXPECT_EQ(ShopGear::getItemCost(offer(shop.get(), "crit1")), 0);
    EXPECT_EQ(ShopGear::getItemCost(offer(shop.get(), "radius1")), 0);
    EXPECT_EQ(ShopGear::getItemCost(nullptr), 0);
    // A price no pack of glimmers reaches is none: the offer sells nothing rather than never.
    auto* cost = getNodeByPath<Label>(offer(shop.get(), "power2"), "normal/cost");
    ASSERT_TRUE(cost);
    for (const char* text : {"#20000000", "#0"}) {
        // The price is read from the label at each call, so changing the text changes the price at
        // once.
        cost->setString(text);
        EXPECT_EQ(ShopGear::getItemCost(offer(shop.get(), "power2")), 0) << text;
    }
    EXPECT_TRUE(logged("[20000000]"));
    cost->setString("#260");
    // The bar comes with the shop, and the layer's own commands still answer.
    EXPECT_TRUE(shop->getChildByName("scores"));
    EXPECT_TRUE(shop->getCallback("close"));
    EXPECT_FALSE(shop->getCallback("buy:power"));
    EXPECT_TRUE(logged("ShopGear: no offer in [buy:power]"));

    // With 1000 glimmers in hand, a missing dialog can only come from the missing price, not from
    // a low balance.
    setGlimmers(1000);
    for (const char* name : {"crit1", "radius1"}) {
        offer(shop.get(), name)->activate();
        EXPECT_FALSE(dialog()) << name;
    }
    EXPECT_TRUE(logged("ShopGear: no price for [buy:crit:1]"));
    EXPECT_TRUE(logged("ShopGear: no price for [buy:radius:1]"));
    EXPECT_EQ(glimmers(), 1000);
    EXPECT_TRUE(inventory()->getGears().empty());
}

TEST_F(ShopGearTest, ExactlyThePriceBuysTheGearAndOneGlimmerShortKeepsTheDialogOpen) {
    IntrusivePtr<ShopGear> shop = openShop();
    ASSERT_TRUE(shop);
    // One less than the price of 260.
    setGlimmers(259);
    offer(shop.get(), "power2")->activate();
    ASSERT_TRUE(dialog());
    auto* text = dynamic_cast<Label*>(dialog()->getChildByName("gear"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "Whetstone 2 260");
    dialog()->answer(true);
    EXPECT_TRUE(dialog());
    EXPECT_EQ(glimmers(), 259);
    EXPECT_EQ(gearsOf("power", 2), 0);

    // The same dialog is answered again: the balance is checked at the moment of the answer, not
    // when the dialog opened.
    setGlimmers(260);
    dialog()->answer(true);
    director->drawScene(kFrame);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(glimmers(), 0);
    EXPECT_EQ(gearsOf("power", 2), 1);
    // Must be fatal, as back() on an empty container is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().get("event"), "shop_gears");
    EXPECT_EQ(sent.back().get("gear_name"), "power");
    EXPECT_EQ(sent.back().get("gear_level"), "2");
    // Saved: the next start has the gear and the balance.
    restart();
    inventory()->reload();
    EXPECT_EQ(glimmers(), 0);
    EXPECT_EQ(gearsOf("power", 2), 1);

    // Declining closes the dialog, but takes no glimmers and adds no gear.
    setGlimmers(500);
    buy(shop.get(), "rate1", false);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(glimmers(), 500);
    EXPECT_EQ(gearsOf("rate", 1), 0);
}

TEST_F(ShopGearTest, AFullInventoryBuysOnlyWhatStacksOnAnIdleTwin) {
    inventory()->addGear("power", 2);
    // Capacity equal to the slots in use leaves no free one, so only gear that stacks can still
    // come in.
    inventory()->capacity = inventory()->getUsedSlots();
    IntrusivePtr<ShopGear> shop = openShop();
    ASSERT_TRUE(shop);
    setGlimmers(1000);
    buy(shop.get(), "power2", true);
    EXPECT_EQ(gearsOf("power", 2), 2);
    // 1000 - 260 = 740.
    EXPECT_EQ(glimmers(), 740);

    offer(shop.get(), "rate1")->activate();
    ASSERT_TRUE(dialog());
    // Kept to show below that the refused answer leaves this very dialog open, not a new one.
    DialogConfirm* question = dialog();
    question->answer(true);
    EXPECT_EQ(gearsOf("rate", 1), 0);
    EXPECT_EQ(glimmers(), 740);
    EXPECT_EQ(dialog(), question);
}

// A notch is one cell against the sign of the wheel's value: a positive value (towards the player)
// scrolls by -1 cell, which on a grid laid downwards brings the next row up; a negative one takes it back.
TEST_F(ShopGearTest, AWheelNotchMovesTheOffersByOneCell) {
    IntrusivePtr<ShopGear> shop = openShop();
    ASSERT_TRUE(shop);
    auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
    ASSERT_TRUE(gears);
    const Vec2 start = gears->getScrollOffset();
    EventMouse up(EventMouse::MouseEventType::MOUSE_SCROLL);
    // Only the sign counts: 3 here and -0.5 below each move the list by one whole cell, 40 high.
    up.setScrollData(0, 3);
    shop->onMouseScroll(&up);
    EXPECT_EQ(gears->getScrollOffset(), start + Vec2(0, 40));
    EventMouse down(EventMouse::MouseEventType::MOUSE_SCROLL);
    down.setScrollData(0, -0.5f);
    shop->onMouseScroll(&down);
    EXPECT_EQ(gears->getScrollOffset(), start);
    // At the first row a further notch downwards stays there.
    shop->onMouseScroll(&down);
    EXPECT_EQ(gears->getScrollOffset(), start);
}

}  // namespace
