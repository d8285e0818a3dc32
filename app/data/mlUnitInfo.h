// The three values the board needs of a unit type before it builds a unit: the layer it moves in, its type
// and its radius, read from the unit's file with its template chain.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class mlUnitInfo : public Singlton<mlUnitInfo> {
public:
    struct UnitInfo {
        int unitlayer = 0;  // UnitLayer
        int unittype = 0;   // UnitType
        float radius = 0;
    };

    // Reads "ini/units/" + name + ".xml" with its templates and keeps the record under the name (a record
    // already held stays). A template's value wins over the unit's own. A missing file gives {earth, 0, 0}.
    const UnitInfo& fetch(const std::string& name);
    // The record held for the name, null when it was never fetched.
    const UnitInfo* find(const std::string& name) const;
    // The held record, fetched first when missing.
    const UnitInfo& get(const std::string& name);

    const std::map<std::string, UnitInfo>& getUnits() const { return _units; }

private:
    friend class Singlton<mlUnitInfo>;
    mlUnitInfo() = default;
    ~mlUnitInfo() = default;

    std::map<std::string, UnitInfo> _units;
};

NS_CC_END
