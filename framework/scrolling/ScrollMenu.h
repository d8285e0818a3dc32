// The menu of the game's lists and grids ("scrollmenu"): menu items laid out on a grid inside a clipping
// layer. A touch presses the item under it and activates it when released on it; with scrolling on, a
// touch that travels more than 25 points drags the items instead and snaps them to whole cells on
// release.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/scrolling/Scissor.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class ScrollMenu : public Scissor<Layer> {
public:
    ScrollMenu() = default;

    // Window, clip and content the size of the design resolution, clipping off, touches on, scrolling off.
    bool init() override;

    // The first time the menu is enabled it gets its touch listener; later calls only switch the flag.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    // Set by subclasses that handle a drag themselves: a drag then moves nothing.
    void setScrollFrozen(bool frozen) { _scrollFrozen = frozen; }
    bool isScrollFrozen() const { return _scrollFrozen; }

    void addItem(mlMenuItem* item);
    IntrusivePtr<mlMenuItem> createItem(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const std::string& font,
                                        const std::string& text, const ccMenuCallback& callback);
    // The scroll offset is kept, so items added later are placed where the list was scrolled to.
    void removeAllItems();
    mlMenuItem* getItemByName(const std::string& name) const;
    const std::vector<IntrusivePtr<mlMenuItem>>& getItems() const { return _items; }
    // The first of that name among the clipped children, then among the layer's own.
    Node* getChildByName(const std::string& name) const override;
    // The topmost enabled, visible item under the touch; none outside the clip while scrolling.
    mlMenuItem* getItemForTouch(Touch* touch) const;

    // Places item i at the centre of cell (i mod columns, i div columns) from the start position, shifted
    // by the scroll offset, and sizes the menu to the laid-out box. Nothing without a cell size.
    void align(int columns);
    // The labels of that name on the items, shown side by side, read alike: each takes the smallest scale
    // any of them needed to fit.
    void matchItemLabels(const std::string& name);
    // Moves the content by whole rows (count x cell height) and snaps it; the scroll hooks are not called.
    void scrollByCells(Ref* sender, int count);
    const Vec2& getScrollOffset() const { return _scrollOffset; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Empty here; subclasses that react to a drag override them.
    virtual void onScrollBegin(Touch* touch, const Vec2& delta);
    virtual void onScroll(Touch* touch, const Vec2& delta);
    virtual void onScrollEnd(Touch* touch, const Vec2& delta);

    virtual int getCols() const { return _columns; }
    // A count below 1 is taken as 1.
    virtual void setCols(int columns);
    virtual bool getAllowScrollByX() const { return _allowScrollByX; }
    virtual void setAllowScrollByX(bool allow) { _allowScrollByX = allow; }
    virtual bool getAllowScrollByY() const { return _allowScrollByY; }
    virtual void setAllowScrollByY(bool allow) { _allowScrollByY = allow; }
    // Cell size of the layout and snap step; a negative height lays rows downwards.
    virtual const Size& getGridSize() const { return _gridSize; }
    virtual void setGridSize(const Size& size) { _gridSize = size; }
    virtual const Vec2& getAlignStartPosition() const { return _alignStartPosition; }
    virtual void setAlignStartPosition(const Vec2& position) { _alignStartPosition = position; }

    // The offset a drag may reach, and the nearest whole-cell offset within it.
    Vec2 clampOffset(const Vec2& wanted) const;
    Vec2 snapOffset() const;
    // The target with the locked axes kept where they are; the current offset while scrolling is frozen.
    Vec2 reachableOffset(Vec2 target) const;

protected:
    bool isPointInClip(const Vec2& point) const;
    void selectItem(mlMenuItem* item);
    void activateItem();
    void dragMove(Touch* touch);
    void dragEnd(Touch* touch);
    // Running children glide there (0.2 s, easing back out); others jump.
    void moveContentBy(const Vec2& delta);
    // Stops a child's glide and puts it where the glide was going.
    void finishGlide(Node* child);
    bool isShownOnStage() const;

    bool _enabled = false;
    bool _scrollEnabled = false;
    IntrusivePtr<mlMenuItem> _selectedItem;
    IntrusivePtr<mlMenuItem> _pressedItem;
    std::vector<IntrusivePtr<mlMenuItem>> _items;
    bool _dragging = false;
    bool _scrollFrozen = false;
    Vec2 _scrollOffset;
    int _columns = 99999;
    bool _allowScrollByX = true;
    bool _allowScrollByY = true;
    Size _gridSize;
    Vec2 _alignStartPosition;

private:
    std::map<Node*, Vec2> _glideTargets;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // held by the event dispatcher
};

NS_CC_END
