/*
 * Colours a creep by the status effects it carries. After each base update, updateTint chooses
 * which effect to show, advances that effect's phase and blends from white to its colour and back.
 * The phases and shown flags last between frames, which is how effects in force together take
 * turns. The colours can be replaced through setProperty.
 */
#include "battle/units/UnitWithFadeEffects.h"

#include <algorithm>

#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// A pulse that has run past its end goes below 0 and would push a channel past 255: clamp, never wrap
// (a wrapped channel flashes black).
GLubyte channel(GLubyte target, float t) {
    // A t of 0 gives white and 1 gives the target. For a target of 0, t = 0.5 gives 127, and t =
    // -0.2 gives 306, which the clamp brings to 255. Clamping is done on the int, before the
    // narrowing to a byte.
    const float value = (1 + (target / 255.0f - 1) * t) * 255;
    return static_cast<GLubyte>(std::clamp(static_cast<int>(value), 0, 255));
}

}  // namespace

bool UnitWithFadeEffects::init(const std::string& file) {
    if (!Unit::init(file)) return false;
    setCascadeColorEnabled(true);
    return true;
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    auto colour = [&name, &value](Color3B& tint) {
        // The colour is packed as 0xRRGGBB, and each cast keeps the low 8 bits: 0xFF8000 becomes
        // 255, 128, 0. Without a value the target is white, which makes the pulse invisible.
        const auto rgb = static_cast<unsigned>(SchemaReader(kav::data::kUnitSchema, xmlLoader::loading_file())
                                                   .value("unit", name, value)
                                                   .value_or(0xFFFFFF));
        tint = Color3B(static_cast<GLubyte>(rgb >> 16), static_cast<GLubyte>(rgb >> 8),
                       static_cast<GLubyte>(rgb));
    };
    if (name == "color_fire")
        colour(_fireColor);
    else if (name == "color_ice")
        colour(_iceColor);
    else if (name == "color_electro")
        colour(_electroColor);
    else
        return Unit::setProperty(name, value);
    return true;
}

void UnitWithFadeEffects::update(float dt) {
    Unit::update(dt);
    updateTint(dt);
}

void UnitWithFadeEffects::updateTint(float dt) {
    const UnitEffects& effects = getEffects();
    // White leaves the sprites in their own colours, so the tint vanishes on the first frame with
    // no time left.
    Color3B colour = Color3B::WHITE;
    if (effects.extendedDamageTimeLeft > 0) {
        // Only a resist of exactly 1 lets an effect show; any other value, lower or higher, hides
        // its pulse.
        const bool fire = effects.fireTotal > 0 && effects.fireResist == 1;
        const bool ice = effects.iceTotal > 0 && effects.iceResist == 1;
        const bool electro = effects.electroTotal > 0 && effects.electroResist == 1;
        const int active = int(fire) + int(ice) + int(electro);
        if (active < 2) {
            _fireShown = fire;
            _iceShown = ice;
            _electroShown = electro;
        } else {
            // Fire takes one pulse, then hands over to ice or electricity, which keep the turn.
            if (fire) {
                if (_firePhase < 1) {
                    _fireShown = true;
                    _iceShown = _electroShown = false;
                } else if (_fireShown && _firePhase > 1) {
                    _fireShown = false;
                }
            }
            if (ice && !_fireShown) {
                if (_icePhase < 1) {
                    _iceShown = true;
                    _fireShown = _electroShown = false;
                } else if (_iceShown && _icePhase > 1) {
                    _iceShown = false;
                }
            }
            if (electro && !_fireShown && !_iceShown) {
                if (_electroPhase < 1) {
                    _electroShown = true;
                    _fireShown = _iceShown = false;
                } else if (_electroShown && _electroPhase > 1) {
                    _electroShown = false;
                }
            }
        }

        const Color3B* target = nullptr;
        float phase = 0;
        if (_fireShown) {
            // Wrapped before the step, unlike the other two, so the phase can stay above 1 until
            // the next frame. That is the signal for the turn to pass: 0.99 + 0.02 leaves 1.01,
            // and with ice also in force the next frame hides fire. A hidden phase does not
            // advance, so fire then stays out while several effects last. Alone, it wraps and goes
            // on pulsing.
            if (_firePhase > 1) _firePhase -= 1;
            _firePhase += dt;
            phase = _firePhase;
            target = &_fireColor;
        } else if (_iceShown) {
            _icePhase += dt;
            // Wrapped at once, so with ordinary frame times the choice above does not see a phase
            // past 1 and ice keeps its turn.
            if (_icePhase > 1) _icePhase -= 1;
            phase = _icePhase;
            target = &_iceColor;
        } else if (_electroShown) {
            _electroPhase += dt;
            if (_electroPhase > 1) _electroPhase -= 1;
            phase = _electroPhase;
            target = &_electroColor;
        }
        if (target) {
            // A triangle over the phase: 0.25 gives 0.5, 0.5 gives the full colour, 0.75 gives 0.5
            // again.
            float t = 2 * phase;
            if (t > 1) t = 2 - t;
            colour = Color3B(channel(target->r, t), channel(target->g, t), channel(target->b, t));
        }
    }
    setColor(colour);
}

NS_CC_END
