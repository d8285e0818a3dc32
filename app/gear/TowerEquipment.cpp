#include "app/gear/TowerEquipment.h"

#include <algorithm>
#include <list>

#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearSchema.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

constexpr const char* kAttachedKey = "attachedgears";
// The id the equipment listens under in every attached gear's timer list.
constexpr int kListenerId = 0;

// The base of the statistic plus the bonus of the tower's gear of that name; the base alone without one.
float modifier(const TowerEquipment& equipment, const std::string& tower, const char* gearName,
               GearsBase::Kind kind, GearsBase::Parameter bonus) {
    const GearsBase* params = GearsBase::getInstance();
    float value = params->getBase(kind);
    unsigned int level = equipment.getGearLevel(tower, gearName);
    if (level > 0) value += params->get(bonus, static_cast<int>(level));
    return value;
}

}  // namespace

TowerEquipment::~TowerEquipment() {
    forgetAll();
}

void TowerEquipment::onCreate() {
    std::vector<std::string> towers;
    mlTowersInfo::getInstance()->getTowerNames(towers);
    for (const std::string& tower : towers)
        loadTower(tower);
    freeUnheldGears();
}

// A gear that names a tower whose list does not hold it boosts nothing, yet as "on a tower" it could be
// neither sold nor fitted: it goes back to the bag.
void TowerEquipment::freeUnheldGears() {
    InventoryGear* inventory = InventoryGear::getInstance();
    bool freed = false;
    for (const GearItemPtr& gear : inventory->gears) {
        if (!gear->isOnTower()) continue;
        const Gears* held = getGears(gear->towerName);
        if (held && std::find(held->begin(), held->end(), gear) != held->end()) continue;
        log("TowerEquipment: gear [%d] names tower [%s], whose list does not hold it; freed into the bag",
            gear->id, gear->towerName.c_str());
        gear->towerName.clear();
        // A take-off of a gear on no tower has nothing left to do.
        if (gear->state == GearItem::Extracting) {
            gear->state = GearItem::Idle;
            gear->total = 0;
            gear->remaining = 0;
        }
        freed = true;
    }
    // The mended gears go with the next save.
    if (freed) inventory->write();
}

void TowerEquipment::reload() {
    forgetAll();
    attached.clear();
    onCreate();
}

void TowerEquipment::forgetAll() {
    for (auto& [tower, gears] : attached) {
        for (const GearItemPtr& gear : gears)
            gear->timerListeners.remove(kListenerId);
    }
}

void TowerEquipment::listenTo(GearItem* gear) {
    // The gear holds the listener, so a plain pointer to it lives exactly as long as the listener.
    gear->timerListeners.add(kListenerId, [this, gear](float remaining) { onGearTimer(gear, remaining); });
}

void TowerEquipment::attachGear(const std::string& tower, const GearItemPtr& gear) {
    if (!gear) return;
    attached[tower].push_back(gear);
    gear->towerName = tower;
    listenTo(gear.get());
    saveAll();
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->save();
    inventory->changedListeners.notify();
}

bool TowerEquipment::hasGearKind(const std::string& tower, const std::string& gearName) const {
    const Gears* gears = getGears(tower);
    return gears && std::any_of(gears->begin(), gears->end(),
                                [&](const GearItemPtr& gear) { return gear->name == gearName; });
}

unsigned int TowerEquipment::getGearLevel(const std::string& tower, const std::string& gearName) const {
    if (const Gears* gears = getGears(tower)) {
        for (const GearItemPtr& gear : *gears) {
            if (gear->name == gearName) return gear->level;
        }
    }
    return 0;
}

const TowerEquipment::Gears* TowerEquipment::getGears(const std::string& tower) const {
    auto found = attached.find(tower);
    return found == attached.end() ? nullptr : &found->second;
}

float TowerEquipment::getPowerModifier(const std::string& tower) const {
    return modifier(*this, tower, "power", GearsBase::Damage, GearsBase::PowerDamage);
}

float TowerEquipment::getRadiusModifier(const std::string& tower) const {
    return modifier(*this, tower, "radius", GearsBase::Radius, GearsBase::PowerRadius);
}

float TowerEquipment::getRateModifier(const std::string& tower) const {
    return modifier(*this, tower, "rate", GearsBase::Rate, GearsBase::PowerRate);
}

float TowerEquipment::getCritModifier(const std::string& tower) const {
    return modifier(*this, tower, "crit", GearsBase::Crit, GearsBase::PowerCrit);
}

float TowerEquipment::getCritValueModifier(const std::string& tower) const {
    return modifier(*this, tower, "critvalue", GearsBase::CritValue, GearsBase::PowerCritValue);
}

// A gear counts only on the tower it names itself, and once: a damaged list naming a gear of another
// tower, a free one or one twice would let one gear boost two towers, or boost while it lies in the bag
// and stay a boost once sold.
void TowerEquipment::loadTower(const std::string& tower) {
    const std::string key = kAttachedKey + tower;
    std::list<std::string> pieces;
    split(pieces, UserData::getInstance()->get(key, ""), ',');
    InventoryGear* inventory = InventoryGear::getInstance();
    bool dropped = false;
    // An id is read as the stored gear's own: a text that is no number, or one past the bound, names no
    // gear rather than gear 0 or the id it wraps to.
    const SchemaReader reader(kav::data::kStoredGearSchema, "save " + key);
    for (const std::string& piece : pieces) {
        const std::optional<double> id = reader.value("gear", "id", piece);
        GearItemPtr gear = id ? inventory->getGear(static_cast<int>(*id)) : GearItemPtr();
        const Gears* held = getGears(tower);
        if (!gear || gear->towerName != tower ||
            (held && std::find(held->begin(), held->end(), gear) != held->end())) {
            log("TowerEquipment: %s names gear [%s], which is no gear on that tower or is named twice; "
                "dropped",
                key.c_str(), piece.c_str());
            dropped = true;
            continue;
        }
        attached[tower].push_back(gear);
        listenTo(gear.get());
        onGearTimer(gear.get(), static_cast<float>(gear->remaining));
    }
    // The mended list goes with the next save.
    if (dropped) saveTower(tower);
}

void TowerEquipment::saveTower(const std::string& tower) {
    std::string ids;
    if (const Gears* gears = getGears(tower)) {
        for (const GearItemPtr& gear : *gears) {
            if (!ids.empty()) ids += ',';
            ids += toStr(gear->id);
        }
    }
    UserData::getInstance()->set(kAttachedKey + tower, ids);
}

void TowerEquipment::saveAll() {
    for (const auto& [tower, gears] : attached)
        saveTower(tower);
}

void TowerEquipment::onGearTimer(GearItem* gear, float remaining) {
    if (remaining > 0 || gear->state != GearItem::Extracting) return;
    auto found = attached.find(gear->towerName);
    if (found == attached.end()) return;
    Gears& gears = found->second;
    gears.erase(std::remove_if(gears.begin(), gears.end(),
                               [gear](const GearItemPtr& held) { return held.get() == gear; }),
                gears.end());
    saveAll();
    gear->timerListeners.remove(kListenerId);
    InventoryGear::getInstance()->changedListeners.notify();
}

NS_CC_END
