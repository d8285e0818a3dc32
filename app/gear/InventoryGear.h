// The player's gear inventory: every gear, their stacks for display, the slots in use and the capacity,
// the one-second timer that drives every gear's timer, and their storage in the user data.
#pragma once

#include <string>
#include <vector>

#include "app/gear/GearItem.h"
#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class InventoryGear : public Singlton<InventoryGear> {
public:
    using Stacks = std::vector<std::vector<GearItemPtr>>;

    // Loads the gears, schedules the one-second timer and runs one step.
    void onCreate() override;
    // Drops every gear and loads again from the user data as it is now, the attachments with them.
    void reload();

    // Appends a new gear with the next id, notifies and saves; the capacity is the caller's to check.
    void addGear(const std::string& name, unsigned int level);
    // Appends `count` such gears in one step: one sort, one notice, one save. Nothing for a count below 1.
    void addGears(const std::string& name, unsigned int level, int count);
    // Removes the gear of that id unless it is on a tower; saves and notifies either way.
    void removeGear(const GearItemPtr& gear);
    // With an idle twin of the same name and level, the gear starts its upgrade and the twin goes.
    void upgradeGear(const GearItemPtr& gear);
    // An idle gear of that name and level on no tower exists, so a new one would stack with it.
    bool hasGear(const std::string& name, unsigned int level) const;
    // Empty when no gear has that id.
    GearItemPtr getGear(int id) const;
    // Gears on no tower: consecutive idle gears of equal name and level share a stack, a busy gear has
    // its own. With no gears the list is left as it was.
    void getStacks(Stacks& stacks);
    // The stacks plus the gears being taken off a tower.
    int getUsedSlots();
    // Writes the gears, the last id and the capacity into the user data without saving it, for a change
    // that must reach the save file in one piece with another (a paid expansion).
    void write();
    void save();

    // The one-second timer: one step of every gear. The gears whose operation ended in the step are
    // saved once, at its end.
    void update(float dt);
    // Called by a gear whose operation has ended: the listeners are told at once, and it saves (inside a
    // step, as any save in a save scope, at the step's end).
    void onOperationEnded(GearItem* gear);

    const std::vector<GearItemPtr>& getGears() const { return gears; }

    // The most slots a bag may have, as loading keeps it: what an expansion or a gift may raise it to.
    static int maxCapacity();

    // Notified on every change of the inventory.
    Observer<> changedListeners;
    // Kept in gear order: kind ascending, then level descending, then state ascending, stable.
    std::vector<GearItemPtr> gears;
    int lastId = 0;
    int capacity = 0;

private:
    friend class Singlton<InventoryGear>;
    InventoryGear() = default;

    void sortGears();
    // One step of every gear in a copy of the list, skipping those removed during the step.
    void step();

    bool _reloading = false;
};

NS_CC_END
