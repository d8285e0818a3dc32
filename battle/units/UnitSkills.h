// Timed behaviours a unit's description may give it, run every frame beside its state machine: the
// medic ("medic") and the timed task runner ("runeventsbytime").
#pragma once

#include <set>
#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/loader/EventBase.h"

NS_CC_BEGIN

class Unit;

class UnitSkill : public Ref {
public:
    virtual void update(float dt, Unit* unit) = 0;

protected:
    // Through the unit's machine: stop (pause) or move (resume), each processed twice.
    static void pauseUnit(Unit* unit);
    static void resumeUnit(Unit* unit);
};

// Every "frequence" seconds heals the damaged units of the listed names around it, pausing for
// "duration" while it does.
class UnitSkillMedic : public UnitSkill {
public:
    UnitSkillMedic() = default;
    bool init(const pugi::xml_node& element) { return load(element); }
    bool load(const pugi::xml_node& element);
    void update(float dt, Unit* unit) override;

private:
    void heal(Unit* unit);

    float _radius = 0;
    float _frequence = 0;
    float _health = 0;
    float _duration = 0;
    float _timer = 0;
    float _activeTime = 0;
    int _maxTargets = -1;
    std::string _effectDescription;
    std::set<std::string> _units;
};

// Every "frequence" seconds runs its event list on the unit, at most "count" times (-1: no limit);
// with "stopunit" the unit stands for "stopduration" meanwhile.
class UnitSkillRunTasksByTime : public UnitSkill {
public:
    UnitSkillRunTasksByTime() = default;
    bool init(const pugi::xml_node& element) { return load(element); }
    bool load(const pugi::xml_node& element);
    void update(float dt, Unit* unit) override;

private:
    void runTasks(Unit* unit);

    float _timer = 0;
    float _activeTime = 0;
    float _frequence = 0;
    bool _stopUnit = false;
    float _stopDuration = 0;
    int _count = -1;
    EventsList _events;
};

NS_CC_END
