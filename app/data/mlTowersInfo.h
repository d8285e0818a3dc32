// The catalogue of tower types of "ini/towers.xml": costs per level, sell factor, the progress that makes
// a tower available, its description, laboratory values, and three ratings per level (damage, range and
// speed from 1 to 10) worked out from the tower's unit files. It also unlocks towers as progress grows.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class mlTowersInfo : public Singlton<mlTowersInfo> {
public:
    // What a build costs when the tower has no cost list: more than anyone can afford.
    static constexpr int kUnaffordableCost = 9999999;

    struct TowerInfo {
        float sell = 0;
        int minlevel = 0;
        bool availabledForBuild = false;
        std::vector<int> cost;  // cost[0] builds the tower, cost[k] raises it from level k to k + 1
        std::vector<int> costlab;
        std::string desc;  // the description's text id
        int order = 0;
        float labDamage = 0;
        float labRange = 0;
        float labSpeed = 0;
        // One entry per level, from 1 to 10.
        std::vector<float> damageRating;
        std::vector<float> rangeRating;
        std::vector<float> speedRating;
    };

    // Loads the catalogue, then unlocks the towers the progress has reached.
    void onCreate() override;

    // Reads "ini/towers.xml" and the towers' unit files, adding to what is held.
    void load();
    // Empties the towers, the laboratory list and the scales (a reset loads again afterwards).
    void clear();
    // Makes every tower whose minlevel "level_passed" has reached available (at least 1); does not save.
    void unlockTowers();

    // Appends the names of the towers, in the order of the file.
    void getTowerNames(std::list<std::string>& names) const;
    void getTowerNames(std::vector<std::string>& names) const;
    std::vector<std::string> getTowerNames() const;

    // The sell factor times the sum of the first `level` costs, truncated; 0 for an unknown tower.
    unsigned int getSellPrice(const std::string& name, int level) const;
    // The description in the current language, translated now, so a language chosen since the load
    // shows; empty for an unknown tower.
    std::string getDescription(const std::string& name) const;
    // cost[0], or kUnaffordableCost when the tower is unknown or has no costs.
    int getBuildCost(const std::string& name) const;

    const TowerInfo* getTower(const std::string& name) const;
    const std::map<std::string, TowerInfo>& getTowers() const { return _towers; }
    int getDigCost() const { return _digcost; }
    const std::vector<float>& getLaboratoryUpgrade() const { return _laboratoryUpgrade; }
    // The largest raw values over all towers and levels: the scales of the ratings (the tower menus turn
    // a range rating back into a radius with the largest radius).
    float getMaxDamage() const { return _maxDamage; }
    float getMaxRadius() const { return _maxRadius; }
    float getMaxSpeed() const { return _maxSpeed; }

private:
    friend class Singlton<mlTowersInfo>;
    mlTowersInfo() = default;
    ~mlTowersInfo() = default;

    void readLevels(const std::string& name, TowerInfo& info);

    int _digcost = 0;
    std::vector<float> _laboratoryUpgrade;
    std::map<std::string, TowerInfo> _towers;
    float _maxDamage = 0;
    float _maxRadius = 0;
    float _maxSpeed = 0;
};

NS_CC_END
