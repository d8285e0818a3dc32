// The scroll menu: presses and activation through injected touches, the drag threshold, clamped and
// snapped scrolling, the grid layout, and items outside the clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/scrolling/ScrollMenu.h"

using namespace cocos2d;

namespace {

// Drives a scroll menu the way a finger would and checks which items fire, where the list comes to
// rest and which scroll hooks are called. Injected touches reach the menu in the running scene; a
// short movement ends as a press on an item, a longer one becomes a scroll that is clamped and
// then snapped. The offset takes its final value at once while the items glide there, so tests
// read the offset right away but run frames before they read item positions. Layout, clamping and
// lookup by name are checked on menus without a scene, and one test has an item's callback discard
// its own menu.
class RecordingMenu : public ScrollMenu {
public:
    RecordingMenu() = default;
    // The hooks only record their deltas and do not call the base class, so a test can tell how
    // often each stage came and by how much the list moved.
    void onScrollBegin(Touch*, const Vec2& delta) override { begins.push_back(delta); }
    void onScroll(Touch*, const Vec2& delta) override { scrolls.push_back(delta); }
    void onScrollEnd(Touch*, const Vec2& delta) override { ends.push_back(delta); }
    std::vector<Vec2> begins, scrolls, ends;
};

class ScrollMenuTest : public ::testing::Test {
protected:
    // A window of 200 x 100 at (100, 100) over a column of six 180 x 40 items, laid downwards in cells of
    // 50 from the window's top: item i is centred at (100, 75 - 50 i) in the menu.
    void SetUp() override {
        scene = Scene::create();
        menu = create<RecordingMenu>();
        ASSERT_TRUE(menu);
        menu->setPosition(100, 100);
        menu->setScissorRect(Rect(0, 0, 200, 100));
        menu->setScissorEnabled(true);
        menu->setScrollEnabled(true);
        menu->setAllowScrollByX(false);
        menu->setGridSize(Size(200, -50));
        menu->setAlignStartPosition(Vec2(0, 100));
        for (int i = 0; i < 6; ++i)
            menu->addItem(item("item" + std::to_string(i)));
        // Aligning comes after the grid size, the start position and the items, since it computes
        // positions from all three; without a cell size it moves nothing.
        menu->align(1);
        scene->addChild(menu);
        stage.run(scene, 2);
    }

    IntrusivePtr<mlMenuItem> item(const std::string& name, const Size& size = Size(180, 40)) {
        IntrusivePtr<mlMenuItem> item = create<mlMenuItem>();
        item->setName(name);
        item->setSound("");
        item->setContentSize(size);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The name is captured by value because the callback runs long after this function has
        // returned.
        item->setCallback([this, name](Ref*) { activated.push_back(name); });
        return item;
    }

    // World points of the menu's own space.
    static Vec2 at(float x, float y) { return Vec2(100 + x, 100 + y); }

    void tap(const Vec2& point) {
        InputInjection::touchBegan(1, point);
        InputInjection::touchEnded(1, point);
    }
    // The path needs at least one point. The release happens at the last point, so lifting the
    // finger adds no movement of its own.
    void drag(const std::vector<Vec2>& path) {
        InputInjection::touchBegan(1, path.front());
        for (size_t i = 1; i < path.size(); ++i)
            InputInjection::touchMoved(1, path[i]);
        InputInjection::touchEnded(1, path.back());
    }
    float itemY(int index) const { return menu->getItems()[index]->getPositionY(); }

    // Members are destroyed in reverse order, so the menu's reference is released while the stage
    // still exists.
    kavtest::OffscreenStage stage{640, 480};
    // Not owned by the fixture: the scene lives on through the stage that runs it.
    Scene* scene = nullptr;
    IntrusivePtr<RecordingMenu> menu;
    std::vector<std::string> activated;
};

TEST_F(ScrollMenuTest, TapActivatesTheItemUnderIt) {
    tap(at(100, 75));
    // Item1 is centred at (100, 25) and 180 wide, so it spans x 10 to 190 and a tap near its left
    // end still hits.
    tap(at(20, 25));
    EXPECT_EQ(activated, (std::vector<std::string>{"item0", "item1"}));
    EXPECT_FALSE(menu->getItems()[0]->isSelected());
}

TEST_F(ScrollMenuTest, ItemsOutsideTheClipTakeNoTouch) {
    // item2 lies below the window's bottom edge, item0 is partly above the top of a window moved down.
    tap(at(100, -25));
    EXPECT_TRUE(activated.empty());
    // Item0 spans y 55 to 95. With the clip's top at 70, a tap at 80 is on the item but outside
    // the window, while one at 60 is inside both.
    menu->setScissorRect(Rect(0, 0, 200, 70));
    tap(at(100, 80));
    EXPECT_TRUE(activated.empty());
    tap(at(100, 60));
    EXPECT_EQ(activated, std::vector<std::string>{"item0"});
}

TEST_F(ScrollMenuTest, DisabledMenuAndDisabledItemsTakeNoTouch) {
    menu->getItems()[0]->setEnabled(false);
    tap(at(100, 75));
    // Item1 is itself enabled, so the tap on it is turned down by the menu alone.
    menu->setEnabled(false);
    tap(at(100, 25));
    EXPECT_TRUE(activated.empty());
    menu->setEnabled(true);
    tap(at(100, 25));
    EXPECT_EQ(activated, std::vector<std::string>{"item1"});
}

TEST_F(ScrollMenuTest, TwentyFivePointsIsStillAPressAndMoreIsADrag) {
    // 85 - 60 is exactly 25, which does not pass the threshold, so the release still activates the
    // item.
    drag({at(60, 75), at(85, 75)});
    EXPECT_EQ(activated, std::vector<std::string>{"item0"});
    EXPECT_TRUE(menu->begins.empty());

    InputInjection::touchBegan(1, at(60, 75));
    EXPECT_TRUE(menu->getItems()[0]->isSelected());
    InputInjection::touchMoved(1, at(85.5f, 75));
    EXPECT_FALSE(menu->getItems()[0]->isSelected());
    ASSERT_EQ(menu->begins.size(), 1u);
    // The movement that starts the drag is not scrolled: the first delta is zero, so the list does
    // not jump by the 25.5 points already covered.
    EXPECT_EQ(menu->begins[0], Vec2::ZERO);
    InputInjection::touchMoved(1, at(60, 75));
    InputInjection::touchEnded(1, at(60, 75));
    // The single entry comes from the first gesture. Once a drag has begun, going back to the
    // starting point does not make it a press again.
    EXPECT_EQ(activated, std::vector<std::string>{"item0"});
    EXPECT_EQ(menu->ends.size(), 1u);
}

TEST_F(ScrollMenuTest, WithoutScrollingLeavingThePressedItemUnpressesItAndComingBackPressesIt) {
    menu->setScrollEnabled(false);
    mlMenuItem* first = menu->getItems()[0];
    InputInjection::touchBegan(1, at(100, 75));
    EXPECT_TRUE(first->isSelected());
    InputInjection::touchMoved(1, at(100, 25));
    EXPECT_FALSE(first->isSelected());
    // The item now under the finger is not pressed in place of the first one; a touch stays with
    // the item it began on.
    EXPECT_FALSE(menu->getItems()[1]->isSelected());
    InputInjection::touchMoved(1, at(100, 70));
    EXPECT_TRUE(first->isSelected());
    // Released over item1, so neither item fires: the first is no longer pressed and the second
    // never was.
    InputInjection::touchMoved(1, at(100, 25));
    InputInjection::touchEnded(1, at(100, 25));
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(menu->getScrollOffset(), Vec2::ZERO);
}

TEST_F(ScrollMenuTest, DragMovesTheListAndSnapsItToTheNearestCellOnRelease) {
    // 30 points start the drag; the next 60 scroll.
    InputInjection::touchBegan(1, at(100, 50));
    InputInjection::touchMoved(1, at(100, 80));
    InputInjection::touchMoved(1, at(100, 140));
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 60);
    EXPECT_FLOAT_EQ(itemY(0), 135);
    ASSERT_EQ(menu->scrolls.size(), 1u);
    EXPECT_EQ(menu->scrolls[0], Vec2(0, 60));
    InputInjection::touchEnded(1, at(100, 140));
    // With cells of 50, an offset of 60 is nearest to 50. The hook reports the correction, 50 - 60
    // = -10, and the offset already holds the final value.
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 50);
    ASSERT_EQ(menu->ends.size(), 1u);
    EXPECT_EQ(menu->ends[0], Vec2(0, -10));

    // The items need frames to glide to the snapped offset: item0 from 135 to 75 + 50 = 125, and
    // item5 to 75 - 250 + 50 = -125.
    stage.run(nullptr, 30);
    EXPECT_FLOAT_EQ(itemY(0), 125);
    EXPECT_FLOAT_EQ(itemY(5), -125);
    EXPECT_TRUE(activated.empty());
}

TEST_F(ScrollMenuTest, DragStopsAtTheEndsAndAListAtItsFarEndStaysThere) {
    // Six rows of 50 from y 95 down to -195 (290 high) through a window of 100: offsets 0 to 190.
    EXPECT_FLOAT_EQ(menu->getContentSize().height, 290);
    // The first 30 points only start the drag; the next 560 ask for far more than the 190 there
    // is. 190 is no multiple of 50, yet the release leaves it alone, as snapping to 150 would make
    // the last row hard to keep in view.
    drag({at(100, 10), at(100, 40), at(100, 600)});
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 190);
    stage.run(nullptr, 30);
    EXPECT_FLOAT_EQ(itemY(0), 75 + 190);

    // From 190 the drag asks for 190 - 960 = -770, which is held at 0.
    drag({at(100, 90), at(100, 60), at(100, -900)});
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    stage.run(nullptr, 30);
    EXPECT_FLOAT_EQ(itemY(0), 75);
}

TEST_F(ScrollMenuTest, FrozenScrollMovesNothing) {
    menu->setScrollFrozen(true);
    drag({at(100, 10), at(100, 40), at(100, 90)});
    // A frozen menu still recognises the drag and calls its hooks, but with zero deltas.
    ASSERT_EQ(menu->scrolls.size(), 1u);
    EXPECT_EQ(menu->scrolls[0], Vec2::ZERO);
    EXPECT_EQ(menu->ends[0], Vec2::ZERO);
    EXPECT_EQ(menu->getScrollOffset(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(itemY(0), 75);
}

TEST_F(ScrollMenuTest, ScrollByCellsGlidesWholeRowsWithinTheList) {
    // Cells count along the grid, whose height is -50, so -2 cells raise the offset by 100 and
    // bring later rows into view.
    menu->scrollByCells(nullptr, -2);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 100);
    stage.run(nullptr, 30);
    EXPECT_FLOAT_EQ(itemY(0), 175);
    // A second move while the first still glides ends where both together lead.
    menu->scrollByCells(nullptr, 1);
    // Two frames leave the first glide unfinished. The second move must build on the offset 50
    // already set and not on where the items are at that moment: 100, then 50, then 0.
    stage.run(nullptr, 2);
    menu->scrollByCells(nullptr, 1);
    stage.run(nullptr, 30);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    EXPECT_FLOAT_EQ(itemY(0), 75);
    // Ten rows would be 500, which is cut to the 190 that the list allows.
    menu->scrollByCells(nullptr, -10);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 190);
    EXPECT_TRUE(menu->scrolls.empty());
}

TEST_F(ScrollMenuTest, ItemsAddedAfterRemovalAreLaidOutAtTheCurrentOffset) {
    menu->scrollByCells(nullptr, -1);
    stage.run(nullptr, 30);
    menu->removeAllItems();
    EXPECT_TRUE(menu->getItems().empty());
    EXPECT_EQ(menu->getChildrenCount(), 0);
    EXPECT_EQ(menu->getContentSize().height, 0);
    menu->addItem(item("again"));
    menu->align(1);
    // Removing the items does not reset the offset, so the new first item sits 50 above its place
    // in an unscrolled list.
    EXPECT_FLOAT_EQ(menu->getItemByName("again")->getPositionY(), 75 + 50);
    EXPECT_EQ(menu->getItemByName("item0"), nullptr);
}

// Whether the menu below was destroyed while its touch handler still ran.
bool inTouchEnded = false;
bool destroyedInTouchEnded = false;
bool destroyed = false;

class DroppedMenu : public ScrollMenu {
public:
    // The flags live outside the menu, so they can still be read after it is gone. The destructor
    // copies whether the handler was on the stack at that moment.
    ~DroppedMenu() override {
        destroyed = true;
        destroyedInTouchEnded = inTouchEnded;
    }
    void onTouchEnded(Touch* touch, Event* event) override {
        inTouchEnded = true;
        ScrollMenu::onTouchEnded(touch, event);
        // Only globals are touched after the base call, so this line does not depend on the menu's
        // own members.
        inTouchEnded = false;
    }
};

TEST(ScrollMenuLifetime, ItemCallbackMayDropTheMenuItsTouchCameThrough) {
    kavtest::OffscreenStage stage{640, 480};
    IntrusivePtr<Layer> layer(Layer::create());
    IntrusivePtr<SmartScene> scene = create<SmartScene>(layer);
    ASSERT_TRUE(scene);
    {
        // The menu and item pointers end with this block, leaving the layer's tree as the menu's
        // owner.
        IntrusivePtr<DroppedMenu> menu = create<DroppedMenu>();
        ASSERT_TRUE(menu);
        IntrusivePtr<mlMenuItem> item = create<mlMenuItem>();
        item->setSound("");
        item->setContentSize(Size(80, 40));
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(Vec2(100, 100));
        // The callback replaces the screen: the menu's layer goes, and the menu with it.
        item->setCallback([scene](Ref*) { scene->resetMainLayer(IntrusivePtr<Layer>(Layer::create())); });
        menu->addItem(item);
        layer->addChild(menu);
    }
    // With this reference dropped as well, replacing the main layer in the callback can really
    // destroy the old one.
    layer.reset();
    stage.run(scene, 2);
    InputInjection::touchBegan(1, Vec2(100, 100));
    InputInjection::touchEnded(1, Vec2(100, 100));
    EXPECT_TRUE(destroyed);
    // The menu is gone once the touch has been delivered, yet its destructor saw the flag cleared:
    // it was kept alive until its handler had returned.
    EXPECT_FALSE(destroyedInTouchEnded);
}

TEST(ScrollMenuLayout, GridPlacesItemsByColumnAndRowAndCoversAllRows) {
    kavtest::OffscreenStage stage(640, 480);
    auto menu = create<ScrollMenu>();
    menu->setGridSize(Size(100, -80));
    menu->setAlignStartPosition(Vec2(10, 500));
    for (int i = 0; i < 7; ++i) {
        auto item = create<mlMenuItem>();
        item->setContentSize(Size(80, 60));
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        menu->addItem(item);
    }
    menu->align(3);
    EXPECT_EQ(menu->getCols(), 3);
    // Item 4 is in column 1 of row 1, and items sit in the middle of their cells: x = 100 + 50, y
    // = -80 - 40, both from the start position.
    EXPECT_EQ(menu->getItems()[4]->getPosition(), Vec2(150, -120) + Vec2(10, 500));
    EXPECT_EQ(menu->getItems()[6]->getPosition(), Vec2(50, -200) + Vec2(10, 500));
    // The box from the origin to the far corners: x 0 to 300, y 0 to 490 (the top row's top edge).
    EXPECT_FLOAT_EQ(menu->getContentSize().width, 300);
    // The top row is centred at 500 - 40 = 460, and half an item height of 30 brings its edge to
    // 490. The lower side is the origin, not the lowest item.
    EXPECT_FLOAT_EQ(menu->getContentSize().height, 490);
}

TEST(ScrollMenuLayout, ColumnCountBelowOneIsOneAndNoCellSizeLaysOutNothing) {
    kavtest::OffscreenStage stage(640, 480);
    auto menu = create<ScrollMenu>();
    EXPECT_EQ(menu->getCols(), 99999);
    for (int i = 0; i < 3; ++i)
        menu->addItem(create<mlMenuItem>());
    // A position no layout would give, so that a change made by align() would show.
    menu->getItems()[2]->setPosition(7, 7);
    menu->align(2);
    EXPECT_EQ(menu->getCols(), 99999);
    EXPECT_EQ(menu->getItems()[2]->getPosition(), Vec2(7, 7));

    menu->setGridSize(Size(10, 10));
    for (int columns : {0, -4}) {
        menu->align(columns);
        EXPECT_EQ(menu->getCols(), 1);
        // With one column and a positive cell height the rows go upwards: item 2 is at 2 * 10 + 5
        // = 25.
        EXPECT_EQ(menu->getItems()[2]->getPosition(), Vec2(5, 25));
    }
}

TEST(ScrollMenuLayout, HorizontalGridClampsBetweenTheFarEndAndZero) {
    kavtest::OffscreenStage stage(640, 480);
    auto menu = create<ScrollMenu>();
    menu->setScissorRect(Rect(0, 0, 200, 100));
    menu->setGridSize(Size(100, 60));
    menu->setAllowScrollByY(false);
    for (int i = 0; i < 5; ++i) {
        auto item = create<mlMenuItem>();
        item->setContentSize(Size(80, 40));
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        menu->addItem(item);
    }
    // More columns than items puts all five in a single row.
    menu->align(99);
    // Five cells of 100: the last item reaches 490, so offsets run from 200 - 490 to 0.
    const struct {
        Vec2 wanted, clamped;
    } cases[] = {
        {Vec2(-1000, 0), Vec2(-290, 0)}, {Vec2(40, 30), Vec2(0, 0)}, {Vec2(-130, -5), Vec2(-130, 0)}};
    // The y part comes out as 0 in each case because scrolling by y is switched off, even for
    // wanted values of 30 and -5.
    for (const auto& c : cases)
        EXPECT_EQ(menu->clampOffset(c.wanted), c.clamped) << c.wanted.x;
}

TEST(ScrollMenuLookup, ChildrenByNameComeFromTheClippedContentFirst) {
    kavtest::OffscreenStage stage(640, 480);
    auto menu = create<ScrollMenu>();
    Node* clipped = Node::create();
    clipped->setName("same");
    Node* own = Node::create();
    own->setName("same");
    Node* ownOnly = Node::create();
    ownOnly->setName("own");
    menu->addChildToSelf(own);
    menu->addChildToSelf(ownOnly);
    // Added last, yet found first below: the order of adding does not decide, the content does.
    menu->addChild(clipped);
    EXPECT_EQ(menu->getChildByName("same"), clipped);
    EXPECT_EQ(menu->getChildByName("own"), ownOnly);
    EXPECT_EQ(menu->getChildByName("none"), nullptr);
}

}  // namespace
