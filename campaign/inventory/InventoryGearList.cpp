/*
 * Shows the player's gears as a scrolling grid of stacks that can be selected, dragged out, sold
 * and upgraded. A change of the inventory calls rebuild, which makes the icons anew and records in
 * _stacks which gears each one stands for. A press sets the pressed icon, which onScroll turns
 * into a drag and onScrollEnd drops; a rebuild asked for meanwhile waits until then. Selling and
 * upgrading take the front gear of the selected stack, and the work itself is done in the answer
 * handlers, with or without a dialog before them.
 */
#include "campaign/inventory/InventoryGearList.h"

#include <algorithm>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/inventory/GearIcon.h"
#include "campaign/inventory/InventoryLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/AudioEngine.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

constexpr int kCrystals = ScoreCounter::kGold;

// The price depends on the gear's level alone, and the table's value is cut to a whole number:
// 12.9 would pay 12.
int sellPrice(const GearItem& gear) {
    return static_cast<int>(GearsBase::getInstance()->get(GearsBase::CostCell, static_cast<int>(gear.level)));
}

int upgradeCost(const GearItem& gear) {
    return static_cast<int>(
        GearsBase::getInstance()->get(GearsBase::CostUpgrade, static_cast<int>(gear.level)));
}

// A gear with time left on its timer cannot be lifted from the grid; exactly 0 counts as free.
bool isBusy(const GearItem& gear) {
    return static_cast<float>(gear.remaining) > 0;
}

}  // namespace

InventoryGearList::InventoryGearList() {
    // The listener holds a bare pointer to this list, so the destructor has to remove it under the
    // same _ID, or the next change would call into a destroyed object.
    InventoryGear::getInstance()->changedListeners.add(static_cast<int>(_ID), [this] { rebuild(); });
}

InventoryGearList::~InventoryGearList() {
    InventoryGear::getInstance()->changedListeners.remove(static_cast<int>(_ID));
}

bool InventoryGearList::init() {
    if (!ScrollMenu::init()) return false;
    _mouseListener = EventListenerMouse::create();
    _mouseListener->onMouseScroll = [this](EventMouse* event) { onMouseScroll(event); };
    // Tied to this node, the listener goes when the node does, which is why its callback can hold
    // a bare pointer.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mouseListener, this);
    return true;
}

// Put off during a drag, because it would throw away the pressed icon and the stacks the drag was
// started from.
void InventoryGearList::rebuild() {
    if (_dragging) {
        _rebuildPending = true;
        return;
    }
    // Read before the next line clears the selection; otherwise there would be nothing to find
    // again among the new icons.
    const GearItemPtr previous = _selectedIcon ? _selectedIcon->getGear() : GearItemPtr();
    select(nullptr, GearItemPtr(), 0);
    _stacks.clear();
    removeAllItems();

    InventoryGear* inventory = InventoryGear::getInstance();
    InventoryGear::Stacks stacks;
    inventory->getStacks(stacks);
    IntrusivePtr<GearIcon> first;
    for (const std::vector<GearItemPtr>& stack : stacks) {
        if (stack.empty()) continue;
        IntrusivePtr<GearIcon> icon = addStack(stack);
        if (!icon) continue;
        if (!first) first = icon;
        // The selection follows the gear, not the cell: if its stack of three has shrunk to two,
        // the new icon is selected with a count of 2.
        if (previous && std::find(stack.begin(), stack.end(), previous) != stack.end())
            select(icon, previous, static_cast<int>(stack.size()));
    }
    // Only a grid that had no selection falls back to the first stack. A selected gear that is no
    // longer in any stack leaves nothing selected.
    if (!previous && first) select(first, first->getGear(), first->getCount());

    // With 20 slots and 17 used there are 3 empty cells; with all 20 used there is still 1, so a
    // full grid keeps a cell to tap for the expand dialog.
    const int empty = std::max(1, inventory->capacity - inventory->getUsedSlots());
    if (FileUtils::getInstance()->isFileExist(kEmptyCellPath)) {
        for (int i = 0; i < empty; ++i)
            addEmptyCell();
    } else {
        log("InventoryGearList: no empty cells without [%s]", kEmptyCellPath);
    }
    // The empty cells were added after the last stack was aligned, so they need a pass of their
    // own.
    align(getCols());
}

// The stack must not be empty, since its front gear gives the icon its picture. The map is keyed
// by the bare icon pointer, so rebuild clears it together with the items.
IntrusivePtr<GearIcon> InventoryGearList::addStack(const std::vector<GearItemPtr>& stack) {
    IntrusivePtr<GearIcon> icon = createStackIcon(static_cast<int>(stack.size()), stack.front());
    if (!icon) return icon;
    addItem(icon);
    _stacks[icon.get()] = stack;
    align(getCols());
    return icon;
}

IntrusivePtr<GearIcon> InventoryGearList::createStackIcon(int count, const GearItemPtr& gear) {
    IntrusivePtr<GearIcon> icon = ::create<GearIcon>(true, count, true, gear);
    if (!icon) return icon;
    // An icon can outlive the grid, as it holds itself while its own finish-now question is open;
    // the watch turns a late tap into nothing. Gear and count are fixed at this moment, so a
    // changed stack needs a new icon.
    LifeToken::Watch alive = _life.watch();
    icon->setCallback([alive, this, gear, count](Ref* sender) {
        if (!alive.expired()) select(sender, gear, count);
    });
    icon->setName(gear->name);
    return icon;
}

void InventoryGearList::addEmptyCell() {
    IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>(kEmptyCellPath);
    if (!item) return;
    LifeToken::Watch alive = _life.watch();
    // A swipe that merely begins on an empty cell must scroll without opening the dialog, hence
    // the test of the travelled press.
    item->setCallback([alive, this](Ref*) {
        if (!alive.expired() && _inventoryLayer && !_pressTravelled) InventoryLayer::showExpandDialog(false);
    });
    addItem(item);
}

// A null sender, or one that is not a gear icon, clears the selection: no item equals the null
// pointer, so every mark found is hidden. Listeners are told in either case.
void InventoryGearList::select(Ref* sender, const GearItemPtr& gear, int count) {
    _selectedIcon = dynamic_cast<GearIcon*>(sender);
    for (const IntrusivePtr<mlMenuItem>& item : _items) {
        if (Node* mark = getNodeByPath(item, "normal/selection"))
            mark->setVisible(item.get() == _selectedIcon.get());
    }
    _gearSelected.notify(gear, count);
}

// Returns a copy, so a caller's stack survives a rebuild that clears the map. A null or unknown
// icon gives an empty stack, which selling and upgrading take as nothing selected.
std::vector<GearItemPtr> InventoryGearList::getStack(GearIcon* icon) const {
    auto found = _stacks.find(icon);
    return found == _stacks.end() ? std::vector<GearItemPtr>() : found->second;
}

// Climbs from the grid through its parents, looking for a layer of the scene's last group. If one
// is met, the grid belongs to that group and may take touches; if none is, another layer is in
// front. Without such a scene or its groups, nothing counts as covering.
bool InventoryGearList::isUnderModalLayer() const {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!scene || scene->getGroups().empty()) return false;
    for (const IntrusivePtr<Layer>& layer : scene->getGroups().back())
        for (const Node* node = this; node; node = node->getParent())
            if (node == layer.get()) return false;
    return true;
}

bool InventoryGearList::onTouchBegan(Touch* touch, Event* event) {
    // A dialog over the grid takes its touches alone, also where one of its buttons lies over a cell.
    if (!isRunning() || isUnderModalLayer()) return false;
    if (!ScrollMenu::onTouchBegan(touch, event)) return false;
    // Null on an empty cell, so no drag can start from there.
    _pressedIcon = dynamic_cast<GearIcon*>(getItemForTouch(touch));
    _pressTravelled = false;
    return true;
}

void InventoryGearList::onTouchMoved(Touch* touch, Event* event) {
    // Measured from where the touch began and kept until the next press: moving out and back again
    // still counts as travel.
    if (touch && touch->getStartLocation().distance(touch->getLocation()) > kTapTravel)
        _pressTravelled = true;
    ScrollMenu::onTouchMoved(touch, event);
}

// The caller has made sure of a pressed icon. The pulsing sprite sits inside a plain node that
// does the moving, so stopping that node's actions for the glide back leaves the pulse running.
IntrusivePtr<Node> InventoryGearList::makeDragNode() const {
    auto* background = getNodeByPath<Sprite>(_pressedIcon, "normal/bg");
    if (!background || !background->getTexture()) {
        log("InventoryGearList: the gear icon [%s] has no [normal/bg] sprite to drag",
            _pressedIcon->getName().c_str());
        return {};
    }
    IntrusivePtr<Node> node(Node::create());
    Sprite* copy = Sprite::createWithTexture(background->getTexture(), background->getTextureRect(),
                                             background->isTextureRectRotated());
    if (!copy) return {};
    copy->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.8f), nullptr)));
    node->addChild(copy);
    return node;
}

void InventoryGearList::onScroll(Touch* touch, const Vec2& delta) {
    // Only where the content did not follow the touch: frozen by a drag, at the end of its range, or
    // unable to scroll that way.
    if (delta != Vec2::ZERO || !_pressedIcon) return;
    GearItemPtr gear = _draggedGear;
    if (!gear) {
        // Until a drag has begun, the gear comes from the front of the pressed stack. Listeners
        // hear of the pick before the timer test below, so a busy gear is announced too, though
        // not lifted.
        auto found = _stacks.find(_pressedIcon.get());
        if (found == _stacks.end() || found->second.empty()) return;
        gear = found->second.front();
        _gearPicked.notify(gear);
    }
    if (isBusy(*gear)) return;
    Node* parent = getParent();
    if (!parent) return;
    if (!_dragging) {
        IntrusivePtr<Node> node = makeDragNode();
        if (!node) return;
        // Freezing the content makes later moves arrive without a delta, which the first test of
        // this method requires for the copy to go on following.
        setScrollFrozen(true);
        _dragging = true;
        _draggedGear = gear;
        _dragNode = node;
        parent->addChild(_dragNode, kDragZOrder);
        _dragStart = parent->convertToNodeSpace(touch->getLocation());
        _touchStart = touch->getLocation();
        _dragNode->setPosition(_dragStart);
    } else {
        // Lifted at (100, 50) with the touch at (300, 200), the copy stands at (130, 30) once the
        // touch is at (330, 180).
        _dragNode->setPosition(_dragStart + (touch->getLocation() - _touchStart));
    }
}

void InventoryGearList::onScrollEnd(Touch* touch, const Vec2&) {
    if (_dragging) {
        setScrollFrozen(false);
        const GearItemPtr gear = _draggedGear;
        bool taken = false;
        // One listener that accepts is enough for the drop to count as taken.
        for (bool answer : _gearDropped.notify(touch->getLocation(), gear))
            taken = taken || answer;
        if (_dragNode && !taken && _dragNode->getParent()) {
            // Dropped where nothing takes it: the copy glides back to where it was lifted, so the
            // player sees the drop refused rather than the gear vanish.
            _dragNode->stopAllActions();
            _dragNode->runAction(
                Sequence::create(MoveTo::create(kSpringBackTime, _dragStart), RemoveSelf::create(), nullptr));
        } else if (_dragNode) {
            _dragNode->removeFromParent();
        }
        // Cleared before the waiting rebuild below, which would otherwise see a drag and put
        // itself off again. A copy still gliding back is held by its parent.
        _dragging = false;
        _dragNode.reset();
        _draggedGear.reset();
    }
    if (_rebuildPending) {
        _rebuildPending = false;
        rebuild();
    }
}

void InventoryGearList::onMouseScroll(EventMouse* event) {
    if (!event) return;
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float height = view ? view->getDesignResolutionSize().height : 0.0f;
    Vec2 location = event->getLocation();
    // Turns the vertical axis over: at a height of 768, a y of 100 becomes 668.
    location.y = height - location.y;
    if (Node* parent = getParent()) location = parent->convertToNodeSpace(location);
    if (!checkPointInNode(this, location)) return;
    const float scroll = event->getScrollY();
    const int sign = scroll > 0 ? 1 : (scroll < 0 ? -1 : 0);
    // Only the direction counts: a scroll of 3 moves by one step, the same as a scroll of 1.
    if (sign != 0) scrollByCells(nullptr, -sign);
}

void InventoryGearList::sellSelected() {
    const std::vector<GearItemPtr> stack = getStack(_selectedIcon.get());
    // Nothing selected (a stale click): nothing to sell.
    if (stack.empty()) return;
    const GearItemPtr gear = stack.front();
    if (DialogConfirm::isDontAsk("dialog_sellgear")) {
        onSellAnswer(DialogConfirm::kConfirmed, gear);
        return;
    }
    // The macro has to exist while the dialog is created from its description, and is erased at
    // once so that no later description picks it up.
    xmlLoader::set_macro("cost", toStr(sellPrice(*gear)));
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_sellgear.xml", "dialog_sellgear", true);
    xmlLoader::erase_macro("cost");
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!dialog || !scene) return;
    LifeToken::Watch alive = _life.watch();
    // The gear is captured, so the answer concerns the one that was asked about even if the
    // selection has changed since.
    dialog->getAnswerListeners().add(static_cast<int>(_ID), [alive, this, gear](int answer) {
        return alive.expired() || onSellAnswer(answer, gear);
    });
    scene->pushLayer(dialog, true);
}

bool InventoryGearList::onSellAnswer(int answer, const GearItemPtr& gear) {
    if ((answer & DialogConfirm::kCancelled) || !gear) return true;
    // The dialog also answers 2 as it closes; a gear gone already is not paid twice.
    if (!InventoryGear::getInstance()->getGear(gear->id)) return true;
    // Deselected before the removal, so a rebuild that follows finds no earlier gear and selects
    // the first stack.
    select(nullptr, GearItemPtr(), 0);
    {
        // The price and the gear's going reach the save together: a kill between would keep both.
        UserData::SaveScope once;
        ScoreCounter::getInstance()->add(kCrystals, sellPrice(*gear), true);
        InventoryGear::getInstance()->removeGear(gear);
        statistic::inventoryFirstSell(*gear);
    }
    AudioEngine::getInstance()->playEffect("##sell_gear##");
    return true;
}

void InventoryGearList::upgradeSelected() {
    const std::vector<GearItemPtr> stack = getStack(_selectedIcon.get());
    if (stack.empty()) return;
    InventoryGear* inventory = InventoryGear::getInstance();
    // Two gears make one in the same cell; from three on the upgraded gear needs a cell of its own.
    if (inventory->getUsedSlots() >= inventory->capacity && stack.size() >= 3) {
        if (_inventoryLayer) InventoryLayer::showExpandDialog(true);
        return;
    }
    const GearItemPtr gear = stack.front();
    const int cost = upgradeCost(*gear);
    if (ScoreCounter::getInstance()->get(kCrystals) < cost) {
        InventoryLayer::offerGlimmers();
        return;
    }
    // A grid without a layer asks the question; a layer can switch it off.
    const bool showDialogs = !_inventoryLayer || _inventoryLayer->getShowDialogs();
    if (!showDialogs || DialogConfirm::isDontAsk("dialog_upgradegear")) {
        onUpgradeAnswer(DialogConfirm::kConfirmed, gear);
        return;
    }
    xmlLoader::set_macro("cost", toStr(cost));
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_upgradegear.xml", "dialog_upgradegear", true);
    xmlLoader::erase_macro("cost");
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!dialog || !scene) return;
    LifeToken::Watch alive = _life.watch();
    dialog->getAnswerListeners().add(static_cast<int>(_ID), [alive, this, gear](int answer) {
        return alive.expired() || onUpgradeAnswer(answer, gear);
    });
    scene->pushLayer(dialog, true);
}

bool InventoryGearList::onUpgradeAnswer(int answer, const GearItemPtr& gear) {
    if ((answer & DialogConfirm::kCancelled) || !gear) return true;
    // Level and cost are taken before the upgrade raises the level: going from 2 to 3 costs what
    // the table lists for 2.
    const unsigned int before = gear->level;
    const int cost = upgradeCost(*gear);
    // The upgrade, its price and the quest counts are saved once, at the end.
    UserData::SaveScope once;
    InventoryGear::getInstance()->upgradeGear(gear);
    // Paid only for a real upgrade: without its twin (sold or attached meanwhile) nothing happened.
    if (gear->level <= before) return true;
    ScoreCounter::getInstance()->add(kCrystals, -cost, true);
    TutorialManager::getInstance()->dispatch("inventory_gearupgraded");
    AudioEngine::getInstance()->playEffect("##inventory_action##");
    statistic::inventoryFirstUpgrade(*gear);

    UserData* store = UserData::getInstance();
    // The level reached, not the one left: a gear named "sword" arriving at 3 counts under
    // "QuestTaskGearUpgradesword3" and "QuestTaskGearUpgradeany3", each starting from 0 when
    // absent.
    const std::string level = toStr(gear->level);
    for (const std::string& key :
         {"QuestTaskGearUpgrade" + gear->name + level, "QuestTaskGearUpgrade" + std::string("any") + level})
        store->set<int>(key, store->get<int>(key, 0) + 1);
    store->save();
    return true;
}

NS_CC_END
