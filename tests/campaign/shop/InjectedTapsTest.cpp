// The shops driven as a player drives them: taps and the wheel through the engine's input, on the
// running scene, with the store answering a second later.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "app/gear/InventoryGear.h"
#include "base/InputInjection.h"
#include "campaign/shop/BlockLayer.h"
#include "campaign/shop/ShopGear.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

namespace {

class InjectedTaps : public shoptest::ShopTest {
protected:
    void SetUp() override {
        shoptest::ShopTest::SetUp();
        if (HasFatalFailure()) return;
        InventoryGear::getInstance()->reload();
        InventoryGear::getInstance()->capacity = 10;
    }
    void TearDown() override {
        InputInjection::cancelAllTouches();
        shoptest::ShopTest::TearDown();
        InventoryGear::getInstance()->reload();
    }
    void tap(Node* node) {
        const Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        InputInjection::touchBegan(1, at);
        InputInjection::touchEnded(1, at);
    }
    int blockLayers() const {
        int count = 0;
        for (Node* child : scene->getChildren())
            if (dynamic_cast<BlockLayer*>(child)) ++count;
        return count;
    }
};

TEST_F(InjectedTaps, ATapOnAGlimmerCardBuysItOnceTheStoreAnswers) {
    IntrusivePtr<ShopLayer> shop = create<ShopLayer>(false, false, false);
    ASSERT_TRUE(shop);
    scene->pushLayer(IntrusivePtr<Layer>(shop), true);
    run(0.6f);
    setGlimmers(40);
    mlMenuItem* card = shop->getItemByName(gold(2));
    ASSERT_TRUE(card && card->isEnabled());
    tap(card);
    EXPECT_EQ(blockLayers(), 1);
    // The block layer takes the taps meanwhile.
    tap(card);
    run(1.1f);
    EXPECT_EQ(glimmers(), 1240);
    run(0.2f);
    EXPECT_EQ(blockLayers(), 0);
    tap(card);
    run(1.1f);
    EXPECT_EQ(glimmers(), 2440);
}

TEST_F(InjectedTaps, ATapOnAGearOfferAndOneOnOkBuyTheGear) {
    IntrusivePtr<ShopGear> shop = create<ShopGear>();
    ASSERT_TRUE(shop);
    scene->pushLayer(IntrusivePtr<Layer>(shop), true);
    run(0.3f);
    setGlimmers(300);
    auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
    ASSERT_TRUE(gears);
    tap(gears->getItemByName("power2"));
    run(0.3f);
    DialogConfirm* dialog = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<DialogConfirm*>(child)) dialog = found;
    ASSERT_TRUE(dialog);
    tap(dialog->getChildByName("menu")->getChildByName("ok"));
    run(0.3f);
    EXPECT_EQ(glimmers(), 40);
    int bought = 0;
    for (const GearItemPtr& gear : InventoryGear::getInstance()->getGears())
        if (gear->name == "power" && gear->level == 2) ++bought;
    EXPECT_EQ(bought, 1);
}

// The engine counts a notch away from the player as -1: the offers move back towards the first row;
// a notch towards the player brings the next row up. Where the pointer is plays no part.
TEST_F(InjectedTaps, TheWheelMovesTheGearOffersOneRowANotch) {
    IntrusivePtr<ShopGear> shop = create<ShopGear>();
    ASSERT_TRUE(shop);
    scene->pushLayer(IntrusivePtr<Layer>(shop), true);
    run(0.3f);
    auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
    ASSERT_TRUE(gears);
    const Vec2 start = gears->getScrollOffset();
    InputInjection::mouseScroll(Vec2(5, 5), 0, 1);
    EXPECT_EQ(gears->getScrollOffset(), start + Vec2(0, 40));
    InputInjection::mouseScroll(Vec2(900, 700), 0, -1);
    EXPECT_EQ(gears->getScrollOffset(), start);
}

}  // namespace
