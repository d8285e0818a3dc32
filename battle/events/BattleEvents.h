// The battle's data-driven events: "createunit", "createwildfire", "areadamage", "wavegenerator",
// "playerdamage" and "killtarget".
#pragma once

#include <string>

#include <pugixml.hpp>

#include "battle/waves/WaveInfo.h"
#include "cocos2d.h"
#include "framework/loader/EventBase.h"

NS_CC_BEGIN

class EventCreateUnit : public EventBase {
public:
    EventCreateUnit() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
};

class EventWildFire : public EventBase {
public:
    EventWildFire() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
};

class EventAreaDamage : public EventBase {
public:
    EventAreaDamage() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
};

// Releases the units of its own "wave" on the battle's frames.
class EventWaveGenerator : public EventBase {
public:
    EventWaveGenerator() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void onFrame(float dt);

private:
    WaveInfo _wave;
};

class EventPlayerDamage : public EventBase {
public:
    EventPlayerDamage() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
};

class EventKillTarget : public EventBase {
public:
    EventKillTarget() = default;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
};

NS_CC_END
