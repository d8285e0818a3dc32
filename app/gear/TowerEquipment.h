// The gears attached to each tower type, stored by gear id, and the five factors they add to a tower's
// statistics when a tower unit is built.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/gear/GearItem.h"
#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class TowerEquipment : public Singlton<TowerEquipment> {
public:
    using Gears = std::vector<GearItemPtr>;

    ~TowerEquipment();

    // Loads the attachments of every tower type of the tower table.
    void onCreate() override;
    // Drops every attachment and loads them again from the user data as it is now.
    void reload();

    // Appends the gear to the tower's list and puts it on that tower; saves the attachments and the
    // inventory and notifies the inventory. What is attached already is the caller's to check.
    void attachGear(const std::string& tower, const GearItemPtr& gear);
    bool hasGearKind(const std::string& tower, const std::string& gearName) const;
    // The level of the first attached gear of that name, 0 when there is none.
    unsigned int getGearLevel(const std::string& tower, const std::string& gearName) const;
    // The tower's gears in the order of attaching; null for a tower that never had one.
    const Gears* getGears(const std::string& tower) const;

    // The base value of each statistic, plus the bonus of the tower's gear of that kind at its level.
    float getPowerModifier(const std::string& tower) const;
    float getRadiusModifier(const std::string& tower) const;
    float getRateModifier(const std::string& tower) const;
    float getCritModifier(const std::string& tower) const;
    float getCritValueModifier(const std::string& tower) const;

    void loadTower(const std::string& tower);
    // After the lists are loaded: every gear naming a tower whose list does not hold it is freed, logged,
    // and written for the next save.
    void freeUnheldGears();
    // Writes the tower's key; the save is left to the caller.
    void saveTower(const std::string& tower);
    void saveAll();
    // A gear's timer listener: at the end of its removal it leaves the tower's list.
    void onGearTimer(GearItem* gear, float remaining);

    std::map<std::string, Gears> attached;

private:
    friend class Singlton<TowerEquipment>;
    TowerEquipment() = default;

    void listenTo(GearItem* gear);
    void forgetAll();
};

NS_CC_END
