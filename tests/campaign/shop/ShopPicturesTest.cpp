// The shops as the player sees them, drawn headless from the staged game data at half size and compared
// with the pictures in reference/: the glimmer shop in its map and battle forms (and the map form in
// Russian), the block layer over it, a claimed gift, the map's counters bar in the middle of a count and
// beneath the daily award's window, and the gear shop with its buy dialog. The cards fill the room under the
// caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/services/PlayerServicesFixture.h"
#include "app/services/ProductTable.h"
#include "app/services/Store.h"
#include "campaign/quests/EveryDayAward.h"
#include "campaign/shop/ScoreLayer.h"
#include "campaign/shop/PriceText.h"
#include "campaign/shop/ShopGear.h"
#include "campaign/shop/ShopLayer.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/support/StagedGame.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/Panel.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../campaign/shop";

class ShopPictures : public kavtest::PlayerServicesTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        kavtest::PlayerServicesTest::SetUp();
        if (HasFatalFailure()) return;
        stage = kavtest::halfSizeStage();
        ASSERT_NE(stage->view(), nullptr);
        useLanguage("en");
        inapp::resetStore();
        kavtest::loadSheets({"images", "shop", "inv"});
        ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("shop::card.png"))
            << "the game's art is not staged";
    }

    void TearDown() override {
        screen.reset();
        scene.reset();
        stage.reset();
        ImageManager::getInstance()->reset();
        inapp::resetStore();
        kavtest::useProgramResources();
        Language::getInstance()->onCreate();
        xmlLoader::erase_macro("LOCALE");
        xmlLoader::erase_macro("LOCALE_DIR");
        kavtest::PlayerServicesTest::TearDown();
    }

    static void useLanguage(const std::string& code) { kavtest::useStagedLanguage(code); }

    // A plain wooden screen under the layers that a test pushes.
    void showScreen() {
        screen = Layer::create();
        auto wood = ::create<Panel>();
        wood->setFolder("images::panel/wood_");
        wood->setContentSize(Size(1366, 768));
        screen->addChild(wood);
        scene = ::create<SmartScene>(screen);
        stage->run(scene.get(), 1);
    }

    // The map's counters bar on the wooden screen, its count-up over, the player holding `gold` glimmers.
    IntrusivePtr<ScoreLayer> showMapBarWith(int gold) {
        counters()->add(ScoreCounter::kGold, gold - counters()->get(ScoreCounter::kGold));
        showScreen();
        IntrusivePtr<ScoreLayer> bar = ::create<ScoreLayer>("ini/scores_map.xml");
        if (!bar) return bar;
        screen->addChild(bar.get());
        run(0.6f);
        return bar;
    }

    void run(float seconds) {
        for (float t = 0; t + kFrame / 2 < seconds; t += kFrame) {
            clock += ms(static_cast<int>(kFrame * 1000));
            stage->run(nullptr, 1, kFrame);
        }
    }

    IntrusivePtr<ShopLayer> openShop(bool freeGold, bool levels, bool closeAfterPurchase) {
        IntrusivePtr<ShopLayer> shop = ::create<ShopLayer>(freeGold, levels, closeAfterPurchase);
        if (shop) scene->pushLayer(IntrusivePtr<Layer>(shop), true);
        return shop;
    }

    static Rect worldBox(Node* node) {
        const Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
        return Rect(low, Size(high - low));
    }

    // Every card whole on the screen below the caption, none over another, the rows centred across
    // the screen and the cards' block in the middle of the room under the caption.
    static ::testing::AssertionResult cardsFillTheRoom(ShopLayer* shop) {
        const Size screen = Director::getInstance()->getWinSize();
        // The caption: the shop's own text, beside the clipped cards (the menu's children are its cards).
        Node* caption = nullptr;
        for (Node* child : shop->Node::getChildren())
            if (dynamic_cast<Text*>(child)) caption = child;
        if (!caption) return ::testing::AssertionFailure() << "no caption";
        const float roomTop = worldBox(caption).getMinY();
        std::vector<Rect> cards;
        for (const auto& item : shop->getItems())
            cards.push_back(worldBox(item.get()));
        float low = screen.height, high = 0, left = screen.width, right = 0;
        for (size_t i = 0; i < cards.size(); ++i) {
            const Rect& card = cards[i];
            if (card.getMinX() < 0 || card.getMaxX() > screen.width || card.getMinY() < 0 ||
                card.getMaxY() > roomTop)
                return ::testing::AssertionFailure() << "card " << i << " at " << card.origin.x << ","
                                                     << card.origin.y << " leaves the room";
            for (size_t j = 0; j < i; ++j)
                if (card.intersectsRect(cards[j]))
                    return ::testing::AssertionFailure() << "cards " << j << " and " << i << " meet";
            low = std::min(low, card.getMinY());
            high = std::max(high, card.getMaxY());
            left = std::min(left, card.getMinX());
            right = std::max(right, card.getMaxX());
        }
        if (std::abs((left + right) / 2 - screen.width / 2) > 2)
            return ::testing::AssertionFailure()
                   << "the cards stand off the middle: " << left << ".." << right;
        if (std::abs((low + high) / 2 - roomTop / 2) > 8)
            return ::testing::AssertionFailure() << "the cards stand low or high: " << low << ".." << high;
        // The room is used: the block takes most of its height or of its width.
        if (high - low < roomTop * 0.6f && right - left < screen.width * 0.6f)
            return ::testing::AssertionFailure()
                   << "the cards are squeezed: " << right - left << "x" << high - low;
        return ::testing::AssertionSuccess();
    }

    // Each card's own words (its ribbon's title, the caption under its goods) keep the margin of the
    // ribbon's lower corners, 30 of the card's 220, from the card's sides.
    static ::testing::AssertionResult wordsKeepTheCardsMargin(ShopLayer* shop) {
        for (const auto& item : shop->getItems()) {
            const Rect card = worldBox(item.get());
            const float width = item->getContentSize().width;
            if (width <= 0) return ::testing::AssertionFailure() << "a card without a size";
            const float margin = 30 * card.size.width / width;
            for (Node* child : item->getChildren()) {
                auto* words = dynamic_cast<Label*>(child);
                if (!words || !words->isVisible() || words->getString().empty()) continue;
                const Rect box = worldBox(words);
                if (box.getMinX() < card.getMinX() + margin || box.getMaxX() > card.getMaxX() - margin)
                    return ::testing::AssertionFailure()
                           << "\"" << words->getString() << "\" spans " << box.getMinX() << ".."
                           << box.getMaxX() << " on a card of " << card.getMinX() << ".." << card.getMaxX();
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<Layer> screen;
    IntrusivePtr<SmartScene> scene;
};

TEST_F(ShopPictures, TheMapFormInEnglishAndRussian) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        counters()->add(ScoreCounter::kGold, 300 - counters()->get(ScoreCounter::kGold));
        showScreen();
        IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
        ASSERT_TRUE(shop);
        run(1.0f);
        EXPECT_EQ(shop->getPosition(), shop->getHomePosition());
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("shop_map_") + language));
        EXPECT_TRUE(cardsFillTheRoom(shop.get()));
        EXPECT_TRUE(wordsKeepTheCardsMargin(shop.get()));
        scene.reset();
        screen.reset();
    }
}

TEST_F(ShopPictures, TheBattleFormWithTheGiftAndTheBlockLayerOverIt) {
    store()->set("shopgift", "gift_gold");
    showScreen();
    IntrusivePtr<ShopLayer> shop = openShop(false, true, true);
    ASSERT_TRUE(shop);
    run(1.0f);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "shop_battle"));
    EXPECT_TRUE(cardsFillTheRoom(shop.get()));

    shop->getItemByName(ShopLayer::levelProduct(3))->activate();
    run(0.5f);
    ASSERT_TRUE(shop->getBlockLayer());
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "shop_block"));
}

// A claimed gift's card turns grey and its plank says it was taken, in either language.
TEST_F(ShopPictures, TheClaimedGiftSaysSoInEnglishAndRussian) {
    const std::pair<const char*, const char*> languages[] = {{"en", "Claimed"}, {"ru", "Получен"}};
    for (const auto& [language, taken] : languages) {
        SCOPED_TRACE(language);
        useLanguage(language);
        store()->set("shopgift", "gift_gold");
        showScreen();
        IntrusivePtr<ShopLayer> shop = openShop(false, false, false);
        ASSERT_TRUE(shop);
        run(1.0f);
        mlMenuItem* gift = shop->getItemByName("gift_gold");
        ASSERT_TRUE(gift);
        gift->activate();
        run(1.0f);
        EXPECT_FALSE(gift->isEnabled());
        auto* plank = getNodeByPath<Label>(gift, "menu/gift_gold/disabled/cost");
        ASSERT_TRUE(plank);
        EXPECT_EQ(plank->getString(), taken);
        EXPECT_TRUE(plank->getParent()->isVisible());
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("shop_gift_taken_") + language));
        scene.reset();
        screen.reset();
    }
}

TEST_F(ShopPictures, TheMapBarHalfWayThroughACount) {
    IntrusivePtr<ScoreLayer> bar = showMapBarWith(300);
    ASSERT_TRUE(bar);
    counters()->add(ScoreCounter::kGold, 2600);
    run(0.25f);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "bar_mid_count"));
}

TEST_F(ShopPictures, TheGearShopAndItsBuyDialogInEnglishAndRussian) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        counters()->add(ScoreCounter::kGold, 1000 - counters()->get(ScoreCounter::kGold));
        showScreen();
        IntrusivePtr<ShopGear> shop = ::create<ShopGear>();
        ASSERT_TRUE(shop);
        scene->pushLayer(IntrusivePtr<Layer>(shop), true);
        run(0.6f);
        const std::string suffix = std::string(language) == "en" ? "" : "_ru";
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "shopgear" + suffix));

        auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
        ASSERT_TRUE(gears);
        ASSERT_EQ(gears->getItems().size(), 15u);
        gears->getItemByName("rate2")->activate();
        run(0.5f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "shopgear_dialog" + suffix));
        scene.reset();
        screen.reset();
    }
}

// The daily award's glimmers reach the map's bar while the award's window is still over it.
TEST_F(ShopPictures, TheMapBarShowsTheDailyGlimmersBeneathTheAwardsWindow) {
    IntrusivePtr<ScoreLayer> bar = showMapBarWith(300);
    ASSERT_TRUE(bar);
    store()->set(EveryDayAward::kDayKey, std::to_string(EveryDayAward::today() - 1));
    store()->set(EveryDayAward::kNumberKey, "5");  // the sixth day: a heap of glimmers
    IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
    ASSERT_TRUE(award);
    scene->pushLayer(IntrusivePtr<Layer>(award), true);
    run(2.2f);
    auto* get = getNodeByPath<MenuItem>(award.get(), "menu/get");
    ASSERT_TRUE(get);
    get->activate();
    run(0.1f);
    ASSERT_TRUE(award->getParent()) << "the window has left already";
    auto* gold = dynamic_cast<Label*>(bar->getChildByName("valuegold"));
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->getString(), "@" + std::to_string(counters()->get(ScoreCounter::kGold)));
    EXPECT_GT(counters()->get(ScoreCounter::kGold), 300);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "bar_beneath_daily"));
}

// The cards speak the player's language: the tale's title is set no smaller than the glimmer packs'
// beside it (a title too long for its ribbon shrinks), and the emulated store's currency word on the
// planks is translated too. On every card of both shops, with the gift and the errands board among them,
// the plank's words keep well clear of its copper rivets, the title keeps off the ribbon's slanted ends,
// and the line under the goods stays large enough to read.
TEST_F(ShopPictures, TheCardsTitlesAndPricesInBothLanguages) {
    const std::pair<const char*, const char*> languages[] = {{"en", "50.99 emu."}, {"ru", "50.99 у. е."}};
    auto titleScale = [](const std::string& card) {
        IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>("ini/shop/" + card + ".xml");
        auto* title = item ? getNodeByPath<Label>(item.get(), "title") : nullptr;
        return title ? title->getScale() : 0.0f;
    };
    // A plank's rivets stand 16 px in from each end, 4 px round with their ink; past them, room to spare.
    constexpr float kRivetReach = 16 + 3.5f + 0.75f, kClear = 10;
    // The ribbon's lower, narrower edge runs from 30 to 190 across the 220 px card.
    constexpr float kRibbonLeft = 30, kRibbonRight = 190, kRibbonClear = 6;
    // Below this the small font's letters run together.
    constexpr float kReadable = 0.7f;
    for (const auto& [language, price] : languages) {
        SCOPED_TRACE(language);
        useLanguage(language);
        float packs = 1.0f;
        for (int n = 1; n <= 5; ++n)
            packs = std::min(packs, titleScale(ShopLayer::goldProduct(n)));
        EXPECT_GE(titleScale("rewardvideo"), packs) << Language::getInstance()->string("shop_rewardvideo");
        for (const bool battle : {false, true}) {
            SCOPED_TRACE(battle ? "battle" : "map");
            store()->set("shopgift", "gift_gold");
            showScreen();
            IntrusivePtr<ShopLayer> shop = openShop(false, battle, false);
            ASSERT_TRUE(shop);
            run(0.5f);
            if (!battle) {
                const std::string pack = ShopLayer::goldProduct(1);
                mlMenuItem* item = shop->getItemByName(pack);
                ASSERT_TRUE(item);
                auto* cost = getNodeByPath<Label>(item, "menu/" + pack + "/normal/cost");
                ASSERT_TRUE(cost);
                EXPECT_EQ(cost->getString(), price);
            }
            ASSERT_FALSE(shop->getItems().empty());
            for (const auto& card : shop->getItems()) {
                const std::string name = card->getName();
                SCOPED_TRACE(name);
                auto* plank = getNodeByPath<mlMenuItem>(card.get(), "menu/" + name);
                ASSERT_TRUE(plank);
                const float plankWidth = plank->getContentSize().width;
                for (const char* state : {"normal", "disabled"}) {
                    auto* words = getNodeByPath<Label>(plank, std::string(state) + "/cost");
                    if (!words || words->getString().empty()) continue;
                    const Rect box = words->getBoundingBox();
                    const Vec2 low =
                        plank->convertToNodeSpace(words->getParent()->convertToWorldSpace(box.origin));
                    const Vec2 high = plank->convertToNodeSpace(
                        words->getParent()->convertToWorldSpace(box.origin + Vec2(box.size)));
                    EXPECT_GE(low.x, kRivetReach + kClear)
                        << "\"" << words->getString() << "\" meets the left rivet";
                    EXPECT_LE(high.x, plankWidth - kRivetReach - kClear)
                        << "\"" << words->getString() << "\" meets the right rivet";
                }
                if (auto* title = getNodeByPath<Label>(card.get(), "title")) {
                    const Rect box = title->getBoundingBox();
                    EXPECT_GE(box.getMinX(), kRibbonLeft + kRibbonClear) << title->getString();
                    EXPECT_LE(box.getMaxX(), kRibbonRight - kRibbonClear) << title->getString();
                }
                if (auto* caption = getNodeByPath<Label>(card.get(), "caption");
                    caption && caption->isVisible()) {
                    EXPECT_GE(caption->getScale(), kReadable) << caption->getString();
                }
            }
            scene.reset();
            screen.reset();
        }
    }
}

// Each product the shops sell is one offer: its card shows its own name and glimmers, the price it is listed
// at until the store answers, then the store's price for it. The map's shop sells the gold packs, the
// battle's the lantern kits, which are other products, not the packs renamed. One shop at a time, as the
// store answers the last one that asked.
TEST_F(ShopPictures, EachProductShowsItsOwnNameGlimmersAndPrice) {
    struct Offer {
        bool battle;
        int rank;
        const char* title;
        int glimmers;
        const char* listed;
    };
    const Offer offers[] = {
        {false, 1, "Pouch of glimmers", 500, "0.99"},    {false, 2, "Purse of glimmers", 1200, "1.99"},
        {false, 3, "Chest of glimmers", 2600, "3.99"},   {false, 4, "Cart of glimmers", 6000, "7.99"},
        {false, 5, "Vault of glimmers", 14000, "14.99"}, {true, 1, "Lantern kit I", 300, "0.99"},
        {true, 2, "Lantern kit II", 700, "1.99"},        {true, 3, "Lantern kit III", 1500, "2.99"},
        {true, 4, "Lantern kit IV", 3500, "3.99"},       {true, 5, "Lantern kit V", 8000, "4.99"},
    };
    auto label = [](mlMenuItem* item, const std::string& path) {
        auto* found = item ? getNodeByPath<Label>(item, path) : nullptr;
        return found ? found->getString() : std::string("<none>");
    };
    for (bool battle : {false, true}) {
        showScreen();
        IntrusivePtr<ShopLayer> shop = openShop(false, battle, battle);
        ASSERT_TRUE(shop);
        for (bool answered : {false, true}) {
            if (answered) run(0.5f);
            for (const Offer& offer : offers) {
                if (offer.battle != battle) continue;
                const std::string product =
                    battle ? ShopLayer::levelProduct(offer.rank) : ShopLayer::goldProduct(offer.rank);
                SCOPED_TRACE(product + (answered ? ", the store answered" : ""));
                mlMenuItem* item = shop->getItemByName(product);
                ASSERT_TRUE(item);
                EXPECT_EQ(shop->getValue(product), offer.glimmers);
                EXPECT_EQ(label(item, "title"), offer.title);
                EXPECT_EQ(label(item, "caption"), "@" + std::to_string(offer.glimmers));
                const std::string price =
                    answered ? priceText(inapp::getProductDetails(product).price) : priceText(offer.listed);
                EXPECT_EQ(label(item, "menu/" + product + "/normal/cost"), price);
            }
        }
        scene.reset();
        screen.reset();
    }
}

// The shipped descriptions hold every node the code reaches by name.
TEST_F(ShopPictures, TheShippedShopDataHoldsWhatTheCodeNeeds) {
    std::vector<std::string> products = {"rewardvideo", "tapjoy", "gift_gold"};
    for (int n = 1; n <= 5; ++n) {
        products.push_back(ShopLayer::goldProduct(n));
        products.push_back(ShopLayer::levelProduct(n));
    }
    for (const std::string& product : products) {
        IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>("ini/shop/" + product + ".xml");
        ASSERT_TRUE(item) << product;
        EXPECT_TRUE(getNodeByPath<Label>(item.get(), "menu/buy/normal/cost")) << product;
    }
    IntrusivePtr<mlMenuItem> freeGold = xmlLoader::load_node<mlMenuItem>(ShopLayer::kFreeGoldItem);
    ASSERT_TRUE(freeGold);
    for (const char* path : {"text", "menu/buy/normal/cost", "menu/buy/normal/text"})
        EXPECT_TRUE(getNodeByPath<Label>(freeGold.get(), path)) << path;
    EXPECT_TRUE(getNodeByPath<Sprite>(freeGold.get(), "icon"));

    for (const char* bar : {"ini/scores_map.xml", "ini/scores_inventory.xml", "ini/scores_shop.xml",
                            "ini/scores_shopgear.xml"}) {
        IntrusivePtr<ScoreLayer> layer = ::create<ScoreLayer>(bar);
        ASSERT_TRUE(layer) << bar;
        EXPECT_TRUE(dynamic_cast<Label*>(layer->getChildByName("valuegold"))) << bar;
        auto* shopButton = getNodeByPath<mlMenuItem>(layer.get(), "menu/shop");
        // The shop's own bar needs no way into the shop.
        EXPECT_EQ(shopButton != nullptr, std::string(bar) != "ini/scores_shop.xml") << bar;
    }

    showScreen();
    IntrusivePtr<ShopGear> gearShop = ::create<ShopGear>();
    ASSERT_TRUE(gearShop);
    auto* gears = dynamic_cast<ScrollMenu*>(gearShop->getChildByName("gears"));
    ASSERT_TRUE(gears);
    ASSERT_EQ(gears->getItems().size(), 15u);
    for (const auto& offer : gears->getItems())
        EXPECT_GT(ShopGear::getItemCost(offer.get()), 0) << offer->getName();

    for (bool confirm : {true, false}) {
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(ShopGear::kDialog, "buygear", false);
        ASSERT_TRUE(dialog);
        int heard = 0;
        dialog->getAnswerListeners().add(1, [&heard](int answer) {
            // The first answer: closing tells every listener "cancelled" once more.
            if (heard == 0) heard = answer;
            return true;
        });
        auto* button = getNodeByPath<mlMenuItem>(dialog.get(), confirm ? "menu/ok" : "menu/cancel");
        ASSERT_TRUE(button);
        button->activate();
        EXPECT_EQ(heard, confirm ? DialogConfirm::kConfirmed : DialogConfirm::kCancelled);
    }
}

}  // namespace
