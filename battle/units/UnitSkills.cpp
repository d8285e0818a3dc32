/*
 * Runs the timed skills of a unit on two clocks. _timer measures the wait until it passes
 * _frequence; _activeTime then measures how long the unit stands. The first step of a cycle does
 * the work, later steps only wait, and the last one resumes the unit and clears both clocks. The
 * task runner can also work without a stop, using _timer alone.
 */
#include "battle/units/UnitSkills.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "framework/foundations/TextConvert.h"
#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

constexpr float kCycleStart = 0.001f;

SchemaReader skillReader() {
    return SchemaReader(kav::data::kUnitSchema, xmlLoader::loading_file());
}

float floatOf(const pugi::xml_node& element, const char* name) {
    // The element's own tag selects the schema rows, so both skills can declare a "frequence" with
    // different bounds.
    return skillReader().number(element, element.name(), name);
}

int intOf(const pugi::xml_node& element, const char* name) {
    return skillReader().whole(element, element.name(), name);
}

bool boolOf(const pugi::xml_node& element, const char* name) {
    return skillReader().flag(element, element.name(), name);
}

}  // namespace

void UnitSkill::pauseUnit(Unit* unit) {
    unit->pushEventStop();
}

void UnitSkill::resumeUnit(Unit* unit) {
    unit->pushEventMove();
}

// Medic -----------------------------------------------------------------------------------------------

bool UnitSkillMedic::load(const pugi::xml_node& element) {
    _radius = floatOf(element, "radius");
    _frequence = floatOf(element, "frequence");
    _health = floatOf(element, "health");
    _duration = floatOf(element, "duration");
    _maxTargets = intOf(element, "maxtargets");
    _effectDescription = element.attribute("effect_description").as_string();
    std::vector<std::string> names;
    splitToVector(names, element.attribute("units").as_string(), ',');
    // Emptied first so that loading again replaces the names instead of adding to them.
    _units.clear();
    for (const std::string& name : names)
        if (!name.empty()) _units.insert(name);
    return true;
}

void UnitSkillMedic::update(float dt, Unit* unit) {
    if (!unit) return;
    _timer += dt;
    // During the stop _timer keeps growing, which keeps this test open until the cycle ends. With
    // a _frequence of 5 and a _duration of 1, heals come about 6 apart, since the wait restarts
    // after the stop.
    if (!(_timer > _frequence)) return;
    // Must come before the end test: with a _duration of 0 the heal and the resume fall in the
    // same call.
    if (_activeTime < kCycleStart) heal(unit);
    if (_activeTime >= _duration) {
        resumeUnit(unit);
        _timer = 0;
        _activeTime = 0;
    } else {
        _activeTime += dt;
    }
}

void UnitSkillMedic::heal(Unit* unit) {
    GameLayer* layer = GameLayer::current;
    if (!layer) return;
    std::vector<Unit*> around;
    layer->getBoard().getUnitsInRadius(_radius, around, unit->getPosition());
    // Held while healing: a heal's effects or listeners must not free a unit of the list.
    std::vector<IntrusivePtr<Unit>> held(around.begin(), around.end());
    // A negative limit only moves further from 0, so -1 heals every damaged listed unit in the
    // radius.
    int remaining = _maxTargets;
    bool healed = false;
    for (const IntrusivePtr<Unit>& other : held) {
        if (_units.count(other->getName()) == 0) continue;
        const float health = other->getHealth();
        const float maximum = other->getMaxHealth();
        if (health < maximum) {
            // Capped at the maximum: 90 of 100 with a _health of 20 ends at 100.
            other->setHealth(std::min(health + _health, maximum));
            layer->addShootsEffects(unit, other.get(), _effectDescription);
            --remaining;
            healed = true;
        }
        // A maxtargets of 0 ends at the first listed unit, healed or not.
        if (remaining == 0) break;
    }
    // With nobody healed the unit is not paused, yet update still lets the cycle run its full
    // duration before the next try.
    if (healed) {
        pauseUnit(unit);
        unit->runEvent("on_healing");
    }
}

// Timed tasks -----------------------------------------------------------------------------------------

bool UnitSkillRunTasksByTime::load(const pugi::xml_node& element) {
    _frequence = floatOf(element, "frequence");
    _stopUnit = boolOf(element, "stopunit");
    _stopDuration = floatOf(element, "stopduration");
    _count = intOf(element, "count");
    _events.clear();
    for (pugi::xml_node description : element.child("eventlist").children()) {
        if (description.type() != pugi::node_element) continue;
        // A description that yields no event is left out, so the list holds no null entries.
        if (IntrusivePtr<EventBase> event = xmlLoader::load_event(description)) _events.push_back(event);
    }
    return true;
}

void UnitSkillRunTasksByTime::update(float dt, Unit* unit) {
    if (!unit) return;
    _timer += dt;
    if (!(_timer > _frequence)) return;
    if (_stopUnit) {
        if (_activeTime < kCycleStart) runTasks(unit);
        if (_activeTime >= _stopDuration) {
            resumeUnit(unit);
            _timer = 0;
            _activeTime = 0;
        } else {
            _activeTime += dt;
        }
        return;
    }
    // No cycle: once per period, the surplus carried over.
    _timer -= _frequence;
    runTasks(unit);
    // Follows the stop that runTasks pushes, so the unit moves on without standing.
    resumeUnit(unit);
}

void UnitSkillRunTasksByTime::runTasks(Unit* unit) {
    if (_count == 0) return;
    // Counted before the events run. A negative count is left alone and never reaches the 0 that
    // ends the runs.
    if (_count > 0) --_count;
    // The events may drop the last other reference to the unit, which pauseUnit still needs
    // afterwards.
    IntrusivePtr<Unit> hold(unit);
    executeEvents(_events, unit);
    pauseUnit(unit);
}

NS_CC_END
