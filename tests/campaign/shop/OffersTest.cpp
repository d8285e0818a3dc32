// Purchase and promotion offers: the window's macros and price, one purchase at a time, awards given once
// as written, the promotion marked bought; the promotion icon's path check, countdown and window.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "base/InputInjection.h"
#include "app/gear/WallClock.h"
#include "campaign/shop/BlockLayer.h"
#include "campaign/shop/PromoIcon.h"
#include "campaign/shop/PurchaseLayer.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"

using namespace cocos2d;

namespace {

// The window opened by the tests and the icon's getProductName() must agree on this id, so
// fixtures' ini/promo/offer1.xml has to name the same product.
const std::string kProduct = "com.zembrik.kavrinth.promo1";

// Two clocks run in these tests. run() draws frames and moves the services' clock, which brings
// the store's answer; the wall clock behind the countdown is the member now and changes only when
// a test adds to it.
class OffersTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        shoptest::ShopTest::SetUp();
        setWallClock([this] { return now; });
    }
    void TearDown() override {
        // The installed clock captures this fixture, so it has to be taken out before the fixture
        // is destroyed.
        setWallClock(nullptr);
        shoptest::ShopTest::TearDown();
    }

    // The name field is "spring" for every offer built here, but the icon takes its name from the
    // name: entry in params, as the "summer" offer below shows.
    static appgratis::Offer offer(const std::string& params, std::map<std::string, int> amounts = {}) {
        appgratis::Offer result;
        result.name = "spring";
        result.amounts = std::move(amounts);
        result.params.parse(params);
        return result;
    }
    // The result is null when the icon refuses the offer, and then nothing is added to the map.
    IntrusivePtr<PromoIcon> addIcon(const appgratis::Offer& from) {
        IntrusivePtr<PromoIcon> icon = create<PromoIcon>(from);
        if (icon) mainLayer->addChild(icon.get());
        return icon;
    }
    // The icon may be null: a window can be opened and bought from without one. The name is set by
    // hand to match what an icon's own "open" callback gives its window.
    IntrusivePtr<PromoLayer> openWindow(PromoIcon* icon) {
        IntrusivePtr<PromoLayer> window = create<PromoLayer>("ini/promo/offer1.xml", kProduct, icon);
        if (window) {
            window->setName("spring");
            scene->pushLayer(IntrusivePtr<Layer>(window), true);
        }
        return window;
    }
    int blockLayers() const {
        int count = 0;
        for (Node* child : scene->getChildren())
            if (dynamic_cast<BlockLayer*>(child)) ++count;
        return count;
    }
    static std::string text(Node* root, const std::string& path) {
        auto* label = getNodeByPath<Label>(root, path);
        return label ? label->getString() : "<none>";
    }

    int64_t now = 1700000000;
};

TEST(PromoIconTimer, HoursOnlyWhenThereAreAny) {
    // Hours are neither padded nor wrapped into days: 172800 / 3600 gives 48, and 5400 gives 1
    // hour with 1800 seconds left, "1:30:00". Below 3600 the hours go and the minutes are padded
    // to two digits, so 59 reads "00:59".
    const std::vector<std::pair<int64_t, std::string>> rows = {{172800, "48:00:00"}, {5400, "1:30:00"},
                                                               {3600, "1:00:00"},    {59, "00:59"},
                                                               {61, "01:01"},        {1, "00:01"}};
    for (const auto& [seconds, shown] : rows)
        EXPECT_EQ(PromoIcon::timerText(seconds), shown) << seconds;
}

TEST(PromoIconPath, OnlyAPlainFileInThePromotionFolder) {
    for (const char* good : {"ini/promo/icon1.xml", "ini/promo/Spring_2.xml"})
        EXPECT_TRUE(PromoIcon::isPromoPath(good)) << good;
    // Each path breaks one rule: an empty stem, a step up, a subfolder, another folder, something
    // after the extension, a space, a cut extension, or the folder in the wrong case.
    for (const char* bad : {"", "ini/promo/.xml", "ini/promo/../savedata.xml", "ini/promo/a/b.xml",
                            "ini/shop/item.xml", "/etc/passwd", "ini/promo/icon1.xml.bak",
                            "ini/promo/ic on.xml", "ini/promo/icon1.xm", "Ini/promo/icon1.xml"})
        EXPECT_FALSE(PromoIcon::isPromoPath(bad)) << bad;
}

TEST_F(OffersTest, TheOffersAmountsAreMacrosWhileTheWindowLoadsOnly) {
    IntrusivePtr<PromoIcon> icon =
        addIcon(offer("path:ini/promo/offer1.xml,name:spring", {{"GEM", 2500}, {"GOLD", 0}}));
    ASSERT_TRUE(icon);
    IntrusivePtr<PromoLayer> window = openWindow(icon.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(text(window.get(), "gem"), "2500");
    EXPECT_TRUE(window->getChildByName("gem")->isVisible());
    // A zero amount is still written into its label, but the label is hidden; that is what the
    // derived GOLD_visible macro is for.
    EXPECT_EQ(text(window.get(), "gold"), "0");
    EXPECT_FALSE(window->getChildByName("gold")->isVisible());
    // The macros table is shared by all loading, so an amount left in it would leak into the next
    // description loaded.
    EXPECT_EQ(xmlLoader::macros.count("GEM"), 0u);
    EXPECT_EQ(xmlLoader::macros.count("GOLD_visible"), 0u);
    ASSERT_EQ(window->getAwards().size(), 2u);
    EXPECT_FALSE(window->getAwards()[0]->getDoubled());
    // The store knows the product: the button is enabled and shows its price.
    auto* buy = getNodeByPath<MenuItem>(window.get(), "menu/buy");
    ASSERT_TRUE(buy);
    EXPECT_TRUE(buy->isEnabled());
    EXPECT_EQ(text(buy, "normal/text"), "99.00 emu.");
}

TEST_F(OffersTest, AProductTheStoreDoesNotKnowKeepsItsButtonAsLoaded) {
    IntrusivePtr<PurchaseLayer> window =
        create<PurchaseLayer>("ini/promo/offer1.xml", std::string(kPrefix) + ".nothing");
    ASSERT_TRUE(window);
    auto* buy = getNodeByPath<MenuItem>(window.get(), "menu/buy");
    ASSERT_TRUE(buy);
    // Disabled with "?" is how the description itself writes the button; only a product found in
    // the store changes that.
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_EQ(text(buy, "normal/text"), "?");
}

TEST_F(OffersTest, OnePurchaseAtATimeAwardsPaidOnceAsWrittenAndThePromotionMarkedBought) {
    IntrusivePtr<PromoIcon> icon = addIcon(offer("path:ini/promo/offer1.xml,name:spring"));
    ASSERT_TRUE(icon);
    IntrusivePtr<PromoLayer> window = openWindow(icon.get());
    ASSERT_TRUE(window);
    setGlimmers(0);
    window->buy();
    EXPECT_EQ(blockLayers(), 1);
    // The refused call must not stack a second block layer, since one answer takes away just one
    // purchase's worth of waiting.
    window->buy();
    EXPECT_EQ(blockLayers(), 1);
    EXPECT_TRUE(logged("PurchaseLayer: a purchase is in progress, [" + kProduct + "] not started"));

    // The store answers after a second, so 1.1 seconds is just enough to receive it.
    run(1.1f);
    EXPECT_EQ(glimmers(), 150);
    EXPECT_EQ(blockLayers(), 0);
    // The mark is kept under the promotion's name followed by "promo"; the raw key and its reader
    // are both checked.
    EXPECT_EQ(store()->get("springpromo"), "yes");
    EXPECT_TRUE(PromoIcon::isBought("spring"));
    // A second success for the same window pays nothing more.
    inapp::PurchaseResult again;
    again.productId = kProduct;
    window->onPurchaseResult(again);
    EXPECT_EQ(glimmers(), 150);
    run(0.2f);
    EXPECT_FALSE(window->getParent());

    // A bought promotion's icon stays hidden on the map.
    icon->removeFromParent();
    // The test's own pointer keeps the icon alive between the removal and this call, which brings
    // it back onto the map after the purchase was recorded.
    mainLayer->addChild(icon.get());
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(OffersTest, TheBackKeyLeavesAWaitingPurchaseAndAWindowGoneByTheAnswerStillPays) {
    IntrusivePtr<PromoIcon> icon = addIcon(offer("path:ini/promo/offer1.xml,name:spring"));
    ASSERT_TRUE(icon);
    IntrusivePtr<PromoLayer> window = openWindow(icon.get());
    ASSERT_TRUE(window);
    run(0.3f);
    setGlimmers(0);
    window->buy();
    ASSERT_EQ(blockLayers(), 1);
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    run(0.3f);
    EXPECT_EQ(blockLayers(), 1) << "the back key does not take the block layer away";
    EXPECT_TRUE(window->getParent());
    // With the 0.3 seconds already run since buy(), this makes 1.1, past the store's answer.
    run(0.8f);
    EXPECT_EQ(glimmers(), 150);

    // The window is gone before the store answers: the awards are paid and saved, the promotion marked.
    store()->set("springpromo", "");
    window = openWindow(icon.get());
    ASSERT_TRUE(window);
    setGlimmers(0);
    window->buy();
    // The screen goes, and the window with it.
    mainLayer = Layer::create();
    scene->resetMainLayer(mainLayer);
    // This pointer would otherwise keep the window alive, and the answer would still find it.
    window.reset();
    run(1.1f);
    EXPECT_EQ(glimmers(), 150);
    // The mark was cleared before this second purchase, so only the late answer can have set it.
    EXPECT_TRUE(PromoIcon::isBought("spring"));
    EXPECT_TRUE(logged("PurchaseLayer: the answer came after the window closed, [" + kProduct + "] paid"));
    // The balance surviving a restart shows that the award was saved, not just added in memory.
    restart();
    EXPECT_EQ(glimmers(), 150);
}

TEST_F(OffersTest, ADisposableSwitchThatIsNeitherYesNorNoKeepsTheOfferAndIsTold) {
    // Before, any text but yes kept the offer without a word.
    const struct {
        const char* value;
        bool bought;
        bool told;
    } cases[] = {
        {"yes", true, false},
        {"no", false, false},
        {"sure", false, true},
    };
    IntrusivePtr<PromoIcon> icon = addIcon(offer("path:ini/promo/offer1.xml,name:spring"));
    ASSERT_TRUE(icon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The mark and the log outlast a round: without clearing, the "yes" case would make "no"
        // look bought.
        store()->set("springpromo", "");
        logLines.clear();
        IntrusivePtr<PromoLayer> window = openWindow(icon.get());
        ASSERT_TRUE(window);
        // Set after loading and before buying, which works because the switch is read when the
        // purchase is handled, not when the window loads.
        window->getParamCollection()["disposable"] = c.value;
        window->buy();
        run(1.1f);
        EXPECT_EQ(PromoIcon::isBought("spring"), c.bought);
        EXPECT_EQ(
            logged(std::string("ini/promo/offer1.xml paramcollection disposable: flag [") + c.value + "]"),
            c.told);
    }
}

TEST_F(OffersTest, AForeignOrFailedResultOnlyTakesTheBlockLayerAway) {
    IntrusivePtr<PromoLayer> window = openWindow(nullptr);
    ASSERT_TRUE(window);
    setGlimmers(0);
    // Each pass has one thing wrong: code 0 is a success for another product, code 1 a failure for
    // the right one.
    for (int code : {0, 1}) {
        window->buy();
        ASSERT_EQ(blockLayers(), 1);
        inapp::PurchaseResult result;
        result.result = code;
        result.productId = code == 0 ? std::string(kPrefix) + ".gold1" : kProduct;
        window->onPurchaseResult(result);
        // Drops the purchase buy() started, so the store's own answer can't arrive later and pay
        // the 150.
        inapp::resetStore();
        run(0.1f);
        EXPECT_EQ(blockLayers(), 0);
        EXPECT_TRUE(window->getParent());
        EXPECT_EQ(glimmers(), 0);
    }
    EXPECT_FALSE(PromoIcon::isBought("spring"));
}

TEST_F(OffersTest, TheIconCountsDownFromItsAcceptanceAndGoesAtTheEnd) {
    IntrusivePtr<PromoIcon> icon = addIcon(offer("path:ini/promo/offer1.xml,name:spring"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getName(), "spring");
    EXPECT_EQ(icon->getDuration(), PromoIcon::kDefaultDuration);
    EXPECT_EQ(icon->getProductName(), kProduct);
    EXPECT_EQ(text(icon.get(), "timer"), "48:00:00");
    // Leaves 3600 seconds of the 172800. The next steps leave 1 and then 0, where the icon removes
    // itself; the frames after each step let it notice the new time.
    now += PromoIcon::kDefaultDuration - 3600;
    run(1.1f);
    EXPECT_EQ(text(icon.get(), "timer"), "1:00:00");
    now += 3599;
    run(1.1f);
    EXPECT_EQ(text(icon.get(), "timer"), "00:01");
    now += 1;
    run(1.1f);
    EXPECT_FALSE(icon->getParent());

    // The offer's duration wins over the file's and is kept for the next icon of that name.
    IntrusivePtr<PromoIcon> second = addIcon(offer("path:ini/promo/offer1.xml,name:summer,duration:5400"));
    ASSERT_TRUE(second);
    EXPECT_EQ(text(second.get(), "timer"), "1:30:00");
    // The default of 0 shows that the duration was really stored, under "promoduration" and the
    // icon's name.
    EXPECT_EQ(store()->get<int>("promodurationsummer", 0), 5400);

    // "open" shows the offer window under the icon's name.
    second->getCallback("open")(second.get());
    bool opened = false;
    for (Node* child : scene->getChildren())
        if (auto* window = dynamic_cast<PromoLayer*>(child)) opened = window->getName() == "summer";
    EXPECT_TRUE(opened);
}

TEST_F(OffersTest, AnOfferOutsideThePromotionFolderOrWithoutADescriptionGivesNoIcon) {
    for (const char* path : {"../save/savedata.xml", "ini/shop/item.xml", "ini/promo/../../x.xml", ""}) {
        EXPECT_FALSE(create<PromoIcon>(offer(std::string("name:spring,path:") + path))) << path;
        EXPECT_TRUE(logged(std::string("PromoIcon: offer path refused [") + path + "]")) << path;
    }
    // This path passes the folder check, so the refusal comes from a later step, loading the
    // description, and logs a different line.
    EXPECT_FALSE(create<PromoIcon>(offer("path:ini/promo/noroot.xml,name:spring")));
    EXPECT_TRUE(logged("PromoIcon::init 1"));
    // The standing icon by name: its look, and no countdown until an offer starts one.
    IntrusivePtr<PromoIcon> standing = make<PromoIcon>();
    ASSERT_TRUE(standing->initByName(PromoIcon::kStandingIcon, "standing"));
    // A start time of 0 means no countdown. Taken as a real time it would have run out long before
    // now, and the icon would be gone after these frames.
    EXPECT_EQ(standing->getStartTime(), 0);
    mainLayer->addChild(standing.get());
    run(1.1f);
    EXPECT_TRUE(standing->getParent());
}

}  // namespace
