// The battle's data-driven events: "createunit", "createwildfire", "areadamage", "wavegenerator",
// "playerdamage" and "killtarget".
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/waves/WaveInfo.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/UnitTypes.h"
#include "framework/loader/EventBase.h"

NS_CC_BEGIN

class Unit;

// Spawns its units around the unit, spread on a circle, on the unit's remaining route, each worth the
// unit's score.
class EventCreateUnit : public EventBase {
public:
    EventCreateUnit() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::vector<std::string> _units;
    float _radius = 0;
};

// "shoot" with a direction of 45, 135, 225 or 315: a wild fire from the target; any other action: a
// standing fire on it.
class EventWildFire : public EventBase {
public:
    EventWildFire() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    int _direction = 0;
    std::string _action;
    std::string _parentPath;
};

// One area hit of the unit with the event's radius, sector and side instead of its own.
class EventAreaDamage : public EventBase {
public:
    EventAreaDamage() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    float _radius = 0;
    float _sector = 360;
    int _unitType = UNIT_TYPE_TOWER;
};

// Releases the units of its own "wave" on the battle's frames, one per frame at most, optionally with
// the unit standing meanwhile. The step runs on the game layer's schedule: it pauses with the battle and
// ends with the layer or the unit.
class EventWaveGenerator : public EventBase {
public:
    EventWaveGenerator();
    ~EventWaveGenerator() override;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void onFrame(float dt);

private:
    void stopGenerating();

    WaveInfo _wave;
    std::string _command;
    std::string _value;
    // The generating unit and the layer whose schedule runs the step, while it does; the schedule holds
    // the unit.
    Unit* _unit = nullptr;
    Node* _scheduledOn = nullptr;
    float _timerStart = 0;
};

// Takes lives (1 by default); a negative damage gives them.
class EventPlayerDamage : public EventBase {
public:
    EventPlayerDamage() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    int _damage = 1;
};

// Brings the named unit, or the unit's first target, to health 0; the board's next frame kills it.
class EventKillTarget : public EventBase {
public:
    EventKillTarget() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::string _target;
};

NS_CC_END
