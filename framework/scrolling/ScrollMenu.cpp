/*
 * Turns touches into item presses and, when scrolling is on, into drags of the content. A touch
 * picks a pressed item; a long enough move drops that item and starts a drag, and the release
 * either activates the item or lets the content glide to a cell. Scrolling moves the content's
 * children one by one, not the content node, and _scrollOffset records the sum of those moves, so
 * the two must change together. The offset passes through clamping and snapping, which rely on the
 * cell size and on the extent that align measures.
 */
#include "framework/scrolling/ScrollMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/foundations/NodeUtils.h"

NS_CC_BEGIN

namespace {

// A touch that travels further than this from where it began is a drag, not a press.
constexpr float kDragDistance = 25.0f;
// Seconds a child takes to glide to its place.
constexpr float kSnapDuration = 0.2f;
// Tags the glide of a content child to its snapped place.
constexpr int kGlideActionTag = 0x5C011;

}  // namespace

bool ScrollMenu::init() {
    if (!Scissor<Layer>::init()) return false;
    const Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    const Size size = view ? view->getDesignResolutionSize() : director->getWinSize();
    setContentSize(size);
    setScissorRect(Rect(Vec2::ZERO, size));
    // A new menu covers the whole design area and neither clips nor scrolls until told to.
    _scissorEnabled = false;
    setEnabled(true);
    _scrollEnabled = false;
    return true;
}

void ScrollMenu::setEnabled(bool enabled) {
    _enabled = enabled;
    // The listener is made once, on the first enabling. Disabling only lowers the flag, which the
    // touch handlers check, so enabling again needs no second listener.
    if (!enabled || _touchListener) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    // An item's callback may drop the last reference to the menu (a new main layer, its layer removed):
    // the menu stays alive until the whole handler, a subclass's included, has returned.
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) {
        IntrusivePtr<ScrollMenu> hold(this);
        return onTouchBegan(touch, event);
    };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) {
        IntrusivePtr<ScrollMenu> hold(this);
        onTouchMoved(touch, event);
    };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) {
        IntrusivePtr<ScrollMenu> hold(this);
        onTouchEnded(touch, event);
    };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) {
        IntrusivePtr<ScrollMenu> hold(this);
        onTouchCancelled(touch, event);
    };
    // The listener is bound to this node and dropped when the node is destroyed, so the raw
    // pointer held by the handlers does not outlive the menu.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void ScrollMenu::addItem(mlMenuItem* item) {
    if (!item) return;
    // The child goes into the content through the redirected addChild; _items keeps the order of
    // adding, which decides the cell in align and who wins a touch.
    addChild(item);
    _items.emplace_back(item);
}

IntrusivePtr<mlMenuItem> ScrollMenu::createItem(const std::string& normalImage,
                                                const std::string& selectedImage,
                                                const std::string& disabledImage, const std::string& font,
                                                const std::string& text, const ccMenuCallback& callback) {
    IntrusivePtr<mlMenuItem> item =
        mlMenuItem::create(normalImage, selectedImage, disabledImage, font, text, callback);
    addItem(item);
    return item;
}

void ScrollMenu::removeAllItems() {
    for (const auto& item : _items)
        if (item) item->removeFromParent();
    _items.clear();
    // The map is keyed by raw child pointers, so entries must not outlast the children. The scroll
    // offset is kept, and the next align lays new items from it.
    _glideTargets.clear();
    _selectedItem.reset();
    _pressedItem.reset();
    setContentSize(Size::ZERO);
}

mlMenuItem* ScrollMenu::getItemByName(const std::string& name) const {
    for (const auto& item : _items)
        if (item && item->getName() == name) return item;
    return nullptr;
}

void ScrollMenu::matchItemLabels(const std::string& name) {
    std::vector<Text*> labels;
    // Takes the smallest scale on either axis and gives it to every label on both: labels at 1.0,
    // 0.8 and 0.6 by 0.9 all end at 0.6. Without labels the start value is never applied.
    float smallest = std::numeric_limits<float>::max();
    for (const IntrusivePtr<mlMenuItem>& item : _items)
        if (auto* label = dynamic_cast<Text*>(item->getChildByName(name))) {
            labels.push_back(label);
            // The scale it stands at: a description's stretch fits a label without its fit scale noted.
            smallest = std::min({smallest, std::fabs(label->getScaleX()), std::fabs(label->getScaleY())});
        }
    for (Text* label : labels)
        label->setScale(smallest);
}

Node* ScrollMenu::getChildByName(const std::string& name) const {
    // Content children come first; the layer's own children, added through addChildToSelf, are
    // searched only when no content child has the name.
    if (Node* child = _content->getChildByName(name)) return child;
    return Scissor<Layer>::getChildByName(name);
}

bool ScrollMenu::isPointInClip(const Vec2& point) const {
    // setScissorRect gives the content the window's size but not its origin, so the origin is
    // taken off the point here.
    return checkPointInNode(_content, point - _scissorRect.origin);
}

mlMenuItem* ScrollMenu::getItemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_scrollEnabled && !isPointInClip(point)) return nullptr;
    // Searched backwards, so of overlapping items the one added last wins. A disabled item is
    // passed over and does not block one beneath it.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        mlMenuItem* item = *it;
        if (item && checkPointInNode(item, point) && item->isEnabled()) return item;
    }
    return nullptr;
}

bool ScrollMenu::isShownOnStage() const {
    // Visibility is a flag of each node alone, so a hidden ancestor shows up only by walking up
    // the tree.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void ScrollMenu::selectItem(mlMenuItem* item) {
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

void ScrollMenu::activateItem() {
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem.reset();
    }
    // The callback may remove the item; it stays alive until the callback returns (the touch handler
    // holds the menu).
    IntrusivePtr<mlMenuItem> pressed = _pressedItem;
    if (pressed) pressed->activate();
}

bool ScrollMenu::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (!_enabled || !isShownOnStage()) return false;
    // _pressedItem is where the touch began and is kept while the finger slides off; _selectedItem
    // is the item highlighted now. Only the pressed one can be activated.
    _pressedItem = getItemForTouch(touch);
    if (_pressedItem) selectItem(_pressedItem);
    // A scrolling menu claims any touch inside its window, so that a drag can also begin between
    // items.
    if (_scrollEnabled) return isPointInClip(convertTouchToNodeSpace(touch));
    return _pressedItem != nullptr;
}

void ScrollMenu::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!_enabled) return;
    if (_scrollEnabled) {
        if (_dragging) {
            dragMove(touch);
        } else if (touch->getStartLocation().distance(touch->getLocation()) > kDragDistance) {
            // The move that crosses the limit only starts the drag: at exactly 25 nothing happens,
            // at 26 the drag begins, and the content follows from the next move on. Dropping the
            // pressed item keeps the release from activating it.
            _dragging = true;
            onScrollBegin(touch, Vec2::ZERO);
            if (_pressedItem) _pressedItem->unselected();
            _selectedItem.reset();
            _pressedItem.reset();
        }
    }
    mlMenuItem* item = getItemForTouch(touch);
    if (item != _selectedItem && _selectedItem) {
        _selectedItem->unselected();
        _selectedItem.reset();
    }
    // Sliding back onto the pressed item presses it again.
    if (item && !_selectedItem && item == _pressedItem) selectItem(item);
}

void ScrollMenu::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!_enabled) return;
    if (_scrollEnabled && _dragging) dragEnd(touch);
    mlMenuItem* item = getItemForTouch(touch);
    // After a drag _pressedItem is empty, so no item is activated.
    if (item && item == _pressedItem) activateItem();
    _selectedItem.reset();
    _pressedItem.reset();
}

void ScrollMenu::onTouchCancelled(Touch* touch, Event* /*event*/) {
    // _enabled is not checked here, so a touch cancelled after the menu was disabled still ends
    // its drag and clears the highlight.
    if (_scrollEnabled && _dragging) dragEnd(touch);
    if (_pressedItem) _pressedItem->unselected();
    _selectedItem.reset();
    _pressedItem.reset();
}

// These do nothing here. A drag calls onScrollBegin once with a zero delta, onScroll for each
// further move with the distance really moved, which may be zero, and onScrollEnd with the
// distance left to the snapped place.
void ScrollMenu::onScrollBegin(Touch* /*touch*/, const Vec2& /*delta*/) {}
void ScrollMenu::onScroll(Touch* /*touch*/, const Vec2& /*delta*/) {}
void ScrollMenu::onScrollEnd(Touch* /*touch*/, const Vec2& /*delta*/) {}

void ScrollMenu::setCols(int columns) {
    // align divides by the column count, so it must not fall below 1.
    _columns = std::max(1, columns);
}

Vec2 ScrollMenu::clampOffset(const Vec2& wanted) const {
    const Size& window = _scissorRect.size;
    const Size& content = getContentSize();
    bool grid = true;
    if (_allowScrollByX) grid = _gridSize.width > 0;
    // When both axes may scroll, the height decides the direction.
    if (_allowScrollByY) grid = _gridSize.height > 0;
    // With positive cells the offset runs from window minus content up to 0: a window of 300 over
    // content of 1000 allows -700 to 0, so -800 becomes -700. Content smaller than the window
    // stays at 0. For downward rows the same sizes allow 0 to 700.
    if (grid)
        return Vec2(std::min(std::max(wanted.x, window.width - content.width), 0.0f),
                    std::min(std::max(wanted.y, window.height - content.height), 0.0f));
    // A column laid downwards scrolls up from 0; content wider than the window does not scroll sideways.
    return Vec2(std::max(std::min(wanted.x, window.width - content.width), 0.0f),
                std::max(std::min(wanted.y, content.height - window.height), 0.0f));
}

Vec2 ScrollMenu::snapOffset() const {
    const Size& window = _scissorRect.size;
    const Size& content = getContentSize();
    Vec2 offset = _scrollOffset;
    auto snap = [](float value, float cell, float edge) {
        // A list resting exactly at its far end stays there.
        if (value == edge) return value;
        // Rounds to the nearest cell: with cells of 100, -260 gives trunc(0.5 + 2.6) = 3 and so
        // -300, while -240 gives -200. A negative cell works alike, 260 with -100 giving 300. The
        // edge test above matters when the end is no whole cell: at -740 rounding would pull the
        // list back to -700.
        return -std::trunc(0.5f - value / cell) * cell;
    };
    if (_gridSize.width != 0 && _allowScrollByX)
        offset.x = snap(offset.x, _gridSize.width, window.width - content.width);
    if (_gridSize.height != 0 && _allowScrollByY) {
        float edge = window.height - content.height;
        // Downward rows scroll to positive offsets, so their far end has the opposite sign.
        if (_gridSize.height < 0) edge = -edge;
        offset.y = snap(offset.y, _gridSize.height, edge);
    }
    return clampOffset(offset);
}

Vec2 ScrollMenu::reachableOffset(Vec2 target) const {
    // An axis the items do not follow keeps its offset, so the offset always matches where they are.
    if (_scrollFrozen) return _scrollOffset;
    if (!_allowScrollByX) target.x = _scrollOffset.x;
    if (!_allowScrollByY) target.y = _scrollOffset.y;
    return target;
}

void ScrollMenu::dragMove(Touch* touch) {
    const Vec2 target = reachableOffset(clampOffset(_scrollOffset + touch->getDelta()));
    // The children move by the change left after clamping, so pulling past an end adds nothing: at
    // -690 with a limit of -700, a pull of -20 moves them by -10.
    const Vec2 delta = target - _scrollOffset;
    _scrollOffset = target;
    if (delta != Vec2::ZERO) {
        for (Node* child : _content->getChildren()) {
            // A glide still running would overwrite the new position on its next step.
            finishGlide(child);
            child->setPosition(child->getPosition() + delta);
        }
    }
    onScroll(touch, delta);
}

void ScrollMenu::dragEnd(Touch* touch) {
    const Vec2 target = reachableOffset(snapOffset());
    const Vec2 delta = target - _scrollOffset;
    moveContentBy(delta);
    onScrollEnd(touch, delta);
    // Set after the hook, so onScrollEnd still sees the offset from before the snap.
    _scrollOffset = target;
    _dragging = false;
}

void ScrollMenu::scrollByCells(Ref* /*sender*/, int count) {
    const Vec2 old = _scrollOffset;
    // A negative count moves towards the far end for either sign of the cell height: -2 gives 200
    // with cells of -100 and -200 with cells of 100, before snapping and clamping.
    if (_allowScrollByY) _scrollOffset.y += static_cast<float>(count) * _gridSize.height;
    _scrollOffset = snapOffset();
    moveContentBy(_scrollOffset - old);
}

void ScrollMenu::finishGlide(Node* child) {
    auto found = _glideTargets.find(child);
    if (found == _glideTargets.end()) return;
    // If the action is gone the glide is over, and the child is left where it stands; only the
    // entry is dropped.
    if (child->getActionByTag(kGlideActionTag)) {
        child->stopActionByTag(kGlideActionTag);
        child->setPosition(found->second);
    }
    _glideTargets.erase(found);
}

void ScrollMenu::moveContentBy(const Vec2& delta) {
    for (Node* child : _content->getChildren()) {
        // A glide still under way ends at its place first, so no move is lost.
        finishGlide(child);
        const Vec2 position = child->getPosition() + delta;
        // Actions do not advance on a child that is not running, so such a child is placed at
        // once.
        if (child->isRunning()) {
            Action* glide = EaseBackOut::create(MoveTo::create(kSnapDuration, position));
            glide->setTag(kGlideActionTag);
            child->runAction(glide);
            _glideTargets[child] = position;
        } else {
            child->setPosition(position);
        }
    }
}

void ScrollMenu::align(int columns) {
    if (_gridSize.width == 0 && _gridSize.height == 0) return;
    setCols(columns);
    float left = 0, right = 0, bottom = 0, top = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        mlMenuItem* item = _items[i];
        if (!item) continue;
        const int index = static_cast<int>(i);
        const float column = static_cast<float>(index % _columns);
        const float row = static_cast<float>(index / _columns);
        // Items sit at cell centres, row by row: with 3 columns and cells of 100 by -50, index 4
        // is column 1, row 1, at (150, -75). Adding the scroll offset keeps a scrolled list in
        // place when it is aligned again.
        const Vec2 position = Vec2(column * _gridSize.width + _gridSize.width / 2,
                                   row * _gridSize.height + _gridSize.height / 2) +
                              _scrollOffset + _alignStartPosition;
        const Size& size = item->getContentSize();
        const Vec2& anchor = item->getAnchorPoint();
        left = std::min(left, position.x - anchor.x * size.width);
        right = std::max(right, position.x + anchor.x * size.width);
        bottom = std::min(bottom, position.y - anchor.y * size.height);
        top = std::max(top, position.y + anchor.y * size.height);
        finishGlide(item);
        item->setPosition(position);
    }
    // This is the extent of the laid items; clampOffset and snapOffset compare it with the window
    // size held in _scissorRect.
    setContentSize(Size(std::abs(left - right), std::abs(bottom - top)));
}

NS_CC_END
