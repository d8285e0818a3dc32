/*
 * Builds the inventory screen from its layout and wires its parts: what the gear grid and the
 * tower list announce goes to the details panel and to this layer, which sets prices, button
 * states and the info button. Setup has a fixed order: sheets, layout, node check, listeners,
 * panel binding, first grid, and the first tower last. Afterwards button callbacks and inventory
 * change notices drive the screen. Buying slots stands apart in static functions that need no
 * layer, work on the running scene and recompute the offer when the answer arrives.
 */
#include "campaign/inventory/InventoryLayer.h"

#include <algorithm>
#include <vector>

#include "app/data/ScoreCounter.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/inventory/GearIcon.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventorySchema.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

// The score that upgrade costs are held against and new slots are paid from.
constexpr int kCrystals = ScoreCounter::kGold;
// Must name the macros showExpandDialog sets: one added there but not here would stay set for
// layouts loaded later.
constexpr const char* kExpandMacros[] = {"capacity", "add", "cost"};
// The sheets the screen is drawn from; the title has loaded them already, unless the screen is opened
// without it (the scene factory), and loading an alias twice does nothing.
constexpr std::pair<const char*, const char*> kSheets[] = {
    {"images/images.plist", "images"}, {"images/inv.plist", "inv"}, {"images/uniticons.plist", "uniticons"}};

void eraseExpandMacros() {
    for (const char* macro : kExpandMacros)
        xmlLoader::erase_macro(macro);
}

// The slots the next expansion adds and their price: a whole expansion, or what is left of the room a
// start keeps (a start cuts a bigger bag back), at its share of the price, rounded up.
struct Expansion {
    // Zero at the most capacity and negative past it, so onExpandAnswer tests for zero or less.
    int slots = 0;
    int cost = 0;
};
// With a whole expansion of 10 slots, room for 3 and a price of 25, the cost is (25 * 3 + 9) / 10
// = 8, that is 7.5 rounded up. With exactly no room left the share comes to 0.
Expansion nextExpansion() {
    GearsBase* base = GearsBase::getInstance();
    const int capacity = InventoryGear::getInstance()->capacity;
    const int whole = base->getInventoryExpand();
    Expansion next;
    next.slots = std::min(whole, InventoryGear::maxCapacity() - capacity);
    // Kept wide because price times slots may pass the range of int before the division brings it
    // down.
    const long long cost = base->getExpandCost(capacity);
    next.cost =
        static_cast<int>(whole > 0 && next.slots < whole ? (cost * next.slots + whole - 1) / whole : cost);
    return next;
}

// Also empty while the node is on no scene, or on one that is not a SmartScene; callers then show
// nothing.
SmartScene* sceneOf(Node* node) {
    return node ? dynamic_cast<SmartScene*>(node->getScene()) : nullptr;
}

}  // namespace

// The listener holds a bare this, so the destructor must remove it under the same key. A notice
// that comes before the layout is read finds no counter and does nothing.
InventoryLayer::InventoryLayer() {
    InventoryGear::getInstance()->changedListeners.add(static_cast<int>(_ID), [this] { updateCounter(); });
}

InventoryLayer::~InventoryLayer() {
    InventoryGear::getInstance()->changedListeners.remove(static_cast<int>(_ID));
}

bool InventoryLayer::init() {
    if (!LayerExt::init()) return false;
    // The delay is an action of this layer, so the tutorial hears nothing if the layer is cleaned
    // up first.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                   TutorialManager::getInstance()->dispatch("inventory_didopened");
                               })));
    return true;
}

// A missing node ends this before the grid, the list or the panel is wired, so the code after the
// check may use the eight nodes untested.
bool InventoryLayer::init(const std::string& path) {
    if (!init()) return false;
    for (const auto& [plist, alias] : kSheets)
        ImageManager::getInstance()->load(plist, alias);
    load(path);

    // The casts also turn down a node of the right name but the wrong type; it is then logged as
    // missing.
    _gearList = dynamic_cast<InventoryGearList*>(getChildByName("gearlist"));
    _unitMenu = dynamic_cast<UnitMenu*>(getChildByName("unitlist"));
    _unitDetails = dynamic_cast<UnitDetails*>(getChildByName("unitdetails"));
    Node* buttons = getChildByName("gearbuttonsmenu");
    _sellButton = buttons ? dynamic_cast<MenuItem*>(buttons->getChildByName("sell")) : nullptr;
    _upgradeButton = buttons ? dynamic_cast<MenuItem*>(buttons->getChildByName("upgrade")) : nullptr;
    _sellPrice = getNodeByPath<Label>(this, "gearbuttonsmenu/sell/normal/cost");
    _upgradePrice = getNodeByPath<Label>(this, "gearbuttonsmenu/upgrade/normal/cost");
    _counter = getNodeByPath<Label>(this, "inventorycounter/value");

    // Every missing node is named, so one look at the log mends the layout.
    const std::pair<const char*, bool> needed[] = {
        {"gearlist", bool(_gearList)},
        {"unitlist", bool(_unitMenu)},
        {"unitdetails", bool(_unitDetails)},
        {"gearbuttonsmenu/sell", bool(_sellButton)},
        {"gearbuttonsmenu/upgrade", bool(_upgradeButton)},
        {"gearbuttonsmenu/sell/normal/cost", bool(_sellPrice)},
        {"gearbuttonsmenu/upgrade/normal/cost", bool(_upgradePrice)},
        {"inventorycounter/value", bool(_counter)},
    };
    bool complete = true;
    for (const auto& [name, found] : needed) {
        if (found) continue;
        log("InventoryLayer: the layout [%s] has no node [%s]", path.c_str(), name);
        complete = false;
    }
    if (!complete) return false;

    const std::vector<std::string> names = mlTowersInfo::getInstance()->getTowerNames();
    for (const std::string& name : names)
        _unitMenu->addUnit(name);

    // Where the layer and the panel listen to the same observer they need different keys, so each
    // uses its own node id.
    const int own = static_cast<int>(_ID);
    const int details = static_cast<int>(_unitDetails->_ID);
    UnitDetails* panel = _unitDetails.get();
    _unitMenu->getUnitSelectedListeners().add(
        details, [panel](const std::string& name) { panel->onUnitSelected(name); });
    _unitMenu->getUnitSelectedListeners().add(own, [this](const std::string& name) { onUnitSelected(name); });
    _gearList->getGearSelectedListeners().add(
        own, [this](GearItemPtr gear, int count) { onGearSelected(gear, count); });
    _gearList->getGearSelectedListeners().add(
        details, [panel](GearItemPtr gear, int count) { panel->showGearCaption(gear, count); });
    // Picking a gear up changes the preview and the caption; prices and buttons stay as the last
    // selection set them.
    _gearList->getGearPickedListeners().add(own, [this](GearItemPtr gear) { onGearPicked(gear); });
    _gearList->getGearPickedListeners().add(details,
                                            [panel](GearItemPtr gear) { panel->showGearCaption(gear, 0); });
    // The panel's answer goes back to the grid, which returns the dragged copy to its cell on
    // false.
    _gearList->getGearDroppedListeners().add(
        details, [panel](const Vec2& point, GearItemPtr gear) { return panel->onGearDropped(point, gear); });

    _unitDetails->setInventoryLayer(this);
    // Fills the labels and slot positions that a tower's refresh reads, so it must precede the
    // first selection below.
    _unitDetails->bindNodes();
    _gearList->setInventoryLayer(this);
    _gearList->rebuild();

    updateCounter();
    statistic::inventoryFirstVisit();
    // Comes last so that the selection finds the listeners attached and the panel bound. With no
    // towers the panel has no current one and takes no dropped gear.
    if (!names.empty()) _unitMenu->select(nullptr, names.front());
    return true;
}

// This getter and the next two give an empty pointer until init(path) has found the nodes, so also
// after the plain init().
IntrusivePtr<InventoryGearList> InventoryLayer::getGearList() const {
    return _gearList;
}

IntrusivePtr<UnitMenu> InventoryLayer::getUnitMenu() const {
    return _unitMenu;
}

IntrusivePtr<UnitDetails> InventoryLayer::getUnitDetails() const {
    return _unitDetails;
}

void InventoryLayer::disappear(bool) {
    Director::getInstance()->popScene();
}

// A callback may outlive the layer, so those that use a member carry a watch on its life and test
// it first. "close" touches no member and needs none.
ccMenuCallback InventoryLayer::getCallback(const std::string& description) {
    LifeToken::Watch alive = _life.watch();
    if (description == "close") return [](Ref*) { Director::getInstance()->popScene(); };
    if (description == "sell")
        return [alive, this](Ref*) {
            if (!alive.expired() && _gearList) _gearList->sellSelected();
        };
    if (description == "upgrade")
        return [alive, this](Ref*) {
            if (!alive.expired()) upgrade();
        };
    if (description == "unitinfo")
        return [alive, this](Ref*) {
            if (!alive.expired()) showUnitInfo();
        };
    return LayerExt::getCallback(description);
}

// Where the schema yields no value, flag answers on, so a mistyped word in the layout cannot turn
// a switch off.
bool InventoryLayer::setProperty(const std::string& name, const std::string& value) {
    static const SchemaReader reader(kav::data::kInventoryScreenSchema, kLayoutPath);
    auto flag = [&](const char* attribute) {
        return reader.value("node", attribute, value).value_or(1) != 0;
    };
    if (name == "dispatchkey") {
        setDispatchKey(flag("dispatchkey"));
        // The base gets this name as well, and its answer is the one returned.
        return NodeExt::setProperty(name, value);
    }
    if (name == "showdialogs") {
        _showDialogs = flag("showdialogs");
        return true;
    }
    return NodeExt::setProperty(name, value);
}

// With 7 of 20 slots used the label reads "7/20".
void InventoryLayer::updateCounter() {
    if (!_counter) return;
    InventoryGear* inventory = InventoryGear::getInstance();
    _counter->setString(toStr(inventory->getUsedSlots()) + "/" + toStr(inventory->capacity));
}

// An empty gear means that nothing is selected: blank prices, both buttons greyed, no preview and
// no info button. The count is the size of the stack and decides whether an upgrade has its second
// gear.
void InventoryLayer::onGearSelected(const GearItemPtr& gear, int count) {
    GearsBase* base = GearsBase::getInstance();
    int sellPrice = 0;
    int upgradeCost = 0;
    if (gear) {
        const int level = static_cast<int>(gear->level);
        sellPrice = static_cast<int>(base->get(GearsBase::CostCell, level));
        upgradeCost = static_cast<int>(base->get(GearsBase::CostUpgrade, level));
    }
    const bool sellEnabled = gear && static_cast<float>(gear->remaining) == 0.0f;
    const bool belowTop = gear && gear->level < base->getMaxLevel();
    // A lone gear has no twin to join: its greyed button says so before any tap, where its price would be.
    const bool lone = belowTop && count < 2;
    // Having exactly the cost is enough. With two gears below the top level, a cost of 50 and 40
    // crystals, the button is greyed but still shows "@50".
    const bool upgradeEnabled =
        belowTop && !lone && upgradeCost <= ScoreCounter::getInstance()->get(kCrystals);
    if (_sellButton) _sellButton->setEnabled(sellEnabled);
    if (_upgradeButton) _upgradeButton->setEnabled(upgradeEnabled);
    // With no gear chosen there is no price: a greyed button shows none rather than a zero.
    const std::string sellText = gear ? "@" + toStr(sellPrice) : std::string();
    // A single gear at the top level is not lone, so it gets the cost text and not the hint about
    // a second gear.
    const std::string upgradeText = lone   ? Language::getInstance()->string("inventory_upgrade_needstwo")
                                    : gear ? "@" + toStr(upgradeCost)
                                           : std::string();
    if (_sellPrice) _sellPrice->setString(sellText);
    if (_upgradePrice) _upgradePrice->setString(upgradeText);
    // The greyed face has a cost label of its own, so the text goes to both. These labels are not
    // among the required nodes and may be absent.
    for (const auto& [path, text] :
         {std::pair<const char*, const std::string&>{"sell", sellText}, {"upgrade", upgradeText}})
        if (auto* disabled =
                getNodeByPath<Label>(this, std::string("gearbuttonsmenu/") + path + "/disabled/cost"))
            disabled->setString(text);
    if (_unitDetails) _unitDetails->showGearPreview(gear);
    // Towers and gears write the same path, so the later selection decides what the info button
    // opens. Clearing the selection keeps the path and hides the button.
    if (gear) _unitInfoPath = "ini/unitinfo/levelaward_" + gear->name + ".xml";
    setInfoVisible(bool(gear));
    TutorialManager::getInstance()->dispatch("inventory_gearselected");
}

// Unlike an empty selection, an empty pick leaves the present preview standing.
void InventoryLayer::onGearPicked(const GearItemPtr& gear) {
    if (gear && _unitDetails) _unitDetails->showGearPreview(gear);
}

void InventoryLayer::onUnitSelected(const std::string& name) {
    _unitInfoPath = "ini/unitinfo/" + name + ".xml";
    setInfoVisible(true);
    TutorialManager::getInstance()->dispatch("inventory_unitselected");
}

// Looked up at each call and skipped when absent, since the layout check does not ask for this
// node.
void InventoryLayer::setInfoVisible(bool visible) {
    if (Node* info = getNodeByPath(this, "unitdetails/menu/info")) info->setVisible(visible);
}

void InventoryLayer::upgrade() {
    if (!_gearList) return;
    IntrusivePtr<GearIcon> icon = _gearList->getSelectedIcon();
    // The button is enabled only with a selection, but a click may come through a stale button.
    if (!icon) return;
    if (icon->getCount() >= 2) {
        _gearList->upgradeSelected();
        return;
    }
    // An upgrade takes two gears of one name and level: say so.
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/dialogs/dialog_failupgrade_gears.xml", "dialog_failupgrade_gears", false);
    if (SmartScene* scene = sceneOf(this); dialog && scene) scene->pushLayer(dialog, true);
}

// Opens the page of the tower or gear selected last; the path is empty until there was one.
void InventoryLayer::showUnitInfo() {
    SmartScene* scene = sceneOf(this);
    if (_unitInfoPath.empty() || !scene) return;
    if (IntrusivePtr<Layer> layer = xmlLoader::load_node<Layer>(_unitInfoPath)) scene->pushLayer(layer, true);
}

IntrusivePtr<DialogConfirm> InventoryLayer::showExpandDialog(bool full) {
    const char* file =
        full ? "ini/inventory/dialog_expandinventory.xml" : "ini/inventory/dialog_expandinventoryrequest.xml";
    const char* name = full ? "dialog_expandinventory" : "dialog_expandinventoryrequest";
    const int capacity = InventoryGear::getInstance()->capacity;
    const Expansion next = nextExpansion();
    const bool atMost = capacity >= InventoryGear::maxCapacity();
    if (atMost) {
        file = "ini/inventory/dialog_expandinventorymost.xml";
        name = "dialog_expandinventorymost";
    }
    // Set before the dialog is made, because its layout takes the figures while it loads, and
    // erased on both ways out so that they do not leak into other layouts.
    xmlLoader::set_macro("capacity", toStr(capacity));
    xmlLoader::set_macro("add", toStr(next.slots));
    xmlLoader::set_macro("cost", toStr(next.cost));

    // A bag at its most skips this test, as it has nothing to buy and its notice must still
    // appear. Otherwise the purchase runs at once, and it works out the offer itself without the
    // macros.
    if (!atMost && DialogConfirm::isDontAsk(name)) {
        eraseExpandMacros();
        onExpandAnswer(DialogConfirm::kConfirmed);
        return {};
    }
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(file, name, false);
    eraseExpandMacros();
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!dialog || !scene) {
        if (dialog) log("InventoryLayer: no scene to show [%s] on", name);
        return {};
    }
    // Captures nothing, so the answer works even if the screen that asked is gone.
    dialog->getAnswerListeners().add(0, [](int answer) { return onExpandAnswer(answer); });
    scene->pushLayer(dialog, true);
    return dialog;
}

// True means that the market was opened, not that something was bought.
bool InventoryLayer::offerGlimmers() {
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!scene) return false;
    IntrusivePtr<ShopLayer> shop = ::create<ShopLayer>(false, false, true);
    if (!shop) {
        log("InventoryLayer: no glimmer market to open");
        return false;
    }
    scene->pushLayer(shop, true);
    return true;
}

// The answer is a set of bits, and the cancelled bit is tested before the offer is worked out.
bool InventoryLayer::onExpandAnswer(int answer) {
    if (answer & DialogConfirm::kCancelled) return true;
    InventoryGear* inventory = InventoryGear::getInstance();
    // Taken from the present capacity and not carried over from the dialog, so a late answer
    // cannot push the bag past its most.
    const Expansion next = nextExpansion();
    // At the most already: the notice's "ok" closes it, nothing is sold.
    if (next.slots <= 0) return true;
    const int cost = next.cost;
    if (ScoreCounter::getInstance()->get(kCrystals) < cost) {
        offerGlimmers();
        return false;
    }

    statistic::inventoryFirstExpand();
    // The new slots and their price reach the save file together: a program that ends in between
    // neither loses the crystals nor keeps the slots unpaid.
    inventory->capacity += next.slots;
    inventory->write();
    ScoreCounter::getInstance()->add(kCrystals, -cost, true);
    // Follows the booking of both slots and price, so listeners read the final figures: a bag of
    // 20 grown by 10 now counts out of 30.
    inventory->changedListeners.notify();
    AudioEngine::getInstance()->playEffect("##inventory_action##");
    return true;
}

NS_CC_END
