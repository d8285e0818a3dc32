// A wave creep: a unit tinted by the status effects on it. While fire, ice or electricity is in force and
// not resisted, the whole unit pulses from its own colours to the effect's colour and back once a second.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "battle/units/Unit.h"
#include "cocos2d.h"

NS_CC_BEGIN

class UnitWithFadeEffects : public Unit {
public:
    UnitWithFadeEffects() = default;

    using Unit::init;
    // Unit::init from "ini/units", then the colour cascades to the child sprites.
    bool init(const std::string& file);
    using Unit::setProperty;
    // Also "color_fire", "color_ice" and "color_electro": the colours each effect pulses to.
    bool setProperty(const std::string& name, const std::string& value) override;
    void update(float dt) override;

    const Color3B& getFireColor() const { return _fireColor; }
    const Color3B& getIceColor() const { return _iceColor; }
    const Color3B& getElectroColor() const { return _electroColor; }

private:
    void updateTint(float dt);

    float _icePhase = 0;
    float _firePhase = 0;
    float _electroPhase = 0;
    bool _fireShown = false;
    bool _iceShown = false;
    bool _electroShown = false;
    Color3B _fireColor{255, 0, 0};
    Color3B _iceColor{0, 255, 255};
    Color3B _electroColor{255, 255, 0};
};

NS_CC_END
