// The numbers of the gear system from "ini/gearparams.xml": per gear level the prices, the bonus of each
// kind and its drop weight; the base value of each tower statistic; the top level and the expansion step.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class GearsBase : public Singlton<GearsBase> {
public:
    // The tables by level. The five kinds of the powers and probabilities are "damage", "radius",
    // "rate", "crit" and "critvalue"; the gear named "power" is of kind "damage".
    enum Parameter {
        TimeUpgrade,
        TimeExtract,
        TimeAttach,
        CostUpgrade,
        CostCell,
        PowerDamage,
        PowerRadius,
        PowerRate,
        PowerCrit,
        PowerCritValue,
        ProbabilityDamage,
        ProbabilityRadius,
        ProbabilityRate,
        ProbabilityCrit,
        ProbabilityCritValue,
    };
    enum Kind { Damage, Radius, Rate, Crit, CritValue };

    static constexpr int kBaseCapacity = 100;

    // Reads "ini/gearparams.xml".
    void onCreate() override;
    // Forgets the tables and reads the file again.
    void reload();

    // A level outside 1 to maxlevel, or a table not loaded, gives 0 with a log line.
    float get(Parameter parameter, int level) const;
    // A base the file lacks is neutral: 0 for the crit, which is added to a chance, 1 for the factors.
    float getBase(Kind kind) const;

    float getPowerBonus(int level) const { return get(PowerDamage, level); }
    float getRadiusBonus(int level) const { return get(PowerRadius, level); }
    float getRateBonus(int level) const { return get(PowerRate, level); }
    float getCritBonus(int level) const { return get(PowerCrit, level); }
    float getCritValueBonus(int level) const { return get(PowerCritValue, level); }

    // The price of the next expansion of the inventory at its current capacity.
    unsigned int getExpandCost() const;
    unsigned int getExpandCost(int capacity) const;
    // A gear name and level weighted by the drop tables; an empty name and level 0 when no weight is at
    // least 1 (callers skip an empty name).
    void getRandomGear(std::string& name, unsigned int& level) const;

    unsigned int getMaxLevel() const { return _maxLevel; }
    int getInventoryExpand() const { return _inventoryExpand; }
    int getBaseCapacity() const { return _baseCapacity; }
    float getMaxProbability() const { return _maxProbability; }

    static const char* gearNameOf(Kind kind);

private:
    friend class Singlton<GearsBase>;
    GearsBase() = default;

    std::map<Parameter, std::map<int, float>> _tables;
    std::map<Kind, float> _base;
    unsigned int _maxLevel = 0;
    int _inventoryExpand = 0;
    int _baseCapacity = kBaseCapacity;
    float _maxProbability = 0;
};

NS_CC_END
