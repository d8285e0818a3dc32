/*
 * Turns touches into presses on child items and lays those items out in a column or row. A touch
 * goes through onTouchBegan, which picks and highlights an item, then onTouchMoved, which shifts
 * the highlight, and finally onTouchEnded, which activates the item, or onTouchCancelled, which
 * does not. The handlers share _state, which admits one touch at a time, and _selectedItem, a
 * pointer held without a reference.
 */
#include "2d/Menu.h"

#include <cstdarg>

#include "2d/MenuItem.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"

NS_CC_BEGIN

namespace {

// Whether an item still takes a press that ends now: it and its menu enabled, and shown.
bool answers(const Menu* menu, const MenuItem* item) {
    if (!menu->isEnabled() || !item->isEnabled()) return false;
    // The walk starts at the item and passes through the menu up to the root, so one hidden
    // ancestor is enough to refuse.
    for (const Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

// The closing null is what stops the loop, so leaving it out reads past the arguments. A null
// first argument gives an empty menu.
Menu* Menu::create(MenuItem* item, ...) {
    Vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*))
        items.pushBack(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    if (item) items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& arrayOfItems) {
    auto* menu = new Menu();
    return initialisedOrNull(menu, menu->initWithArray(arrayOfItems));
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& arrayOfItems) {
    if (!Layer::init()) return false;
    _enabled = true;
    Size winSize = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    // With the anchor ignored, this puts the menu's origin at mid-screen: a child at (0, 0) sits
    // in the centre, and the align methods count on that.
    setPosition(winSize.width / 2, winSize.height / 2);
    int z = 0;
    for (MenuItem* item : arrayOfItems)
        addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // A repeated init replaces the listener, so one touch is not handled twice.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

Menu::~Menu() {
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer would dangle once the child is freed. The touch stays tracked, and its end then
    // only resets the state.
    if (child == _selectedItem) _selectedItem = nullptr;
    Node::removeChild(child, cleanup);
}

void Menu::onExit() {
    // Left in TRACKING_TOUCH, the menu would refuse each new touch after being entered again.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    _selectedItem = getItemForTouch(touch);
    if (_selectedItem) {
        _state = State::TRACKING_TOUCH;
        _selectedItem->selected();
        return true;
    }
    return false;
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
    // The callback may drop the last outside reference to the menu, yet _state is still written
    // afterwards. The item is held for the same reason.
    retain();
    if (_selectedItem) {
        MenuItem* item = _selectedItem;
        item->retain();
        item->unselected();
        // A menu or item turned off, or hidden, while the finger was down (a level's end) does not answer it.
        if (answers(this, item)) item->activate();
        item->release();
    }
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    retain();
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

// The highlight follows the finger: sliding off clears it, and sliding onto another item makes
// that one the item activated on release. The equality test avoids repeated selected() calls while
// the finger stays on one item.
void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect r = item->rect();
        // The touch is already in the item's own space, where its corner is (0, 0), but rect() is
        // placed in the parent's space.
        r.origin = Vec2::ZERO;
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.0f);
}

// Stacks the children downwards, centred on y = 0. Starting at -padding cancels the surplus gap:
// heights 40 and 20 with padding 5 give 65, so y starts at 32.5 and the children land at 12.5 and
// -22.5. Each position is a child's middle, which assumes centred anchors.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : _children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : _children) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.0f);
}

// The same scheme from left to right: widths 100 and 60 with padding 10 total 170, so x starts at
// -85 and the children land at -35 and 55.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : _children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : _children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2.0f, 0);
        x += w + padding;
    }
}

NS_CC_END
