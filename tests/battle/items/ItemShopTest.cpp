// The bonus-item shop on the fixture shop: the start-up grant and tier macros, buying by 1, 5 and 10,
// upgrades through the fail and upgrade dialogs with the don't-ask box, and closing an item page.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <unistd.h>

#include "../support/ItemsFixture.h"
#include "battle/items/ItemShop.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;
using battletest::ItemsTest;

namespace {

constexpr const char* kKeg = "bonusitem_keg";
// The user data keeps an item's level under this prefix joined to the item's name, here
// BonusItemLevelbonusitem_keg. kKeg is a constant expression, so it is ready when this string is
// built at start-up.
const std::string kKegLevel = std::string("BonusItemLevel") + kKeg;

// Holds the shop under test and a count of file writes. A typical test stores its user data, opens
// the shop, presses callbacks by their text and then reads labels, dialogs and user data, with no
// touch input in between.
class ItemShopTest : public ItemsTest {
protected:
    void TearDown() override {
        shop.reset();
        ItemsTest::TearDown();
    }

    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void; a
    // failure ends this call, not the calling test.
    void openShop() {
        shop = ::create<ItemShop>();
        ASSERT_TRUE(shop);
        scene->pushLayer(shop, true);
        frame(0);
    }

    // A missing node or one that is no Text gives a marker instead of a null dereference, so a
    // wrong path fails as a plain string mismatch. The marker's brackets set it apart from the
    // text none, which a shop label can really show.
    std::string label(const std::string& path) const {
        auto* text = getNodeByPath<Text>(shop.get(), path);
        return text ? text->getString() : "<none>";
    }

    // The dialog on top of the scene, or null.
    DialogConfirm* topDialog() const {
        // Groups hold layers and the last one is on top, so both levels are checked for emptiness
        // before back(). The cast makes a top layer of another kind count as no dialog. The
        // pointer does not own: it must not be used after the dialog has left the scene.
        if (scene->getGroups().empty() || scene->getGroups().back().empty()) return nullptr;
        return dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
    }

    // The callback is found by its text, such as buy5:bonusitem_keg, and called with the shop as
    // sender. No button is involved, so a hidden or disabled one does not stop the press; the
    // refusal tests rely on that.
    void press(const std::string& description) { shop->getCallback(description)(shop.get()); }

    // Counts the save file's writes from now on.
    void countSaves() {
        // The hook sees the steps of a file write; counting Rename alone makes one write one
        // count, and returning true lets the write go on. It captures this, so a test must clear
        // it with setFileWriteFault({}) before the fixture is gone.
        saves = 0;
        setFileWriteFault([this](FileWriteStep step) {
            if (step == FileWriteStep::Rename) ++saves;
            return true;
        });
    }

    IntrusivePtr<ItemShop> shop;
    int saves = 0;
};

}  // namespace

TEST_F(ItemShopTest, ANewPlayerGetsTenOfEachItemOnce) {
    ItemShop::initBonusItems();
    // The second call must change nothing: a repeated grant would leave 20 of an item. The
    // ItemShop_award flag, read below with false as its default, shows that the grant was
    // recorded.
    ItemShop::initBonusItems();
    for (const char* item : ItemShop::kItems)
        EXPECT_EQ(data()->getBonusItemCount(item), 10) << item;
    EXPECT_TRUE(data()->get<bool>("ItemShop_award", false));
}

TEST_F(ItemShopTest, TierMacrosByLevel) {
    // The rows sit on the edges of tiers three levels wide: 3 is the last of tier 1, 4 and 6 are
    // the ends of tier 2, and 7 starts tier 3. Level 0 shares tier 1.
    const std::pair<int, const char*> cases[] = {{0, "1"}, {1, "1"}, {3, "1"}, {4, "2"}, {6, "2"}, {7, "3"}};
    for (const auto& [level, tier] : cases) {
        data()->set<int>("BonusItemLevelbonusitem_firebomb", level);
        // The grant is made once, but the macros must follow the stored level on each call, or the
        // row for level 4 would still read 1.
        ItemShop::initBonusItems();
        EXPECT_EQ(xmlLoader::macros["bonusitem_firebomb_level"], tier) << "level " << level;
    }
}

TEST_F(ItemShopTest, LabelsShowCountsPricesAndUpgradeCosts) {
    data()->addBonusItem(kKeg, 4);
    // Owning level 1 makes level 2 the next one on offer, at the 500 read below.
    data()->set<int>(kKegLevel, 1);
    openShop();
    EXPECT_EQ(label("menu/bonusitem_keg_count"), "4");
    EXPECT_EQ(label("menu/bonusitem_storm_count"), "none");  // not counted
    EXPECT_EQ(label("menu/bonusitem_keg_buy/normal/cost"), "@40");
    EXPECT_EQ(label("menu/bonusitem_keg_buy5/normal/cost"), "@180");
    EXPECT_EQ(label("menu/bonusitem_keg_buy10/normal/cost"), "@320");
    EXPECT_EQ(label("bonusitem_keg/menu/2/normal/cost"), "@500");
    auto* bought = getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_keg/menu/1");
    auto* next = getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_keg/menu/2");
    ASSERT_TRUE(bought && next);
    EXPECT_FALSE(bought->isEnabled());
    EXPECT_EQ(bought->getColor(), Color3B(0x80, 0x80, 0x80));
    EXPECT_EQ(bought->getOpacity(), 128);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->getOpacity(), 255);
    // A level past the next cannot be bought yet: it looks locked, though its tap still says why.
    auto* later = getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_keg/menu/3");
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->isEnabled());
    EXPECT_EQ(later->getColor(), Color3B(0x80, 0x80, 0x80));
    EXPECT_EQ(later->getOpacity(), 128);
}

TEST_F(ItemShopTest, PurchaseTable) {
    struct Case {
        const char* callback;
        int currency;
        int boughtCount;
        int currencyAfter;
    };
    // The rows share one shop and one count, so their order matters: 1, 5 and 10 kegs add up to
    // the 16 checked at the end, and the refused rows add nothing.
    const Case cases[] = {
        {"buy:bonusitem_keg", 100, 1, 60},    {"buy5:bonusitem_keg", 200, 5, 20},
        {"buy10:bonusitem_keg", 320, 10, 0},   // exactly the price leaves 0
        {"buy10:bonusitem_keg", 319, 0, 319},  // too little: the currency shop, nothing bought
        {"buy5:bonusitem_keg", 179, 0, 179},
    };
    openShop();
    for (const Case& c : cases) {
        setCounter(1, c.currency);
        const int before = data()->getBonusItemCount(kKeg);
        countSaves();
        press(c.callback);
        setFileWriteFault({});
        // A purchase is one save; a refused one writes nothing.
        EXPECT_EQ(saves, c.boughtCount > 0 ? 1 : 0) << c.callback << " " << c.currency;
        EXPECT_EQ(data()->getBonusItemCount(kKeg), before + c.boughtCount) << c.callback << " " << c.currency;
        EXPECT_EQ(currency(), c.currencyAfter) << c.callback << " " << c.currency;
        EXPECT_EQ(label("menu/bonusitem_keg_count"), std::to_string(before + c.boughtCount));
        // Too little currency says so with the price; only then, asked, the currency shop opens.
        DialogConfirm* question = topDialog();
        EXPECT_EQ(question != nullptr, c.boughtCount == 0) << c.callback << " " << c.currency;
        if (question) {
            EXPECT_EQ(question->getName(), "dialog_bunusitem_nomoney");
            auto* price = getNodeByPath<Text>(question, "price");
            ASSERT_TRUE(price);
            // The fourth character tells the packs apart: 5 in buy5, 1 in buy10. The refused rows
            // are packs of 5 and 10, so there is no case for a single item.
            EXPECT_EQ(price->getString(),
                      std::to_string(*shop->getPrice(kKeg, c.callback[3] == '5' ? 5 : 10)));
            question->answer(true);
            frame(0.1f);
            Layer* top = scene->getGroups().back().back().get();
            EXPECT_TRUE(dynamic_cast<ShopLayer*>(top)) << c.callback << " " << c.currency;
            top->removeFromParent();
        }
        frame(0.1f);
    }
    // Each purchase is saved with the currency.
    mlUserData::unload();
    EXPECT_EQ(UserData::getInstance()->getBonusItemCount(kKeg), 16);
}

TEST_F(ItemShopTest, AnOfferWithoutAValidPriceOrCountIsRefused) {
    // A row either gives the keg one faulty price or presses for the storm with its prices in
    // order, and names the log line expected. A null button skips the check of the hidden button.
    const struct {
        const char* what;
        const char* keg;  // the keg's price rows
        const char* callback;
        const char* button;
        const char* line;
    } cases[] = {
        {"no cost5: the items would be given away", "<cost>40 200</cost><cost10>320</cost10>",
         "buy5:bonusitem_keg", "menu/bonusitem_keg_buy5", "no price [bonusitem_keg:cost5:0]"},
        {"cost5 of 0", "<cost>40 200</cost><cost5>0</cost5><cost10>320</cost10>", "buy5:bonusitem_keg",
         "menu/bonusitem_keg_buy5", "bonusitem_keg row 0 bonusitem cost5: whole count [0]"},
        {"cost10 below 0: the purchase would pay",
         "<cost>40 200</cost><cost5>180</cost5><cost10>-100</cost10>", "buy10:bonusitem_keg",
         "menu/bonusitem_keg_buy10", "bonusitem_keg row 0 bonusitem cost10: whole count [-100]"},
        {"cost of the wrong type", "<cost>free 200</cost><cost5>180</cost5><cost10>320</cost10>",
         "buy:bonusitem_keg", "menu/bonusitem_keg_buy",
         "bonusitem_keg row 0 bonusitem cost: whole count [free]"},
        {"an item that is never spent has no count to buy",
         "<cost>40 200</cost><cost5>180</cost5><cost10>320</cost10>", "buy:bonusitem_storm", nullptr,
         "[bonusitem_storm] is not sold by count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        writeResource(
            "ini/database.xml",
            std::string(
                "<database><bonusitem_storm><maxlevel>2</maxlevel><cost>60 300</cost><cost5>250</cost5>"
                "<cost10>450</cost10></bonusitem_storm><bonusitem_keg><maxlevel>2</maxlevel>") +
                c.keg + "</bonusitem_keg></database>");
        // The database is read again after the file is replaced and before the shop opens;
        // otherwise the shop would work from the prices of the row before.
        DataBase::getInstance()->onCreate();
        openShop();
        if (c.button) {
            auto* button = getNodeByPath<Node>(shop.get(), c.button);
            ASSERT_TRUE(button);
            EXPECT_FALSE(button->isVisible());
        }
        // 1000 covers the prices in these rows, so a refusal cannot come from too little currency;
        // the ShopLayer check below confirms that the currency shop did not open either.
        setCounter(1, 1000);
        const int kegs = data()->getBonusItemCount(kKeg);
        const int storms = data()->getBonusItemCount("bonusitem_storm");
        press(c.callback);
        EXPECT_EQ(currency(), 1000);
        EXPECT_EQ(data()->getBonusItemCount(kKeg), kegs);
        EXPECT_EQ(data()->getBonusItemCount("bonusitem_storm"), storms);
        EXPECT_EQ(dynamic_cast<ShopLayer*>(scene->getGroups().back().back().get()), nullptr);
        EXPECT_TRUE(logged(c.line));
        shop->removeFromParent();
        shop.reset();
    }
}

// The levels are buttons looked up one by one: a count of them past any item's held the shop's opening for
// minutes. Past the bound none is offered; the child runs it first, so a hang fails rather than waits.
TEST_F(ItemShopTest, ALevelCountPastItsBoundOffersNoUpgrade) {
    auto open = [this](const char* levels) {
        writeResource("ini/database.xml", std::string("<database><bonusitem_keg><maxlevel>") + levels +
                                              "</maxlevel><cost>40 200 500</cost><cost5>180</cost5>"
                                              "<cost10>320</cost10></bonusitem_keg></database>");
        DataBase::getInstance()->onCreate();
        openShop();
    };
    // The statement runs in a child process. alarm(30) kills a hung child by a signal, which is no
    // exit with code 0, so the test fails after 30 seconds; _Exit ends a finished one at once,
    // without destructors. What the child opened does not reach this process.
    ASSERT_EXIT(
        {
            ::alarm(30);
            open("2000000000");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "a huge level count must not hang the shop";
    for (const auto& [levels, offered] :
         {std::pair<const char*, bool>{"3", true}, {"2000000000", false}, {"0", false}, {"-4", false}}) {
        SCOPED_TRACE(levels);
        logLines.clear();
        open(levels);
        EXPECT_EQ(label("bonusitem_keg/menu/1/normal/cost") == "@200", offered);
        EXPECT_EQ(logged(std::string("maxlevel: whole count [") + levels + "]"), !offered);
        shop->removeFromParent();
        shop.reset();
    }
}

// Only a level the item has is sold: a price row past the level count, or a count that is refused, once
// sold a level the page never offers; a callback's number that is no whole level bought level 1.
TEST_F(ItemShopTest, OnlyALevelTheItemHasIsSold) {
    struct Case {
        const char* levels;
        int owned;
        const char* press;
        bool bought;
        const char* told;
    };
    // The level count includes level 0: 4 levels end at level 3, so upgrade:4 is refused although
    // the row holds a price for it, 2000. 4294967297 is 2 to the power 32 plus 1, which cut to 32
    // bits would read as 1.
    const Case cases[] = {
        {"4", 2, "upgrade:3", true, ""},
        {"4", 3, "upgrade:4", false, "no level [4]"},
        {"3", 2, "upgrade:3", false, "no level [3]"},
        {"0", 0, "upgrade:1", false, "no level [1]"},
        {"2000000000", 0, "upgrade:1", false, "no level [1]"},
        {"4", 0, "upgrade:1x", false, "[1x]"},
        {"4", 0, "upgrade:4294967297", false, "[4294967297]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levels) + " levels, " + c.press);
        writeResource("ini/database.xml", std::string("<database><bonusitem_keg><maxlevel>") + c.levels +
                                              "</maxlevel><cost>40 200 500 1100 2000</cost><cost5>180</cost5>"
                                              "<cost10>320</cost10></bonusitem_keg></database>");
        DataBase::getInstance()->onCreate();
        data()->set<int>(kKegLevel, c.owned);
        // With the don't-ask answer stored, the upgrade happens on the press itself, so its result
        // can be checked without a dialog.
        data()->set(DialogConfirm::dontAskKey("dialog_bunusitem_upgrade"), "yes");
        setCounter(1, 5000);
        openShop();
        // An upgrade callback names a level but no item; the item comes from this property.
        shop->setProperty("activeitem", kKeg);
        // Cleared after the opening, since opening with a refused level count logs lines of its
        // own.
        logLines.clear();
        press(c.press);
        EXPECT_EQ(data()->get<int>(kKegLevel, 0), c.bought ? c.owned + 1 : c.owned);
        if (!c.bought) {
            EXPECT_EQ(currency(), 5000);
            EXPECT_TRUE(logged(c.told));
        }
        shop->removeFromParent();
        shop.reset();
    }
}

// A locked level's opacity is a byte: past it, it once wrapped (300 showed as 44, -5 as 251). Its tint is
// six hexadecimal digits: a shorter one came out part black ("8080" as 808000).
TEST_F(ItemShopTest, ALockedLevelsOpacityIsHeldToAByteAndItsTintToAColour) {
    struct Case {
        const char* param;
        const char* text;
        int opacity;
        Color3B tint;
        bool told;
    };
    const Color3B white(255, 255, 255);
    // A row sets one of the two parameters, and the other shows its default: opacity 0 or a white
    // tint. An empty opacity reads as 0 without a log line, while 300 and -5 are held to 255 and 0
    // and logged. 80808G has the right length but ends in a letter that is no hexadecimal digit.
    const Case cases[] = {
        {"disableopacity", "128", 128, white, false},
        {"disableopacity", "", 0, white, false},
        {"disableopacity", "300", 255, white, true},
        {"disableopacity", "-5", 0, white, true},
        {"disableopacity", "abc", 0, white, true},
        {"disablecolor", "9A9487", 0, Color3B(0x9A, 0x94, 0x87), false},
        {"disablecolor", "8080", 0, white, true},
        {"disablecolor", "80808G", 0, white, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + "=" + c.text);
        const std::string path = "ini/layers/opacity" + std::to_string(index++) + ".xml";
        // A small shop with one locked button: no level is stored for the keg, so level 2 is past
        // the next one and takes its locked look at creation.
        writeResource(path, std::string("<node type='layerext' name='itemshop'><boxitems>"
                                        "<item name='bonusitem_keg' consumable='yes'/></boxitems><children>"
                                        "<node type='node' name='bonusitem_keg'><children><node type='menu' "
                                        "name='menu'><children><node type='menuitem' name='2' "
                                        "callback='upgrade:2'><paramcollection><") +
                                c.param + " value='" + c.text +
                                "'/></paramcollection></node></children></node></children>"
                                "</node></children></node>");
        logLines.clear();
        shop = ::create<ItemShop>(path);
        ASSERT_TRUE(shop);
        auto* button = getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_keg/menu/2");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getOpacity(), c.opacity);
        EXPECT_EQ(button->getColor(), c.tint);
        EXPECT_EQ(logged(std::string(c.param) + ": ") && logged(std::string("[") + c.text + "]"), c.told);
        shop.reset();
    }
}

TEST_F(ItemShopTest, AnUpgradeToAnyLevelButTheNextShowsTheFailDialog) {
    data()->set<int>(kKegLevel, 2);
    setCounter(1, 5000);
    openShop();
    shop->setProperty("activeitem", kKeg);
    // With level 2 owned, 4 skips a level, 2 is already owned and 1 lies below. The dialog is
    // closed before the next press, so topDialog() cannot find the old one.
    for (const char* level : {"upgrade:4", "upgrade:2", "upgrade:1"}) {
        press(level);
        DialogConfirm* dialog = topDialog();
        ASSERT_NE(dialog, nullptr) << level;
        EXPECT_EQ(dialog->getName(), "dialog_bunusitem_fail") << level;
        dialog->disappear(true);
        frame(0.1f);
    }
    EXPECT_EQ(data()->get<int>(kKegLevel, 0), 2);
    EXPECT_EQ(currency(), 5000);
}

TEST_F(ItemShopTest, UpgradeAsksWithThePriceAndDontAskIsKeptOnlyWithAConfirm) {
    setCounter(1, 5000);
    openShop();
    shop->setProperty("activeitem", kKeg);

    press("upgrade:1");
    DialogConfirm* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "dialog_bunusitem_upgrade");
    auto* price = getNodeByPath<Text>(dialog, "price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "200");
    EXPECT_EQ(xmlLoader::macros.count("cost"), 0u);  // no price left for later screens
    // Cancelled with the box ticked: nothing changes, and the next upgrade asks again.
    dialog->toggleDontAsk(nullptr);
    dialog->answer(false);
    frame(0.1f);
    EXPECT_EQ(data()->get<int>(kKegLevel, 0), 0);
    EXPECT_EQ(currency(), 5000);
    EXPECT_FALSE(DialogConfirm::isDontAsk("dialog_bunusitem_upgrade"));

    press("upgrade:1");
    dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->toggleDontAsk(nullptr);
    countSaves();
    dialog->answer(true);
    setFileWriteFault({});
    frame(0.1f);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(data()->get<int>(kKegLevel, 0), 1);
    EXPECT_EQ(currency(), 4800);
    EXPECT_FALSE(getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_keg/menu/1")->isEnabled());

    // Confirmed with the box ticked: later upgrades happen at once.
    const size_t groups = scene->getGroups().size();
    countSaves();
    press("upgrade:2");
    setFileWriteFault({});
    EXPECT_EQ(saves, 1);
    // An unchanged number of groups shows that no dialog was pushed.
    EXPECT_EQ(scene->getGroups().size(), groups);
    EXPECT_EQ(data()->get<int>(kKegLevel, 0), 2);
    EXPECT_EQ(currency(), 4300);
    // Too little for the next, the don't-ask box ticked or not: it says so with the price first, and only a
    // yes opens the currency shop; nothing is upgraded.
    for (bool dontAsk : {true, false}) {
        data()->set(DialogConfirm::dontAskKey("dialog_bunusitem_upgrade"), dontAsk ? "yes" : "no");
        ASSERT_EQ(DialogConfirm::isDontAsk("dialog_bunusitem_upgrade"), dontAsk);
        for (bool toMarket : {false, true}) {
            SCOPED_TRACE(std::string(dontAsk ? "don't ask" : "ask") +
                         (toMarket ? ", to the market" : ", back"));
            // One below the price of 1100. The amount is set on each pass, and the currency shop
            // is taken away after a yes, so the four combinations start alike.
            setCounter(1, 1099);
            press("upgrade:3");
            DialogConfirm* question = topDialog();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->getName(), "dialog_bunusitem_nomoney");
            auto* cost = getNodeByPath<Text>(question, "price");
            ASSERT_TRUE(cost);
            EXPECT_EQ(cost->getString(), "1100");
            question->answer(toMarket);
            frame(0.1f);
            Layer* top = scene->getGroups().back().back().get();
            EXPECT_EQ(dynamic_cast<ShopLayer*>(top) != nullptr, toMarket);
            if (toMarket) top->removeFromParent();
            frame(0.1f);
            EXPECT_EQ(data()->get<int>(kKegLevel, 0), 2);
            EXPECT_EQ(currency(), 1099);
        }
    }
}

TEST_F(ItemShopTest, AnUpgradeNeedsAnItemPage) {
    setCounter(1, 5000);
    openShop();
    // No activeitem is set and 5000 is plenty, so the missing page alone stops the upgrade.
    press("upgrade:1");
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(data()->get<int>(kKegLevel, 0), 0);
}

TEST_F(ItemShopTest, ClosingAnItemPageGoesBackToTheList) {
    openShop();
    shop->setProperty("activeitem", kKeg);
    // The first call closes the page and empties activeitem while the shop stays on the scene. The
    // second finds no page open and closes the shop itself, which the frames after it let finish.
    shop->disappear(false);
    EXPECT_EQ(shop->getActiveItem(), "");
    EXPECT_NE(shop->getParent(), nullptr);
    shop->disappear(false);
    frames(0.2f);
    EXPECT_EQ(shop->getParent(), nullptr);
}

TEST_F(ItemShopTest, AnUnloadableShopIsNoShop) {
    // create() gives an empty pointer for a description that cannot be loaded, and the log names
    // its path.
    EXPECT_FALSE(::create<ItemShop>("ini/layers/missing.xml"));
    EXPECT_TRUE(logged("ItemShop: cannot load the shop [ini/layers/missing.xml]"));
}
