#include "app/gear/InventoryGear.h"

#include <algorithm>
#include <list>

#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/TowerEquipment.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

constexpr const char* kDataKey = "InventoryGear_data";
constexpr const char* kLastIdKey = "InventoryGear_lastid";
constexpr const char* kCapacityKey = "InventoryGear_capacity";
// The most slots a bag may have: far past what expansions reach in play, and what a hand-edited save is
// cut to (each slot is a cell of the inventory's grid).
constexpr int kMaxCapacity = 1000;
constexpr const char* kTimerKey = "InventoryGear";

bool gearOrder(const GearItemPtr& a, const GearItemPtr& b) {
    if (a->kind != b->kind) return a->kind < b->kind;
    if (a->level != b->level) return a->level > b->level;
    return a->state < b->state;
}

}  // namespace

void InventoryGear::onCreate() {
    UserData* store = UserData::getInstance();
    std::string data = store->get(kDataKey, "");
    lastId = store->get<int>(kLastIdKey, 0);
    const int base = GearsBase::getInstance()->getBaseCapacity();
    const int most = maxCapacity();
    const int stored = store->get<int>(kCapacityKey, 0);
    if (stored > most)
        log("InventoryGear: capacity [%d] is over the most, %d, and is cut to it", stored, most);
    capacity = std::clamp(stored, base, most);

    std::list<std::string> pieces;
    split(pieces, data, '}');
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        GearItemPtr gear = make<GearItem>(0);
        gear->fromString(piece);
        gears.push_back(gear);
        // A last id below a loaded one (a save cut short or edited) would hand out ids the attachments
        // already name.
        lastId = std::max(lastId, gear->id);
    }
    sortGears();

    // Bound to no node: it keeps running while scenes change or a battle is paused.
    Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 1.0f, false,
                                                      kTimerKey);
    // The attachments name gears by id: they are read once the gears are, and before their first step,
    // which may take a gear off its tower. Loaded again, the gears are new objects, so are the attachments.
    TowerEquipment* equipment = TowerEquipment::getInstance();
    if (_reloading) equipment->reload();
    step();
}

void InventoryGear::reload() {
    gears.clear();
    lastId = 0;
    capacity = 0;
    _reloading = true;
    onCreate();
    _reloading = false;
}

int InventoryGear::maxCapacity() {
    return std::max(GearsBase::getInstance()->getBaseCapacity(), kMaxCapacity);
}

void InventoryGear::addGear(const std::string& name, unsigned int level) {
    addGears(name, level, 1);
}

void InventoryGear::addGears(const std::string& name, unsigned int level, int count) {
    if (count < 1) return;
    for (int i = 0; i < count; ++i) {
        GearItemPtr gear = make<GearItem>(++lastId);
        gear->name = name;
        gear->level = level;
        gear->updateKind();
        gears.push_back(gear);
    }
    sortGears();
    changedListeners.notify();
    save();
}

void InventoryGear::removeGear(const GearItemPtr& gear) {
    if (gear) {
        auto found = std::find_if(gears.begin(), gears.end(), [&](const GearItemPtr& held) {
            return held->id == gear->id && !held->isOnTower();
        });
        if (found != gears.end()) gears.erase(found);
    }
    sortGears();
    save();
    changedListeners.notify();
}

void InventoryGear::upgradeGear(const GearItemPtr& gear) {
    if (!gear) return;
    auto twin = std::find_if(gears.begin(), gears.end(), [&](const GearItemPtr& held) {
        return held.get() != gear.get() && held->name == gear->name && held->level == gear->level &&
               !held->isOnTower();
    });
    if (twin == gears.end()) return;
    GearItemPtr other = *twin;
    gear->startUpgrade();
    removeGear(other);
}

bool InventoryGear::hasGear(const std::string& name, unsigned int level) const {
    return std::any_of(gears.begin(), gears.end(), [&](const GearItemPtr& gear) {
        return gear->isIdle() && !gear->isOnTower() && gear->name == name && gear->level == level;
    });
}

GearItemPtr InventoryGear::getGear(int id) const {
    for (const GearItemPtr& gear : gears) {
        if (gear->id == id) return gear;
    }
    return GearItemPtr();
}

void InventoryGear::getStacks(Stacks& stacks) {
    if (gears.empty()) return;
    sortGears();
    stacks.clear();
    for (const GearItemPtr& gear : gears) {
        if (gear->isOnTower()) continue;
        bool joins = false;
        if (!stacks.empty() && gear->isIdle()) {
            const GearItemPtr& last = stacks.back().back();
            joins = last->isIdle() && last->name == gear->name && last->level == gear->level;
        }
        if (joins)
            stacks.back().push_back(gear);
        else
            stacks.push_back({gear});
    }
}

int InventoryGear::getUsedSlots() {
    Stacks stacks;
    getStacks(stacks);
    int slots = static_cast<int>(stacks.size());
    for (const GearItemPtr& gear : gears) {
        if (gear->state == GearItem::Extracting) ++slots;
    }
    return slots;
}

void InventoryGear::save() {
    write();
    UserData::getInstance()->save();
}

void InventoryGear::write() {
    std::string data;
    for (const GearItemPtr& gear : gears) {
        data += gear->toString();
        data += '}';
    }
    UserData* store = UserData::getInstance();
    store->set(kDataKey, data);
    store->set<unsigned int>(kLastIdKey, static_cast<unsigned int>(lastId));
    store->set<unsigned int>(kCapacityKey, static_cast<unsigned int>(capacity));
}

void InventoryGear::update(float) {
    step();
}

void InventoryGear::onOperationEnded(GearItem*) {
    changedListeners.notify();
    save();
}

void InventoryGear::sortGears() {
    std::stable_sort(gears.begin(), gears.end(), gearOrder);
}

void InventoryGear::step() {
    // Every operation that ends in the step is saved with the others, once, at its end.
    UserData::SaveScope once;
    // Listeners told of an end may sort the list or remove gears: the walk goes over a copy.
    const std::vector<GearItemPtr> walk = gears;
    for (const GearItemPtr& gear : walk) {
        if (std::find(gears.begin(), gears.end(), gear) == gears.end()) continue;
        gear->update();
    }
}

NS_CC_END
