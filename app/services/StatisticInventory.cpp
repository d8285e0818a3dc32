// The inventory's once-per-player statistics events.
#include "app/gear/GearItem.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"
#include "framework/foundations/TextConvert.h"

USING_NS_CC;

namespace statistic {

namespace {

// The name serves as both the guard key and the event name, so each caller needs its own name; two
// callers sharing one would silence each other after the first event.
void gearEvent(const char* name, const GearItem& gear, bool withCrystals) {
    // Must come before the event is built and sent, since this call also sets the mark that stops
    // later gears from being reported.
    if (alreadySent(name)) return;
    ParamCollection params = playerEvent(name);
    params["gear_name"] = gear.name;
    params["gear_level"] = toStr(gear.level);
    if (withCrystals) params["scores_crystals"] = scoresCrystals();
    send(params);
}

}  // namespace

void inventoryFirstVisit() {
    if (alreadySent("inventory_first_visit")) return;
    send(playerEvent("inventory_first_visit"));
}

void inventoryFirstUpgrade(const GearItem& gear) {
    gearEvent("inventory_first_upgrade", gear, false);
}

void inventoryFirstSell(const GearItem& gear) {
    gearEvent("inventory_first_sell", gear, true);
}

void inventoryFirstExpand() {
    if (alreadySent("inventory_first_expand")) return;
    ParamCollection params = playerEvent("inventory_first_expand");
    InventoryGear* inventory = InventoryGear::getInstance();
    params["scores_crystals"] = scoresCrystals();
    params["inventory_capacity"] = toStr(inventory->capacity);
    // Free space is derived from the current state: a capacity of 20 with 15 used slots is sent as
    // "5".
    params["inventory_freespace"] = toStr(inventory->capacity - inventory->getUsedSlots());
    send(params);
}

}  // namespace statistic
