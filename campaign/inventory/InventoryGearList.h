// The gear grid of the inventory screen: idle gears of one name and level share a cell with a count, a
// busy gear has its own, empty cells follow up to the capacity (at least one). A click selects a stack;
// a drag where the grid cannot scroll lifts a copy of an idle gear and drops it (the details panel
// attaches it); one wheel notch scrolls one cell; every inventory change rebuilds the grid.
#pragma once

#include <map>
#include <vector>

#include "app/gear/GearItem.h"
#include "campaign/inventory/GearIcon.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"
#include "framework/loader/NodeExt.h"
#include "framework/scrolling/ScrollMenu.h"

NS_CC_BEGIN

class InventoryLayer;

class InventoryGearList : public ScrollMenu, public NodeExt {
public:
    static constexpr const char* kEmptyCellPath = "ini/inventory/emptyspace.xml";
    static constexpr int kDragZOrder = 9999;
    // A press that travels further than this is a drag: it opens no offer of more cells. The list's own
    // drag distance is larger, and a cell is wide enough to keep a short drag on it.
    static constexpr float kTapTravel = 6.0f;

    InventoryGearList();
    ~InventoryGearList() override;

    // The scroll menu and the mouse-wheel listener.
    bool init() override;
    Node* asNode() override { return this; }

    virtual IntrusivePtr<GearIcon> getSelectedIcon() const { return _selectedIcon; }
    virtual InventoryLayer* getInventoryLayer() const { return _inventoryLayer; }
    virtual void setInventoryLayer(InventoryLayer* layer) { _inventoryLayer = layer; }

    // Also the inventory's change listener; during a drag only marks a rebuild for the drop.
    void rebuild();
    void select(Ref* sender, const GearItemPtr& gear, int count);
    void sellSelected();
    void upgradeSelected();
    bool onSellAnswer(int answer, const GearItemPtr& gear);
    bool onUpgradeAnswer(int answer, const GearItemPtr& gear);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    // Whether the running (or last) press has travelled beyond a tap.
    bool hasPressTravelled() const { return _pressTravelled; }
    // A modal layer stands over the list's own group.
    bool isUnderModalLayer() const;
    void onScroll(Touch* touch, const Vec2& delta) override;
    void onScrollEnd(Touch* touch, const Vec2& delta) override;
    void onMouseScroll(EventMouse* event);

    // The gears of the stack an icon stands for; empty for an icon of no stack.
    std::vector<GearItemPtr> getStack(GearIcon* icon) const;
    bool isDragging() const { return _dragging; }
    const IntrusivePtr<Node>& getDragNode() const { return _dragNode; }
    bool isRebuildPending() const { return _rebuildPending; }
    static constexpr float kSpringBackTime = 0.2f;

    Observer<GearItemPtr>& getGearPickedListeners() { return _gearPicked; }
    // A listener answers whether the drop reached its target; a drop none took glides back to its cell.
    Observer<bool(const Vec2&, GearItemPtr)>& getGearDroppedListeners() { return _gearDropped; }
    Observer<GearItemPtr, int>& getGearSelectedListeners() { return _gearSelected; }

private:
    IntrusivePtr<GearIcon> addStack(const std::vector<GearItemPtr>& stack);
    IntrusivePtr<GearIcon> createStackIcon(int count, const GearItemPtr& gear);
    void addEmptyCell();
    // The drag copy of the pressed icon's background; empty, with a log line, without one.
    IntrusivePtr<Node> makeDragNode() const;

    Observer<GearItemPtr> _gearPicked;
    Observer<bool(const Vec2&, GearItemPtr)> _gearDropped;
    Observer<GearItemPtr, int> _gearSelected;
    bool _dragging = false;
    bool _pressTravelled = false;
    GearItemPtr _draggedGear;
    IntrusivePtr<Node> _dragNode;
    Vec2 _dragStart;
    Vec2 _touchStart;
    std::map<GearIcon*, std::vector<GearItemPtr>> _stacks;
    bool _rebuildPending = false;
    IntrusivePtr<GearIcon> _selectedIcon;
    IntrusivePtr<GearIcon> _pressedIcon;
    InventoryLayer* _inventoryLayer = nullptr;
    EventListenerMouse* _mouseListener = nullptr;  // held by the event dispatcher
};

NS_CC_END
