// Timed behaviours a unit's description may give it, run every frame beside its state machine: the
// medic ("medic") and the timed task runner ("runeventsbytime").
#pragma once

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

class Unit;

class UnitSkill : public Ref {
public:
    virtual void update(float dt, Unit* unit) = 0;
};

class UnitSkillMedic : public UnitSkill {
public:
    UnitSkillMedic() = default;
    bool init(const pugi::xml_node& element) { return load(element); }
    bool load(const pugi::xml_node& element);
    void update(float dt, Unit* unit) override;
};

class UnitSkillRunTasksByTime : public UnitSkill {
public:
    UnitSkillRunTasksByTime() = default;
    bool init(const pugi::xml_node& element) { return load(element); }
    bool load(const pugi::xml_node& element);
    void update(float dt, Unit* unit) override;
};

NS_CC_END
