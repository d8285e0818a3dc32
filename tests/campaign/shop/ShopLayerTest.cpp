// The currency shop: which products each caller gets, what every answer credits, rewarded videos, the
// details, the block layer, closing, and bad data.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "base/InputInjection.h"
#include "app/services/ServiceEmulations.h"
#include "campaign/shop/BlockLayer.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/foundations/NodeUtils.h"

using namespace cocos2d;

namespace {

// Tests the currency shop from the list of cards to the credited balance. Answers arrive in two
// ways: a test hands a result straight to the shop, or it starts a purchase and runs frames until
// the emulated store or video service replies. Credits are then checked in the balance, the bought
// total, the listeners, the log and the recorded events. The gift key, the video provider and the
// loaded video flag are shared state that decides which products are listed, so they have to be
// set before the shop is opened.
class ShopLayerTest : public shoptest::ShopTest {
protected:
    // The flags choose the products and whether a successful purchase closes the shop. The scene
    // holds its own reference, so a test that wants the shop destroyed has to drop the returned
    // handle too.
    IntrusivePtr<ShopLayer> openShop(bool freeGold, bool levels, bool closeAfterPurchase) {
        IntrusivePtr<ShopLayer> shop = create<ShopLayer>(freeGold, levels, closeAfterPurchase);
        if (shop) scene->pushLayer(IntrusivePtr<Layer>(shop), true);
        return shop;
    }
    static mlMenuItem* item(ShopLayer* shop, const std::string& name) { return shop->getItemByName(name); }
    // The plank inside a product's card, found under the same name as the card itself. Card and
    // plank have separate enabled states, so tests check or set both.
    static mlMenuItem* button(ShopLayer* shop, const std::string& name) {
        mlMenuItem* card = shop->getItemByName(name);
        return card ? getNodeByPath<mlMenuItem>(card, "menu/" + name) : nullptr;
    }
    static std::string label(ShopLayer* shop, const std::string& name, const std::string& path) {
        mlMenuItem* card = shop->getItemByName(name);
        auto* text = card ? getNodeByPath<Label>(card, path) : nullptr;
        return text ? text->getString() : "<none>";
    }
    // Block layers are counted on the scene, so one left behind by a shop that has gone is still
    // found.
    int blockLayers() const {
        int count = 0;
        for (Node* child : scene->getChildren())
            if (dynamic_cast<BlockLayer*>(child)) ++count;
        return count;
    }
    // Code 0 stands for success; the tests use 1 for a failed purchase.
    static inapp::PurchaseResult answer(const std::string& product, int code = 0) {
        inapp::PurchaseResult result;
        result.result = code;
        result.productId = product;
        return result;
    }
    // Replaces the whole provider list in the shared plugin, so a test that needs the other
    // provider afterwards has to put it back.
    void useUnityAds() {
        ServicePlugin::getInstance()->providers[ServicePlugin::kRewardedVideo] = {ServicePlugin::kUnityads};
    }
};

TEST_F(ShopLayerTest, EachCallerGetsItsProductsAndTheGiftLeadsEnabled) {
    struct Case {
        bool freeGold, levels, gift, unity;
        std::vector<std::string> products;
    };
    // The order is fixed: gift, free gold, then the video or the errands board, then the packs.
    // With no video loaded the default provider gives "tapjoy", while Unity Ads gives
    // "rewardvideo"; the level shop has neither.
    const std::vector<Case> cases = {
        {false, false, false, false, {"tapjoy", gold(1), gold(2), gold(3), gold(4), gold(5)}},
        {false, false, false, true, {"rewardvideo", gold(1), gold(2), gold(3), gold(4), gold(5)}},
        {false, true, true, false, {"gift_gold", level(1), level(2), level(3), level(4), level(5)}},
        {false, true, false, false, {level(1), level(2), level(3), level(4), level(5)}},
        {true, false, false, false, {"free_gold", "tapjoy", gold(1), gold(2), gold(3), gold(4), gold(5)}},
        {true,
         false,
         true,
         true,
         {"gift_gold", "free_gold", "rewardvideo", gold(1), gold(2), gold(3), gold(4), gold(5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeGold << c.levels << c.gift << c.unity);
        store()->set("shopgift", c.gift ? "gift_gold" : "");
        if (c.unity) useUnityAds();
        // Opened only after the gift key and the provider are set, as both shape its list.
        IntrusivePtr<ShopLayer> shop = openShop(c.freeGold, c.levels, false);
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->getProducts(), c.products);
        // One card for each product; fatal, because front() below needs a card to be there.
        ASSERT_EQ(shop->getItems().size(), c.products.size());
        EXPECT_EQ(shop->getName(), "shop");
        if (c.gift) {
            EXPECT_EQ(shop->getItems().front()->getName(), "gift_gold");
            EXPECT_TRUE(item(shop.get(), "gift_gold")->isEnabled());
            EXPECT_TRUE(button(shop.get(), "gift_gold")->isEnabled());
        }
        shop->removeFromParent();
        // Back to the provider that the cases without Unity expect.
        ServicePlugin::getInstance()->providers[ServicePlugin::kRewardedVideo] = {ServicePlugin::kAdcolony};
    }
}

TEST_F(ShopLayerTest, CaptionsAndPricesComeFromTheDefaultsAndStoreDetailsEnableTheItemsNextFrame) {
    IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
    ASSERT_TRUE(shop);
    // A later row of the same name wins.
    EXPECT_EQ(shop->getValue(gold(3)), 2600);
    EXPECT_EQ(label(shop.get(), gold(3), "caption"), "2600");
    // The listed price stands until the store's details replace it on the next frame.
    EXPECT_EQ(label(shop.get(), gold(3), "menu/" + gold(3) + "/normal/cost"), "3.99");
    // A store product cannot be bought before its details arrive, while the board needs none and
    // is enabled at once.
    EXPECT_FALSE(item(shop.get(), gold(3))->isEnabled());
    EXPECT_TRUE(item(shop.get(), "tapjoy")->isEnabled());
    // The board has no price, yet its plank is never left blank.
    const std::string board = label(shop.get(), "tapjoy", "menu/tapjoy/normal/cost");
    EXPECT_NE(board, "");
    EXPECT_NE(board, "<none>");

    director->drawScene(kFrame);
    EXPECT_TRUE(item(shop.get(), gold(3))->isEnabled());
    EXPECT_TRUE(button(shop.get(), gold(3))->isEnabled());
    EXPECT_EQ(label(shop.get(), gold(3), "menu/" + gold(3) + "/normal/cost"), "150.99 emu.");

    // Details with another status leave their item as it is.
    inapp::SkuDetails refused;
    refused.productId = gold(1);
    refused.price = "9.99";
    refused.result = 1;
    // The frame above has enabled this item, so it is disabled by hand; otherwise a wrongly
    // applied answer would leave no trace.
    button(shop.get(), gold(1))->setEnabled(false);
    item(shop.get(), gold(1))->setEnabled(false);
    shop->onDetails(refused);
    // Details take effect on the next frame, so checking without one would prove nothing.
    director->drawScene(kFrame);
    EXPECT_FALSE(item(shop.get(), gold(1))->isEnabled());
    // The earlier price stays; the 9.99 of the refused details is not shown.
    EXPECT_EQ(label(shop.get(), gold(1), "menu/" + gold(1) + "/normal/cost"), "50.99 emu.");
}

TEST_F(ShopLayerTest, AnswersCreditOnceAndOnlySuccessClosesTheShop) {
    // Opened to close after a purchase, so isClosing() tells which answers count as one.
    IntrusivePtr<ShopLayer> shop = openShop(false, false, true);
    ASSERT_TRUE(shop);
    std::vector<std::pair<int, int>> told;
    shop->getPurchaseListeners().add(
        1, [&told](int counter, int amount) { told.emplace_back(counter, amount); });
    setGlimmers(10);

    shop->request_answer(answer(gold(3), 1));
    EXPECT_TRUE(logged("ShopLayer::request_answer Fail"));
    EXPECT_EQ(glimmers(), 10);
    EXPECT_FALSE(shop->isClosing());

    EXPECT_TRUE(sentNames().empty()) << "a failure is not recorded";
    // The fallback "none" comes back only while nothing is stored under the key.
    EXPECT_EQ(store()->get("first_inapp", "none"), "none");

    // Every success reaches the statistics, also one that credits nothing.
    shop->request_answer(answer("com.zembrik.kavrinth.healths"));
    EXPECT_TRUE(logged("product not defined [com.zembrik.kavrinth.healths]"));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"store_purchase"});
    EXPECT_NE(store()->get("first_inapp", "none"), "none");
    // A level product without a value credits nothing either.
    shop->request_answer(answer(level(5)));
    EXPECT_TRUE(logged("product not defined [" + level(5) + "]"));
    EXPECT_FALSE(shop->isClosing());
    EXPECT_TRUE(told.empty());

    shop->request_answer(answer(gold(3)));
    // 10 held before + 2600 = 2610, while the bought total below counts just the 2600.
    EXPECT_EQ(glimmers(), 2610);
    EXPECT_EQ(store()->get<int>("bought_scores1", 0), 2600);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 2600}}));
    EXPECT_TRUE(shop->isClosing());
    // Three successes so far: the unknown product, the level product without a value and the gold
    // pack. The failed answer added none.
    EXPECT_EQ(sentNames(), std::vector<std::string>(3, "store_purchase"));

    // Level products credit their value like gold products; the save holds it all.
    shop->request_answer(answer(level(2)));
    // This kit is worth 700: 2610 + 700 = 3310 held, 2600 + 700 = 3300 bought. An answer is still
    // credited while the shop is closing.
    EXPECT_EQ(glimmers(), 3310);
    EXPECT_EQ(store()->get<int>("bought_scores1", 0), 3300);
    restart();
    EXPECT_EQ(glimmers(), 3310);
    EXPECT_EQ(store()->get<int>("bought_scores1", 0), 3300);
}

TEST_F(ShopLayerTest, TheGiftIsGrantedOnceAndTheKeyGoesWithTheSave) {
    store()->set("shopgift", "gift_gold");
    IntrusivePtr<ShopLayer> shop = openShop(false, true, false);
    ASSERT_TRUE(shop);
    std::vector<std::pair<int, int>> told;
    shop->getPurchaseListeners().add(
        1, [&told](int counter, int amount) { told.emplace_back(counter, amount); });
    mlMenuItem* gift = button(shop.get(), "gift_gold");
    ASSERT_TRUE(gift);
    gift->activate();
    // The second tap has to change nothing: one event, one credit of 20 and one call to the
    // listener.
    gift->activate();
    EXPECT_EQ(sentNames(), std::vector<std::string>{"store_purchase"}) << "the gift is recorded once";
    EXPECT_EQ(glimmers(), 20);
    // A gift is not a purchase, so the bought total stays at 0 although the balance grows.
    EXPECT_EQ(store()->get<int>("bought_scores1", 0), 0);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 20}}));
    EXPECT_FALSE(gift->isEnabled());
    // The gift is granted without asking the store, so there is nothing to block the screen for.
    EXPECT_EQ(blockLayers(), 0);
    restart();
    // The key was cleared in the same save that holds the 20 glimmers, so a restart cannot bring
    // the gift back.
    EXPECT_EQ(store()->get("shopgift"), "");
    EXPECT_EQ(glimmers(), 20);
    shop->removeFromParent();
    IntrusivePtr<ShopLayer> again = openShop(false, true, false);
    EXPECT_EQ(again->getProducts().front(), level(1));
}

TEST_F(ShopLayerTest, ATamperedGiftNameBuildsNoPathAndNoGift) {
    // Names that climb out of the folder, add a path step, are not on the list, hold a space or
    // start with a dot.
    for (const char* tampered :
         {"../../save/savedata", "gift_gold/..", "unlisted_gift", "gift gold", ".gift_gold"}) {
        SCOPED_TRACE(tampered);
        store()->set("shopgift", tampered);
        IntrusivePtr<ShopLayer> shop = openShop(false, true, false);
        ASSERT_TRUE(shop);
        // Just the five level products: the refused name adds no card and does not keep the shop
        // from opening.
        EXPECT_EQ(shop->getProducts().size(), 5u);
        EXPECT_TRUE(logged(std::string("ShopLayer: gift not offered [") + tampered + "]"));
        shop->removeFromParent();
    }
    // Refusing a name does not erase it; the store still holds the last one tried.
    EXPECT_EQ(store()->get("shopgift"), ".gift_gold");
}

TEST_F(ShopLayerTest, AStorePurchaseBlocksTheScreenAndAnswersASecondLaterOnce) {
    IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
    ASSERT_TRUE(shop);
    // Time for the shop to settle and for the store's details to enable the gold button, which
    // starts out disabled.
    run(0.6f);
    setGlimmers(0);
    button(shop.get(), gold(3))->activate();
    EXPECT_EQ(blockLayers(), 1);
    EXPECT_TRUE(inapp::purchaseInProgress);
    // A second tap while the store works: no second block layer and no second purchase.
    shop->buy(gold(1));
    EXPECT_EQ(blockLayers(), 1);
    EXPECT_TRUE(logged("a purchase is in progress, [" + gold(1) + "] not started"));

    // The emulated store answers after about a second: nothing is credited at 0.95 s, and
    // everything is by 1.05 s.
    run(0.95f);
    EXPECT_EQ(glimmers(), 0);
    run(0.1f);
    EXPECT_EQ(glimmers(), 2600);
    EXPECT_FALSE(inapp::purchaseInProgress);
    // The block layer may outlast the credit by a moment, so it gets a little longer to leave.
    run(0.2f);
    EXPECT_EQ(blockLayers(), 0);
    EXPECT_EQ(shop->getBlockLayer(), nullptr);
    // Long enough for a late second answer, from this purchase or the refused one, to show up in
    // the balance.
    run(2.0f);
    EXPECT_EQ(glimmers(), 2600);
    EXPECT_FALSE(shop->isClosing());
}

TEST_F(ShopLayerTest, TheBackKeyLeavesAWaitingPurchaseAndAnAnswerAfterTheShopHasGoneIsCredited) {
    IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
    ASSERT_TRUE(shop);
    run(0.6f);
    setGlimmers(0);
    button(shop.get(), gold(3))->activate();
    ASSERT_EQ(blockLayers(), 1);
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    // Well before the store's answer, so the purchase is still waiting when the key's effect is
    // checked.
    run(0.3f);
    EXPECT_EQ(blockLayers(), 1) << "the back key does not take the block layer away";
    EXPECT_FALSE(shop->isClosing());
    // 0.3 + 0.8 = 1.1 s since the purchase began, past the store's delay of about a second.
    run(0.8f);
    EXPECT_EQ(glimmers(), 2600);

    // The purchase and the video of a shop that is gone by their answer: paid through the user data.
    struct Case {
        const char* what;
        std::string product;
        int paid;
        int bought;
    };
    // Has to be set before the shops open: without a loaded video this provider lists the errands
    // board instead.
    adcolony::videoLoaded = true;
    // A pack pays 500 and counts them all as bought; a video pays 50 and counts none.
    for (const Case& c : {Case{"purchase", gold(1), 500, 500}, Case{"video", "rewardvideo", 50, 0}}) {
        SCOPED_TRACE(c.what);
        shop = openShop(false, false, false);
        ASSERT_TRUE(shop);
        run(0.6f);
        setGlimmers(0);
        // Clears what the purchase before this one added: 2600 in the first round, 500 in the
        // second.
        store()->set<int>("bought_scores1", 0);
        shop->buy(c.product);
        // The screen goes, and the shop with it.
        mainLayer = Layer::create();
        scene->resetMainLayer(mainLayer);
        // The test's own handle has to go as well, or the shop would live on and take the answer
        // itself.
        shop.reset();
        run(1.2f);
        // The log names the product for a purchase but the amount for a video.
        EXPECT_TRUE(logged(std::string("after the shop closed, [") + (c.paid == 50 ? "50" : c.product) +
                           "] credited"));
        EXPECT_EQ(glimmers(), c.paid);
        // Reading the balance again after a restart shows that the late credit was saved, not just
        // held in memory.
        restart();
        EXPECT_EQ(glimmers(), c.paid) << "saved";
        EXPECT_EQ(store()->get<int>("bought_scores1", 0), c.bought);
        EXPECT_EQ(blockLayers(), 0);
    }
    // Nothing waits for that video any more: the next one pays once.
    shop = openShop(false, false, false);
    setGlimmers(0);
    // No shop has asked for a video here, so the finished one has nobody to pay.
    ServicePlugin::getInstance()->onRewardedVideoFinished(false, 0);
    EXPECT_EQ(glimmers(), 0);
}

TEST_F(ShopLayerTest, OnlyTheShopThatAskedCreditsAFinishedVideo) {
    adcolony::videoLoaded = true;
    IntrusivePtr<ShopLayer> under = openShop(false, false, false);
    // Both shops are open at once, this one on top; just this one asks for the video.
    IntrusivePtr<ShopLayer> over = openShop(false, false, false);
    ASSERT_TRUE(under && over);
    ASSERT_EQ(over->getProducts().front(), "rewardvideo");
    EXPECT_EQ(label(over.get(), "rewardvideo", "caption"), "50");
    setGlimmers(0);
    button(over.get(), "rewardvideo")->activate();
    EXPECT_EQ(blockLayers(), 1);
    EXPECT_EQ(under->getBlockLayer(), nullptr);
    run(1.1f);
    // 50 and not 100: the shop beneath hears of no credit of its own.
    EXPECT_EQ(glimmers(), 50);
    run(0.2f);
    EXPECT_EQ(blockLayers(), 0);

    // A video of nobody's asking credits nothing; one finishing without an amount gives the table's value.
    ServicePlugin::getInstance()->onRewardedVideoFinished(false, 0);
    EXPECT_EQ(glimmers(), 50);
    useUnityAds();
    over->buy("rewardvideo");
    // 50 + 60 = 110. No frame is run in between, so with this provider the credit comes before
    // buy() returns.
    EXPECT_EQ(glimmers(), 110);
    // The request was used up by the first finish, so a repeated one adds nothing.
    ServicePlugin::getInstance()->onRewardedVideoFinished(false, 0);
    EXPECT_EQ(glimmers(), 110);
}

TEST_F(ShopLayerTest, CloseSlidesOutOnceAndEscapeDoesTheSame) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
        ASSERT_TRUE(shop);
        run(0.6f);
        // The resting place, copied before closing starts, to compare the slide with.
        const Vec2 home = shop->getPosition();
        if (escape)
            shop->onKeyReleased(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
        else
            shop->close();
        // Closing again while already closing must neither fail nor disturb the slide under way.
        shop->close();
        // The slide takes about half a second: at 0.45 s the shop is lower but still attached, and
        // by 0.55 s it has been removed.
        run(0.45f);
        EXPECT_TRUE(shop->getParent());
        EXPECT_LT(shop->getPosition().y, home.y);
        run(0.1f);
        EXPECT_FALSE(shop->getParent());
    }
}

TEST_F(ShopLayerTest, BadDataGivesZerosAndSkipsTheMissingItem) {
    // Both files are spoiled before the shop is opened, as it reads them while it is being built.
    folder().writeFile("Resources/ini/shop/default_params.xml", "not xml");
    folder().writeFile("Resources/ini/shop/com.zembrik.kavrinth.gold2.xml", "");
    IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(logged("no default parameters [ini/shop/default_params.xml]"));
    EXPECT_TRUE(logged("no product item [" + gold(2) + "]"));
    // Six products less the one whose description is empty; the others are still built.
    EXPECT_EQ(shop->getItems().size(), 5u);
    EXPECT_EQ(label(shop.get(), gold(1), "caption"), "0");
    setGlimmers(5);
    // Without the table the pack's value is 0, so even a successful answer leaves the balance at
    // 5.
    shop->request_answer(answer(gold(1)));
    EXPECT_EQ(glimmers(), 5);
    EXPECT_TRUE(logged("product not defined [" + gold(1) + "]"));
}

}  // namespace
