// The one offer of more inventory slots: its price over the capacity, its macros, its answers, and the
// single save that holds the new slots with their payment.
#include "InventoryFixture.h"

#include "framework/foundations/Macroses.h"

using namespace cocos2d;

namespace {

class InventoryExpand : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InventoryTest::SetUp());
        openEmptyScene();
    }
};

TEST_F(InventoryExpand, CostGrowsWithTheRootOfTheSlotsBought) {
    const std::pair<int, int> table[] = {{0, 310}, {1, 310}, {2, 438}, {4, 620}, {9, 930}};
    for (const auto& [extra, cost] : table) {
        SCOPED_TRACE(extra);
        inventory()->capacity = params()->getBaseCapacity() + extra;
        IntrusivePtr<DialogConfirm> dialog = InventoryLayer::showExpandDialog(true);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getName(), "dialog_expandinventory");
        auto* question = getNodeByPath<Label>(dialog, "question");
        ASSERT_TRUE(question);
        EXPECT_EQ(question->getString(), "dialog_expandinventory " + std::to_string(cost));
        for (const char* macro : {"capacity", "add", "cost"})
            EXPECT_EQ(xmlLoader::macros.count(macro), 0u) << macro;
        dialog->answer(false);
        frames(30);
    }
    IntrusivePtr<DialogConfirm> plain = InventoryLayer::showExpandDialog(false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getName(), "dialog_expandinventoryrequest");
}

TEST_F(InventoryExpand, TooFewCrystalsOpenTheMarketKeepTheDialogAndCancelClosesIt) {
    inventory()->capacity = params()->getBaseCapacity();
    setCrystals(309);
    IntrusivePtr<DialogConfirm> dialog = InventoryLayer::showExpandDialog(true);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(topDialog(), dialog.get());
    countSaves();
    dialog->answer(true);
    frames(30);
    // The player is shown where glimmers come from; nothing is bought or saved.
    ASSERT_TRUE(topMarket());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(inventory()->capacity, 100);
    EXPECT_EQ(crystals(), 309);
    ASSERT_NO_FATAL_FAILURE(closeMarket());
    EXPECT_EQ(topDialog(), dialog.get());
    dialog->answer(false);
    frames(30);
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(inventory()->capacity, 100);
}

TEST_F(InventoryExpand, PaidExpansionIsOnDiskInOneSave) {
    inventory()->capacity = 104;
    setCrystals(1000);
    int changes = 0;
    inventory()->changedListeners.add(77, [&changes] { ++changes; });
    IntrusivePtr<DialogConfirm> dialog = InventoryLayer::showExpandDialog(true);
    ASSERT_TRUE(dialog);
    countSaves();
    dialog->answer(true);
    EXPECT_EQ(saves, 1);
    EXPECT_GE(changes, 1);
    inventory()->changedListeners.remove(77);
    frames(30);
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(inventory()->capacity, 114);
    EXPECT_EQ(crystals(), 1000 - 620);

    // A new run of the program before any other change.
    restartGear();
    EXPECT_EQ(inventory()->capacity, 114);
    EXPECT_EQ(crystals(), 380);
}

TEST_F(InventoryExpand, DontAskBuysAtOnceAndLeavesNoMacros) {
    DialogConfirm::setDontAsk("dialog_expandinventory");
    inventory()->capacity = 100;
    setCrystals(400);
    EXPECT_FALSE(InventoryLayer::showExpandDialog(true));
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(inventory()->capacity, 110);
    EXPECT_EQ(crystals(), 90);
    for (const char* macro : {"capacity", "add", "cost"})
        EXPECT_EQ(xmlLoader::macros.count(macro), 0u) << macro;
    // Too few crystals now: asked again not, bought not.
    EXPECT_FALSE(InventoryLayer::showExpandDialog(true));
    EXPECT_EQ(inventory()->capacity, 110);
    EXPECT_EQ(crystals(), 90);
    EXPECT_TRUE(topMarket());
}

// A start keeps at most 1000 slots: the offer stops there, the last slots before it cost their share of a
// whole expansion, and at the most the player is told so (asked not to be asked or not) and pays nothing.
TEST_F(InventoryExpand, TheSlotsStopWhereAStartCutsThemAndThePlayerIsTold) {
    struct Row {
        int capacity;
        int bought;
    };
    const Row rows[] = {{980, 10}, {990, 10}, {995, 5}, {999, 1}, {1000, 0}, {1200, 0}};
    for (bool dontAsk : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.capacity) + (dontAsk ? ", not asked" : ""));
            if (dontAsk) DialogConfirm::setDontAsk("dialog_expandinventory");
            inventory()->capacity = row.capacity;
            // Saved, so that a start after an offer that sells nothing finds them too.
            counters()->add(ScoreCounter::kGold, 20000 - crystals(), true);
            const long long whole = params()->getExpandCost(row.capacity);
            const int price = row.bought == 0 ? 0 : static_cast<int>((whole * row.bought + 9) / 10);
            IntrusivePtr<DialogConfirm> dialog = InventoryLayer::showExpandDialog(true);
            if (row.bought > 0 && dontAsk) {
                EXPECT_FALSE(dialog);
            } else {
                ASSERT_TRUE(dialog);
                auto* question = getNodeByPath<Label>(dialog, "question");
                ASSERT_TRUE(question);
                if (row.bought > 0) {
                    EXPECT_EQ(question->getString(), "dialog_expandinventory " + std::to_string(price));
                } else {
                    EXPECT_EQ(dialog->getName(), "dialog_expandinventorymost");
                    EXPECT_EQ(question->getString(),
                              "dialog_expandinventorymost " + std::to_string(row.capacity));
                }
                dialog->answer(true);
                frames(30);
                EXPECT_EQ(topDialog(), nullptr) << "the answer closes it";
            }
            EXPECT_EQ(inventory()->capacity, row.capacity + row.bought);
            EXPECT_EQ(crystals(), 20000 - price);
            restartGear();
            EXPECT_EQ(inventory()->capacity, std::min(row.capacity + row.bought, 1000)) << "kept by a start";
            EXPECT_EQ(crystals(), 20000 - price);
            for (const char* macro : {"capacity", "add", "cost"})
                EXPECT_EQ(xmlLoader::macros.count(macro), 0u) << macro;
        }
    }
}

TEST_F(InventoryExpand, MissingDialogFileShowsNothing) {
    folder().remove("Resources/ini/inventory/dialog_expandinventoryrequest.xml");
    EXPECT_FALSE(InventoryLayer::showExpandDialog(false));
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(logged("dialog_expandinventoryrequest.xml"));
}

}  // namespace
