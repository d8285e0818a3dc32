// Dragging gears out of the grid by injected touches, and the wheel: a drag where the grid can scroll
// scrolls it, one where it cannot lifts a copy of an idle gear that a drop on its slot attaches.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "InventoryFixture.h"

using namespace cocos2d;

namespace {

class InventoryDrag : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InventoryTest::SetUp());
        beforeOpening();
        addGears("power", 1, 2);
        addGears("rate", 1, 1);
        inventory()->gears.back()->startUpgrade();
        ASSERT_TRUE(openScreen());
        layer->setShowDialogs(false);
        picked.clear();
        grid()->getGearPickedListeners().add(991, [this](GearItemPtr gear) { picked.push_back(gear); });
    }

    // A press on the point, moves through the steps, and no release yet.
    void press(const Vec2& from, const std::vector<Vec2>& steps) {
        InputInjection::touchBegan(1, from);
        Vec2 at = from;
        for (const Vec2& step : steps) {
            at += step;
            InputInjection::touchMoved(1, at);
        }
        last = at;
    }
    void release(const Vec2& at) { InputInjection::touchEnded(1, at); }

    int stackIndex(const std::string& name) const {
        const auto& items = grid()->getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->getName() == name) return static_cast<int>(i);
        return -1;
    }

    virtual void beforeOpening() {}

    std::vector<GearItemPtr> picked;
    Vec2 last;
};

// The layout's drop radius written out of its bound: the screen's own radius, so a drop on the slot
// still attaches.
class InventoryDragRadius : public InventoryDrag, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeOpening() override {
        const std::filesystem::path file = root / "Resources" / InventoryLayer::kLayoutPath;
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string written = "<cell_radius value=\"30\"/>";
        const size_t at = text.find(written);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, written.size(), std::string("<cell_radius value=\"") + GetParam() + "\"/>");
        std::ofstream(file) << text;
    }
};

TEST_F(InventoryDrag, DownwardsAtTheTopLiftsTheGearAndADropOnItsSlotAttaches) {
    const Vec2 start = cellCentre(stackIndex("power"));
    press(start, {{0, -30}, {0, -10}});
    ASSERT_TRUE(grid()->isDragging());
    ASSERT_TRUE(grid()->getDragNode());
    EXPECT_EQ(grid()->getDragNode()->getParent(), layer.get());
    EXPECT_EQ(grid()->getDragNode()->getLocalZOrder(), InventoryGearList::kDragZOrder);
    EXPECT_EQ(grid()->getScrollOffset(), Vec2::ZERO);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.front()->name, "power");
    const Vec2 lifted = grid()->getDragNode()->getPosition();

    // The copy follows the touch to the panel.
    const Vec2 slot = slotInWorld("power");
    InputInjection::touchMoved(1, slot);
    EXPECT_EQ(grid()->getDragNode()->getPosition(), lifted + (slot - last));
    release(slot);
    EXPECT_FALSE(grid()->isDragging());
    EXPECT_EQ(grid()->getDragNode(), nullptr);
    EXPECT_TRUE(equipment()->hasGearKind("bolter", "power"));
    EXPECT_EQ(text("unitdetails/stats/power"), "105%");
    // The grid rebuilt after the drop: one power gear left in its stack.
    ASSERT_GE(stackIndex("power"), 0);
    EXPECT_EQ(grid()->getStack(dynamic_cast<GearIcon*>(grid()->getItems()[stackIndex("power")].get())).size(),
              1u);
}

TEST_P(InventoryDragRadius, ADropOnTheSlotAttaches) {
    press(cellCentre(stackIndex("power")), {{0, -30}, {0, -10}});
    ASSERT_TRUE(grid()->isDragging());
    const Vec2 slot = slotInWorld("power");
    InputInjection::touchMoved(1, slot);
    release(slot);
    EXPECT_TRUE(equipment()->hasGearKind("bolter", "power"));
    EXPECT_TRUE(logged(std::string("[") + GetParam() + "]"));
}
INSTANTIATE_TEST_SUITE_P(OutOfBound, InventoryDragRadius, ::testing::Values("nan", "-5", "1e30"));

// The tower's picture takes a gear into the free slot of its kind, as the hint says; a slot of that kind
// taken already says why the gear stays in the bag; a drop on neither glides back to its cell.
TEST_F(InventoryDrag, ThePictureTakesTheGearAndARefusedDropSaysWhyOrSpringsBack) {
    Node* picture = node("unitdetails/unit");
    const Vec2 onPicture = picture->getParent()->convertToWorldSpace(picture->getPosition());
    press(cellCentre(stackIndex("power")), {{0, -30}, {0, -10}});
    ASSERT_TRUE(grid()->isDragging());
    InputInjection::touchMoved(1, onPicture);
    release(onPicture);
    EXPECT_TRUE(equipment()->hasGearKind("bolter", "power"));
    EXPECT_EQ(topDialog(), nullptr);

    // The second Whetstone onto the taken slot, then onto the picture: both times the reason.
    for (const Vec2& target : {slotInWorld("power"), onPicture}) {
        press(cellCentre(stackIndex("power")), {{0, -30}, {0, -10}});
        ASSERT_TRUE(grid()->isDragging());
        InputInjection::touchMoved(1, target);
        release(target);
        ASSERT_TRUE(topDialog());
        EXPECT_EQ(topDialog()->getName(), "dialog_slottaken");
        EXPECT_EQ(equipment()->getGears("bolter")->size(), 1u);
        answerTop(true);
        EXPECT_EQ(topDialog(), nullptr);
    }

    // Nowhere near a target: the copy glides back to where it was lifted, then goes.
    press(cellCentre(stackIndex("power")), {{0, -30}, {0, -10}});
    ASSERT_TRUE(grid()->isDragging());
    IntrusivePtr<Node> copy = grid()->getDragNode();
    const Vec2 lifted = copy->getPosition();
    const Vec2 away = slotInWorld("rate") + Vec2(0, 150);
    InputInjection::touchMoved(1, away);
    release(away);
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(grid()->getDragNode(), nullptr);
    ASSERT_EQ(copy->getParent(), layer.get());
    frames(6);
    EXPECT_LT(copy->getPosition().distance(lifted), lifted.distance(lifted + (away - last)));
    frames(20);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(equipment()->getGears("bolter")->size(), 1u);
}

TEST_F(InventoryDrag, UpwardsTheGridScrollsInstead) {
    const Vec2 start = cellCentre(stackIndex("power"));
    press(start, {{0, 30}, {0, 20}});
    EXPECT_FALSE(grid()->isDragging());
    EXPECT_GT(grid()->getScrollOffset().y, 0);
    release(last);
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "power"));
}

TEST_F(InventoryDrag, EmptyCellsAndBusyGearsDoNotMove) {
    const int empty = static_cast<int>(grid()->getItems().size()) - 1;
    press(cellCentre(empty), {{30, 0}, {10, 0}});
    EXPECT_FALSE(grid()->isDragging());
    EXPECT_TRUE(picked.empty());
    release(last);

    press(cellCentre(stackIndex("rate")), {{30, 0}, {10, 0}, {10, 0}});
    EXPECT_FALSE(grid()->isDragging());
    // Told on every move, though it does not move.
    EXPECT_EQ(picked.size(), 2u);
    release(slotInWorld("rate"));
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "rate"));
}

TEST_F(InventoryDrag, AChangeDuringTheDragRebuildsAfterTheDrop) {
    const size_t cells = grid()->getItems().size();
    press(cellCentre(stackIndex("power")), {{30, 0}, {10, 0}});
    ASSERT_TRUE(grid()->isDragging());
    inventory()->addGear("crit", 2);
    EXPECT_TRUE(grid()->isRebuildPending());
    EXPECT_EQ(grid()->getItems().size(), cells);
    EXPECT_EQ(grid()->getItemByName("crit"), nullptr);
    release(last + Vec2(400, 400));
    EXPECT_FALSE(grid()->isRebuildPending());
    EXPECT_NE(grid()->getItemByName("crit"), nullptr);
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "power"));
}

TEST_F(InventoryDrag, OneWheelNotchMovesOneCellOnlyOverTheGrid) {
    const Vec2 over = cellCentre(0);
    InputInjection::mouseScroll(over, 0, 1);
    EXPECT_EQ(grid()->getScrollOffset(), Vec2(0, 80));
    InputInjection::mouseScroll(over, 0, -1);
    EXPECT_EQ(grid()->getScrollOffset(), Vec2::ZERO);
    InputInjection::mouseScroll(slotInWorld("power"), 0, 1);
    EXPECT_EQ(grid()->getScrollOffset(), Vec2::ZERO);
}

}  // namespace

namespace {

class InventoryEmptyCell : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InventoryTest::SetUp());
        addGears("power", 1, 1);
        ASSERT_TRUE(openScreen());
        setCrystals(1000);
        // As wide as the game's cells, so that a short drag stays on the cell it began on.
        grid()->getItems().at(1)->setContentSize(Size(76, 76));
    }
    void touch(const Vec2& from, const Vec2& to) {
        InputInjection::touchBegan(1, from);
        if (to != from) InputInjection::touchMoved(1, to);
        InputInjection::touchEnded(1, to);
        frames(30);
    }
    Vec2 at(const char* path) const {
        Node* item = getNodeByPath(topDialog(), path);
        return item->getParent()->convertToWorldSpace(item->getPosition());
    }
    // The first free cell, next to the one stack.
    Vec2 emptyCell() const { return cellCentre(1); }
};

// A click, or a press that trembles a little, opens the offer; its first Yes buys.
TEST_F(InventoryEmptyCell, AClickOpensTheOfferAndTheFirstYesBuys) {
    touch(emptyCell(), emptyCell() + Vec2(3, -2));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_expandinventoryrequest");
    touch(at("menu/ok"), at("menu/ok"));
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(inventory()->capacity, 110);
    EXPECT_EQ(crystals(), 1000 - 310);
}

// A drag that begins on a free cell and ends on it, short of the distance that scrolls the list, is no
// click: it offers nothing to buy.
TEST_F(InventoryEmptyCell, ATouchThatMovedOpensNothing) {
    for (const Vec2& move : {Vec2(12, 0), Vec2(0, -20), Vec2(15, 15)}) {
        SCOPED_TRACE(move.x * 100 + move.y);
        touch(emptyCell(), emptyCell() + move);
        EXPECT_EQ(topDialog(), nullptr);
    }
}

}  // namespace
