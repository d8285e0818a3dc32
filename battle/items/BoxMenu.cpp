/*
 * Runs the bonus-item box as a machine of three states: closed, open, and waiting for a place to
 * drop the chosen item. Loading fills the item list and the menu items, whose callbacks lead to
 * chooseItem; the next touch outside the items then goes through dropChosen to the listeners.
 * Whoever applies the item must call onItemUsed, which takes it off the count and starts the
 * cooldown. The chosen item and its name are kept apart, because the name is still needed after
 * the item is released.
 */
#include "battle/items/BoxMenu.h"

#include "app/data/UserData.h"
#include "battle/items/ItemShop.h"
#include "battle/items/ItemShopSchema.h"
#include "battle/screen/GameLayer.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/foundations/TextConvert.h"
#include "framework/scrolling/Scroller.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

namespace {

void dispatchTutorial(const std::string& event) {
    TutorialManager::getInstance()->dispatch(event);
}

// Joined without a separator: an item called "ice" has its level under "BonusItemLevelice".
std::string levelKey(const std::string& item) {
    return "BonusItemLevel" + item;
}

}  // namespace

bool BoxMenu::init() {
    return init("ini/gamescene/skillsmenu.xml");
}

bool BoxMenu::init(const std::string& path) {
    if (!Menu::init()) return false;
    // The engine's menu centres itself; the box's description places its items in screen space.
    setPosition(Vec2::ZERO);
    // Entered before the description loads: the first close runs no description event, but still
    // blocks the box for a moment once it is on the stage.
    buildMachine();
    if (!load(path)) {
        log("BoxMenu: cannot load the box [%s]", path.c_str());
        return false;
    }
    // Everything starts disabled. refreshItems then enables the consumables in stock, while the
    // others wait for enableItems.
    for (const auto& [name, consumable] : _items)
        if (auto* item = dynamic_cast<MenuItem*>(getChildByName(name))) item->setEnabled(false);
    refreshItems();
    UserData* data = UserData::getInstance();
    DataBase* base = DataBase::getInstance();
    for (const auto& [name, consumable] : _items) {
        MenuItemCooldown* item = findItem(name);
        if (!item) continue;
        const int level = data->get<int>(levelKey(name), 0);
        // Without a cooldown for this level in the data base, the item keeps the duration its
        // description gave it.
        if (base->hasValue(name, "cooldown", level))
            item->setProperty(xmlLoader::kPropertyDuration, toStr(base->getFloat(name, "cooldown", level)));
    }
    return true;
}

void BoxMenu::buildMachine() {
    using FiniteState::State;
    State* closed = addState(kStateClose, [this] { onEnterClose(); });
    // Also entered when the player comes back from waiting, so "open2" runs then too, while "open"
    // runs only on leaving the closed state.
    State* opened = addState(kStateOpen, [this] {
        runEvent("open2");
        _chosenName.clear();
    });
    State* waiting = addState(kStateWait);
    // Registers the events as one unbroken range, so a new event id must lie between kEventOpen
    // and kEventBack.
    for (int event = kEventOpen; event <= kEventBack; ++event)
        addEvent(event);
    closed->addOnDeactivate([this] {
        runEvent("open");
        dispatchTutorial("boxmenu_did_open");
    });
    closed->addTransition(kEventOpen, kStateOpen);
    opened->addTransition(kEventClose, kStateClose);
    opened->addTransition(kEventChoose, kStateWait);
    waiting->addTransition(kEventClose, kStateClose);
    waiting->addTransition(kEventBack, kStateOpen);
    setState(kStateClose);
}

void BoxMenu::onEnterClose() {
    releaseChosen();
    runEvent("close");
    dispatchTutorial("boxmenu_did_close");
    // A touch that closed the box must not reopen it at once.
    setEnabled(false);
    LifeToken::Watch alive = _life.watch();
    // Closed at 10.0 s, the box takes touches again from 10.5 s. If endPlay comes at 10.2 s, the
    // callback finds _ended set and leaves the box disabled.
    runAction(Sequence::create(DelayTime::create(kCloseBlock), CallFunc::create([alive, this] {
                                   if (!alive.expired() && !_ended) setEnabled(true);
                               }),
                               nullptr));
}

void BoxMenu::endPlay() {
    _ended = true;
    releaseChosen();
    setEnabled(false);
}

// Leaves _chosenName alone on purpose: chooseItem still compares it after this call.
void BoxMenu::releaseChosen() {
    if (_chosen) _chosen->cancelChoice();
    _chosen.reset();
}

int BoxMenu::getStateId() const {
    return getCurrentState() ? getCurrentState()->id : -1;
}

MenuItemCooldown* BoxMenu::findItem(const std::string& name) {
    // Only names listed under "boxitems" are looked up, so other children of the box are never
    // taken for items.
    if (_items.count(name) == 0) return nullptr;
    return getNodeByPath<MenuItemCooldown>(this, name);
}

void BoxMenu::onEnter() {
    Menu::onEnter();
    refreshItems();
}

void BoxMenu::open() {
    pushEvent(kEventOpen);
}

void BoxMenu::close() {
    pushEvent(kEventClose);
}

void BoxMenu::enableItems() {
    UserData* data = UserData::getInstance();
    for (const auto& [name, consumable] : _items) {
        MenuItemCooldown* item = findItem(name);
        if (!item) continue;
        if (!consumable || data->getBonusItemCount(name) > 0) item->setEnabled(true);
    }
}

void BoxMenu::refreshItems() {
    UserData* data = UserData::getInstance();
    for (const auto& [name, consumable] : _items) {
        if (!consumable) continue;
        const int count = data->getBonusItemCount(name);
        if (auto* label = getNodeByPath<Text>(this, name + "/count")) label->setString(toStr(count));
        MenuItemCooldown* item = findItem(name);
        // Only a disabled item is touched, so a refresh does not restart a cooldown already
        // running. When a count goes from 0 to 3, the item is enabled and begins with a cooldown.
        if (item && !item->isEnabled() && count > 0) {
            item->setEnabled(true);
            item->startCooldown();
        }
    }
}

void BoxMenu::onItemUsed(const std::string& name) {
    auto found = _items.find(name);
    const bool consumable = found != _items.end() && found->second;
    // Comes before the refresh so that the label shows the new count.
    if (consumable) UserData::getInstance()->addBonusItem(name, -1);
    refreshItems();
    MenuItemCooldown* item = findItem(name);
    if (!item) return;
    // With 2 in stock, one use leaves 1 and the item cools down; with 1 in stock, it leaves 0 and
    // the item is disabled.
    if (consumable && UserData::getInstance()->getBonusItemCount(name) < 1)
        item->setEnabled(false);
    else
        item->startCooldown();
}

void BoxMenu::chooseItem(Ref* sender, const std::string& name) {
    auto* touched = dynamic_cast<MenuItemCooldown*>(sender);
    // The item already chosen is let through although it may not be ready, since a second tap on
    // it puts it back.
    if (!touched) touched = findItem(name);
    // A cooling item cannot be used: taking it would drop it before its cooldown ends.
    if (!touched || (name != _chosenName && touched->getStateId() != MenuItemCooldown::kStateReady)) return;
    // Holds the item while releaseChosen drops _chosen, which may be this very item.
    IntrusivePtr<MenuItemCooldown> keep(touched);
    releaseChosen();
    _chosen = keep;
    // Second tap on the same item: releaseChosen has already cancelled the choice, so only the
    // state and the name are left to reset.
    if (name == _chosenName) {
        pushEvent(kEventBack);
        _chosen.reset();
        _chosenName.clear();
        return;
    }
    _chosen->choose();
    _chosenName = name;
    pushEvent(kEventChoose);
    dispatchTutorial("boxmenu_item_did_selected");
}

bool BoxMenu::isAutoClose() const {
    static const SchemaReader reader(kav::data::kBoxMenuPageSchema, "ini/gamescene/skillsmenu.xml");
    return reader.value("paramcollection", "autoclose", getParamCollection().get("autoclose")).value_or(0) !=
           0;
}

void BoxMenu::dropChosen(const Vec2& location) {
    if (_chosenName.empty()) return;
    // A listener may let go of the box while it is being told.
    IntrusivePtr<BoxMenu> keepAlive(this);
    Vec2 point = location;
    // Without a layer or its map, the point stays in screen space.
    if (GameLayer* layer = GameLayer::current)
        if (Node* map = layer->getScroller()) point = map->convertToNodeSpace(location);
    // A copy, because listeners get it by reference and _chosenName may be cleared before they are
    // done.
    const std::string name = _chosenName;
    _listeners.notify(this, name, point);
    releaseChosen();
    pushEvent(isAutoClose() ? kEventClose : kEventBack);
    dispatchTutorial("boxmenu_item_did_created");
}

bool BoxMenu::onTouchBegan(Touch* touch, Event* event) {
    if (!isEnabled()) return false;
    const bool taken = Menu::onTouchBegan(touch, event);
    // A touch on an item belongs to the menu; only touches beside the items close the box or drop
    // the choice.
    if (taken) return true;
    switch (getStateId()) {
        case kStateOpen:
            if (isAutoClose()) close();
            break;
        case kStateWait:
            dropChosen(touch->getLocation());
            break;
        default:
            break;
    }
    // False here, so the touch is not claimed and other listeners can still receive it, even after
    // a drop.
    return taken;
}

void BoxMenu::openItemShop() {
    IntrusivePtr<ItemShop> shop = ::create<ItemShop>();
    if (!shop) return;
    // If the running scene is no SmartScene, the shop is not shown and goes with its pointer.
    if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
        scene->pushLayer(shop, true);
}

ccMenuCallback BoxMenu::getCallback(const std::string& description) {
    // The callbacks may outlive the box, so each one checks this watch before using it.
    LifeToken::Watch alive = _life.watch();
    if (description == "open")
        return [alive, this](Ref*) {
            if (!alive.expired()) open();
        };
    if (description == "close")
        return [alive, this](Ref*) {
            if (!alive.expired()) close();
        };
    if (description == "itemshop")
        return [alive, this](Ref*) {
            if (!alive.expired()) openItemShop();
        };
    // Comes after the fixed words, so an item named "open" would open the box rather than be
    // chosen.
    if (_items.count(description))
        return [alive, this, description](Ref* sender) {
            if (!alive.expired()) chooseItem(sender, description);
        };
    return NodeExt::getCallback(description);
}

bool BoxMenu::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "boxitems") return NodeExt::loadXmlEntity(tag, element);
    readBoxItems(element, _items);
    return true;
}

NS_CC_END
