// A player action is wholly on disk or not at all. Each row is run twice from the same start: once as it
// is, to learn the state after it, and once with every write refused after the action's first save, as a
// kill or a power cut there would leave it. The save read again must hold the state before or the state
// after (the action's memory saved in full), never a mix, and the plain run must write the save once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../quests/QuestScreenFixture.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "battle/items/ItemShop.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/inventory/GearIcon.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/quests/EveryDayAward.h"
#include "campaign/quests/QuestIcon.h"
#include "campaign/shop/ShopGear.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/documents/AtomicFile.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

namespace {

class WholeActionTest : public questtest::QuestScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(questtest::QuestScreenTest::SetUp());
        // Prices that move the counters: a sale or an upgrade that pays nothing would hide half an action.
        writeResource("ini/gearparams.xml",
                      "<gearparams maxlevel=\"10\" inventoryexpand=\"10\">"
                      "<costupgrade v1=\"40\" v2=\"80\" v3=\"150\"/><costcell v1=\"10\" v2=\"20\" v3=\"40\"/>"
                      "</gearparams>");
        forgetCaches();
        params()->reload();
    }

    struct Action {
        const char* name;
        // From an empty save: what the player holds before the action (it is saved by the harness).
        std::function<void()> setUp;
        std::function<void()> act;
        // Store keys the action changes, besides the counters, the gears and the attachments.
        std::vector<std::string> keys;
    };

    // Everything an action may change, as the next start reads it.
    std::string view(const Action& action) const {
        std::string text = "glimmers " + std::to_string(gold()) + ", silver " +
                           std::to_string(counters()->get(ScoreCounter::kBattleMoney)) + ", capacity " +
                           std::to_string(inventory()->capacity) + ", gears";
        for (const GearItemPtr& gear : inventory()->getGears())
            text += " [" + gear->toString() + "]";
        text += ", on bolter [" + store()->get("attachedgearsbolter") + "]";
        for (const std::string& key : action.keys)
            text += ", " + key + " [" + store()->get(key) + "]";
        return text;
    }

    void start(const Action& action) {
        setFileWriteFault({});
        wipeSave();
        loadGear();
        action.setUp();
        store()->save();
        restartGear();
    }

    // The first save of the action goes through; every write after it fails.
    static void refuseAfterFirstSave() {
        auto completed = std::make_shared<int>(0);
        setFileWriteFault([completed](FileWriteStep step) {
            if (step == FileWriteStep::Open && *completed > 0) return false;
            if (step == FileWriteStep::SyncFolder) ++*completed;
            return true;
        });
    }

    void check(const Action& action) {
        SCOPED_TRACE(action.name);
        start(action);
        const std::string before = view(action);
        countSaves();
        action.act();
        const int written = saves;
        setFileWriteFault({});
        // The whole action as memory holds it: what any later save would write.
        inventory()->save();
        restartGear();
        const std::string after = view(action);
        EXPECT_NE(before, after) << "the action changes nothing stored";
        EXPECT_EQ(written, 1) << "saves of one action";

        start(action);
        refuseAfterFirstSave();
        action.act();
        setFileWriteFault({});
        restartGear();
        const std::string found = view(action);
        EXPECT_TRUE(found == before || found == after)
            << "before: " << before << "\nafter:  " << after << "\nfound:  " << found;
    }

    static void setGold(int value) { counters()->add(ScoreCounter::kGold, value - gold(), true); }
    static GearItemPtr firstGear() { return inventory()->getGears().front(); }
    static GearItemPtr gearNamed(const std::string& name) {
        for (const GearItemPtr& gear : inventory()->getGears())
            if (gear->name == name) return gear;
        return {};
    }
    // The bolter's page in the gear bag, as the player attaches and takes off gears on it.
    static IntrusivePtr<UnitDetails> bolterPage() {
        IntrusivePtr<UnitDetails> page = ::create<UnitDetails>();
        if (page) page->setTowerName("bolter");
        return page;
    }

    IntrusivePtr<Quest> quest;
};

TEST_F(WholeActionTest, EveryActionIsOnDiskWhollyOrNotAtAll) {
    const std::string stored = gearText(1, "rate", 2, GearItem::Upgrading, "", 3600, 3600, now);
    const Action actions[] = {
        {"selling a gear",
         [] {
             setGold(10);
             inventory()->addGear("power", 2);
         },
         [] { ::create<InventoryGearList>()->onSellAnswer(DialogConfirm::kConfirmed, firstGear()); },
         {}},
        {"upgrading a gear",
         [] {
             setGold(5000);
             inventory()->addGear("power", 1);
             inventory()->addGear("power", 1);
         },
         [] { ::create<InventoryGearList>()->onUpgradeAnswer(DialogConfirm::kConfirmed, firstGear()); },
         {"QuestTaskGearUpgradepower2", "QuestTaskGearUpgradeany2"}},
        {"buying in the gear shop",
         [] { setGold(100); },
         [] {
             ::make<ShopGear>()->onBuyAnswer(DialogConfirm::kConfirmed, {"rate", 2}, 40);
         },
         {}},
        {"the daily award",
         [] {},
         [] {
             IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
             ASSERT_TRUE(award);
             award->onGet(award);
         },
         {EveryDayAward::kDayKey, EveryDayAward::kNumberKey}},
        {"a quest's award",
         [this] {
             quest = activeQuest("q",
                                 "<award type=\"award\" crystal=\"5\" silver=\"3\"/>"
                                 "<award type=\"awardgear\" name=\"rate\" level=\"3\"/>");
         },
         [this] { EXPECT_TRUE(quest->giveAwards()); },
         {"questawardrecievedq"}},
        {"a quest's award taken on its icon, which starts the next quest",
         [this] {
             writeResource("ini/quests/tree.xml",
                           "<tree><q name=\"paid\"/><q name=\"later\" after=\"paid\"/></tree>");
             writeQuest("later", "<task type=\"lumberjack\" count=\"5\"/>");
             writeQuest("paid",
                        "<award type=\"award\" crystal=\"5\"/>"
                        "<award type=\"awardgear\" name=\"rate\" level=\"3\"/>",
                        "iconpath=\"ini/quests/probe_icon.xml\"");
             writeResource("ini/quests/probe_icon.xml", "<node/>");
             forgetCaches();
             manager()->reset();
         },
         [] {
             ASSERT_EQ(manager()->getActive().count("paid"), 1u);
             IntrusivePtr<QuestIcon> icon = ::create<QuestIcon>(manager()->getActive().at("paid"));
             ASSERT_TRUE(icon);
             icon->onAward(::create<mlMenuItem>());
         },
         {"questawardrecievedpaid", "questwacactivatedlater"}},
        {"finishing a gear's timer for glimmers",
         [&stored] {
             setGold(500);
             store()->set("InventoryGear_data", stored);
         },
         [] {
             IntrusivePtr<GearIcon> icon = ::create<GearIcon>(false, 1, firstGear());
             ASSERT_TRUE(icon);
             icon->onRateAnswer(DialogConfirm::kConfirmed);
         },
         {}},
        {"attaching a gear on its tower's page, the inventory tutorial's task",
         [] {
             TutorialManager::getInstance()->reset();
             store()->set("tutorialt_inventory", "");
             EXPECT_TRUE(TutorialManager::getInstance()->dispatch("inventory_didopened"));
             inventory()->addGear("crit", 1);
         },
         [] {
             IntrusivePtr<UnitDetails> page = bolterPage();
             ASSERT_TRUE(page);
             page->onAttachAnswer(DialogConfirm::kConfirmed, gearNamed("crit"));
         },
         {"tutorialt_inventory"}},
        {"taking a gear off its tower",
         [] {
             inventory()->addGear("crit", 1);
             equipment()->attachGear("bolter", firstGear());
         },
         [] {
             IntrusivePtr<UnitDetails> page = bolterPage();
             ASSERT_TRUE(page);
             page->onExtractAnswer(DialogConfirm::kConfirmed, firstGear());
         },
         {}},
        {"buying in the bonus-item shop",
         [] { setGold(1000); },
         [] {
             IntrusivePtr<ItemShop> shop = ::create<ItemShop>();
             ASSERT_TRUE(shop);
             shop->buy(nullptr, "bonusitem_dynamit", 5);
         },
         {"bonusitembonusitem_dynamit"}},
        {"upgrading in the bonus-item shop",
         [] { setGold(5000); },
         [] {
             IntrusivePtr<ItemShop> shop = ::create<ItemShop>();
             ASSERT_TRUE(shop);
             shop->setProperty("activeitem", "bonusitem_dynamit");
             shop->onUpgradeAnswer(DialogConfirm::kConfirmed);
         },
         {"BonusItemLevelbonusitem_dynamit"}},
        {"the glimmer market's gift",
         [] { store()->set(ShopLayer::kGiftKey, "gift_gold"); },
         [] {
             IntrusivePtr<ShopLayer> market = ::create<ShopLayer>(false, false, false);
             ASSERT_TRUE(market);
             market->buy("gift_gold");
         },
         {ShopLayer::kGiftKey}},
        {"expanding the bag",
         [] { setGold(5000); },
         [] { InventoryLayer::onExpandAnswer(DialogConfirm::kConfirmed); },
         {}},
        {"a tutorial's gift of gears",
         [] {},
         [] { ::make<Tutorial>()->setProperty(TutorialManager::kAddGears, "power:2,rate:1"); },
         {}},
        {"the inventory tutorial's gifts",
         [] {
             // The last run's tutorial closes, which counts it as shown: counted anew from none.
             TutorialManager::getInstance()->reset();
             store()->set("tutorialt_inventory", "");
         },
         [] { EXPECT_TRUE(TutorialManager::getInstance()->dispatch("inventory_didopened")); },
         {"shopgift", "tutorialt_inventory"}},
        {"the progress reset",
         [] {
             setGold(300);
             counters()->add(ScoreCounter::kBattleMoney, 20, true);
             inventory()->addGear("radius", 2);
             store()->set("level_passed", "4");
         },
         [] { store()->resetProgress(); },
         {"level_passed"}},
    };
    for (const Action& action : actions)
        check(action);
    TutorialManager::getInstance()->reset();
    removeResource("ini/quests/tree.xml");
    forgetCaches();
}

// An older save holds the counters in the clear; a start rewrites them enciphered under "version" 2. Done
// one save per counter, a kill after the first would leave a version 2 save without the others.
TEST_F(WholeActionTest, AnOlderSaveIsRewrittenInOneSave) {
    wipeSave();
    store()->set("scores_0", "7");
    store()->set("scores_1", "250");
    store()->set("scores_3", "4");
    store()->set("version", "1");
    store()->flush();
    mlUserData::unload();
    // Read first: loading writes the backup copy, which is no save of the player's.
    ASSERT_EQ(store()->get("version"), "1");
    refuseAfterFirstSave();
    counters()->reload();
    setFileWriteFault({});
    restart();
    EXPECT_EQ(store()->get<int>("version", 0), 2);
    EXPECT_EQ(counters()->get(0), 7);
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 250);
    EXPECT_EQ(counters()->get(ScoreCounter::kFuel), 4);
}

}  // namespace
