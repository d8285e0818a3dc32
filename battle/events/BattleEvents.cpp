/*
 * Turns parameters written in data into battle actions on the unit, target or board an event is
 * run with. Values arrive first through setParam, and the wave through loadXmlEntity; execute then
 * reads them as plain fields. Each execute opens a ChainLink before anything else, so all these
 * events share one depth and one unit count, and nested runs come to an end. The wave generator
 * alone does not finish its work inside execute: it schedules a step there and releases its units
 * on later frames.
 */
#include "battle/events/BattleEvents.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "battle/board/GameBoard.h"
#include "battle/events/BattleEventsSchema.h"
#include "battle/effects/Fire.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// Gives null both for a null context and for a node that is not a Unit, so callers need a single
// check.
Unit* unitOf(NodeExt* context) {
    return context ? dynamic_cast<Unit*>(context) : nullptr;
}

// A parameter of the event through its schema; the file is the one whose event list is being read.
std::optional<double> eventValue(std::string_view event, std::string_view name, const std::string& text) {
    // Empty when the schema yields no value; each caller then supplies its own fallback through
    // value_or.
    return SchemaReader(kav::data::kBattleEventsSchema, xmlLoader::loading_file()).value(event, name, text);
}

GameBoard* currentBoard() {
    return GameLayer::current ? &GameLayer::current->getBoard() : nullptr;
}

// Battle events run inside each other's work: a unit whose "on_move" creates its own kind moves the new
// unit at once, which creates again. Nested deeper than kMaxNestedEvents, or past kMaxUnitsInOneChain
// units created by one outermost event, the chain stops there (logged once per chain) and the battle
// goes on with what it made.
constexpr int kMaxNestedEvents = 8;
constexpr int kMaxUnitsInOneChain = 64;

// One record serves every event type, so a createunit that sets off an areadamage adds to the same
// depth.
struct Chain {
    int depth = 0;
    int unitsCreated = 0;
    bool logged = false;
};

Chain& chain() {
    static Chain current;
    return current;
}

// One event's run inside the chain; refuses (false) where the chain must stop.
class ChainLink {
public:
    ChainLink(const char* event, NodeExt* context) {
        Chain& now = chain();
        // Depth 0 marks an outermost event: it starts with a fresh unit count and may log again,
        // whatever the previous chain did.
        if (now.depth == 0) now = Chain();
        // Depths 0 to 7 may enter, so eight events can be open at once and a ninth inside them is
        // refused.
        _entered = now.depth < kMaxNestedEvents;
        if (_entered)
            ++now.depth;
        else
            stop(event, context);
    }
    // A refused link never raised the depth, so it must not lower it either; otherwise the count
    // would fall below the events really running.
    ~ChainLink() {
        if (_entered) --chain().depth;
    }
    // A copied link would lower the depth a second time when destroyed.
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;

    explicit operator bool() const { return _entered; }

    static void stop(const char* event, NodeExt* context) {
        Chain& now = chain();
        if (now.logged) return;
        now.logged = true;
        Node* node = context ? context->asNode() : nullptr;
        log("battle events re-enter each other without end, the chain stops at unit [%s] event [%s]",
            node ? node->getName().c_str() : "", event);
    }

private:
    bool _entered = false;
};

}  // namespace

// createunit ------------------------------------------------------------------------------------------

void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        // Names are appended, so a second "units" parameter extends the list, and a name written
        // twice gives two units.
        for (const std::string& unit : splitToVector(value, ','))
            if (!unit.empty()) _units.push_back(unit);
    } else if (name == "radius") {
        _radius = static_cast<float>(eventValue("createunit", name, value).value_or(0));
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateUnit::getParam(const std::string&) {
    return {};
}

void EventCreateUnit::execute(NodeExt* context) {
    const ChainLink link("createunit", context);
    if (!link) return;
    Unit* unit = unitOf(context);
    GameBoard* board = currentBoard();
    // The empty-list check also keeps the divisions by n below from dividing by zero.
    if (!unit || !board || _units.empty()) return;
    // Spawning can run other events at once; the hold keeps the unit alive for the reward and
    // health rate read on every pass.
    IntrusivePtr<Unit> hold(unit);
    const int n = static_cast<int>(_units.size());
    const float draw = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // Turns the whole circle by a random angle of up to one step either way. With 3 units and a
    // draw of 0.25, start is 120 * -0.5 = -60, and the units stand at -60, 60 and 180 degrees.
    const float start = static_cast<float>(360 / n) * (draw * 2 - 1);
    const float step = 360.0f / static_cast<float>(n);
    // A copy: spawning may change the unit's route.
    const std::vector<RoutePoint> route = unit->getMover().getRoute();
    // Read once before the loop, so all units share one circle even if spawning moves the unit.
    const Vec2 centre = unit->getPosition();
    for (int i = 0; i < n; ++i) {
        const std::string& name = _units[static_cast<size_t>(i)];
        // A name without its description is skipped by the board, with its log line.
        if (++chain().unitsCreated > kMaxUnitsInOneChain) {
            // Each name is counted before the board sees it, so a skipped name uses up a place
            // too. The 65th name of a chain ends the loop; units already spawned stay.
            ChainLink::stop("createunit", context);
            return;
        }
        const float angle = CC_DEGREES_TO_RADIANS(start + static_cast<float>(i) * step);
        const Vec2 offset(_radius * std::cos(angle), _radius * std::sin(angle));
        // Each new unit gets the full reward, not a share of it.
        board->spawnUnitOnRoute(name, route, centre + offset, unit->getReward(), unit->getHealthRate());
    }
}

// createwildfire --------------------------------------------------------------------------------------

void EventWildFire::setParam(const std::string& name, const std::string& value) {
    if (name == "direction")
        _direction = static_cast<int>(eventValue("createwildfire", name, value).value_or(0));
    else if (name == "action")
        _action = value;
    else if (name == "parent")
        _parentPath = value;
    else
        EventBase::setParam(name, value);
}

std::string EventWildFire::getParam(const std::string&) {
    return {};
}

void EventWildFire::execute(NodeExt* context) {
    const ChainLink link("createwildfire", context);
    if (!link) return;
    Node* target = getTarget(context);
    if (!target) return;
    Node* parent = getNodeByPath(target, _parentPath);
    // An action left empty also ends here, with the fire put on the target; direction and parent
    // then play no part.
    if (_action != "shoot") {
        ::make<WildFire>()->addFire(target);
        return;
    }
    switch (_direction) {
        case 45:
            createWildFire45(target, parent);
            break;
        case 135:
            createWildFire135(target, parent);
            break;
        case 225:
            createWildFire225(target, parent);
            break;
        case 315:
            createWildFire315(target, parent);
            break;
        // The schema lets any whole number from 0 to 360 through, but only the four diagonals
        // start a fire: 90, or the default 0, does nothing.
        default:
            break;
    }
}

// areadamage ------------------------------------------------------------------------------------------

void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius")
        _radius = static_cast<float>(eventValue("areadamage", name, value).value_or(0));
    else if (name == "sector")
        _sector = static_cast<float>(eventValue("areadamage", name, value).value_or(360));
    else if (name == "asunittype")
        _unitType = strToUnitType(value);
    else
        EventBase::setParam(name, value);
}

std::string EventAreaDamage::getParam(const std::string&) {
    return {};
}

void EventAreaDamage::execute(NodeExt* context) {
    const ChainLink link("areadamage", context);
    if (!link) return;
    Unit* unit = unitOf(context);
    GameBoard* board = currentBoard();
    if (!unit || !board) return;
    IntrusivePtr<Unit> hold(unit);
    // The hit is made through the unit itself, so its own values are saved, replaced for one call
    // and put back. A unit of radius 50 with an event radius of 200 strikes at 200 and has 50
    // again afterwards.
    const float radius = unit->getRadius();
    const float sector = unit->getSectorAngle();
    const int unitType = unit->getUnitType();
    unit->setRadius(_radius);
    unit->setSectorAngle(_sector);
    unit->setUnitType(_unitType);
    board->areaDamage(unit);
    // If the hit sets off another areadamage on the same unit, that one puts back the borrowed
    // values and this one then the unit's own, so the saved copies must stay local.
    unit->setRadius(radius);
    unit->setSectorAngle(sector);
    unit->setUnitType(unitType);
}

// wavegenerator ---------------------------------------------------------------------------------------

EventWaveGenerator::EventWaveGenerator() = default;
EventWaveGenerator::~EventWaveGenerator() = default;

void EventWaveGenerator::setParam(const std::string& name, const std::string& value) {
    if (name == "command")
        _command = value;
    else if (name == "value")
        _value = value;
    else
        EventBase::setParam(name, value);
}

std::string EventWaveGenerator::getParam(const std::string&) {
    return {};
}

bool EventWaveGenerator::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "wave") return EventBase::loadXmlEntity(tag, element);
    _wave.load(element);
    return true;
}

void EventWaveGenerator::execute(NodeExt* context) {
    const ChainLink link("wavegenerator", context);
    if (!link) return;
    if (_command != "generate") return;
    // A used-up record does nothing: stopping and moving the unit again would repeat every frame when
    // the generation is started from "on_move".
    GameLayer* layer = GameLayer::current;
    Unit* unit = unitOf(context);
    // A set _scheduledOn means a generation is already running; a second start would reset its
    // timer and unit.
    if (_wave.names.empty() || !layer || !unit || _scheduledOn) return;
    _unit = unit;
    // The first unit waits for the first delay. _timerStart remembers the latest interval for
    // names that outlast the delays.
    _wave.timer = _wave.delays.front();
    _timerStart = _wave.timer;
    // The schedule, not the event, holds the event and its unit while the step runs: the unit holds the
    // event, so the event holding it back would keep both alive once the schedule is dropped (the layer
    // gone). The layer's schedule pauses with the battle.
    IntrusivePtr<EventWaveGenerator> self(this);
    IntrusivePtr<Unit> holder(unit);
    // The object's address keeps the keys of several generators on one layer apart. stopGenerating
    // has to build exactly the same string to find the schedule.
    const std::string key = "wavegenerator" + std::to_string(reinterpret_cast<uintptr_t>(this));
    // Interval 0 runs the step every frame; the schedule starts paused if the layer is not running
    // yet.
    layer->getScheduler()->schedule([self, holder](float dt) { self->onFrame(dt); }, layer, 0,
                                    !layer->isRunning(), key);
    _scheduledOn = layer;
    if (_value == "stop") _unit->pushEventStop();
}

void EventWaveGenerator::onFrame(float dt) {
    // stopGenerating drops the schedule's references, perhaps the last ones, while this method is
    // still running.
    IntrusivePtr<EventWaveGenerator> hold(this);
    // A generation cut short here pushes no move event, since the unit is dead, off the stage or
    // in a battle that is no longer current.
    if (!GameLayer::current || GameLayer::current != _scheduledOn || !_unit || _unit->getHealth() <= 0 ||
        !_unit->getParent()) {
        stopGenerating();
        return;
    }
    _wave.timer -= dt;
    if (_wave.timer <= 0) {
        // Zero or negative: the time by which the frame overshot. Carrying it over keeps the pace:
        // 0.01 left and a frame of 0.03 give -0.02, so a next delay of 0.5 starts at 0.48.
        const float rest = _wave.timer;
        _wave.releaseNext();
        if (!_wave.delays.empty()) {
            _wave.timer = _wave.delays.front() + rest;
            _timerStart = _wave.timer;
        } else {
            // With names left but no delays, the last starting value repeats, including any
            // overshoot already taken off it.
            _wave.timer = _timerStart;
        }
    }
    if (!_wave.names.empty()) return;
    // Ends the stop pushed in execute. It has to come before stopGenerating, which clears _unit.
    if (_value == "stop" && _unit) _unit->pushEventMove();
    stopGenerating();
}

// May be called with nothing scheduled. Clearing _scheduledOn last lets a later execute pass its
// guard again.
void EventWaveGenerator::stopGenerating() {
    if (_scheduledOn) {
        const std::string key = "wavegenerator" + std::to_string(reinterpret_cast<uintptr_t>(this));
        _scheduledOn->getScheduler()->unschedule(key, _scheduledOn);
    }
    _scheduledOn = nullptr;
    _unit = nullptr;
}

// playerdamage ----------------------------------------------------------------------------------------

void EventPlayerDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "damage")
        _damage = static_cast<int>(eventValue("playerdamage", name, value).value_or(1));
    else
        EventBase::setParam(name, value);
}

std::string EventPlayerDamage::getParam(const std::string&) {
    return {};
}

void EventPlayerDamage::execute(NodeExt* context) {
    const ChainLink link("playerdamage", context);
    // No unit is needed here: the context only names the culprit if the chain is stopped.
    if (!link) return;
    // A Murk's own deed takes the lantern: the thieves' at their shrine.
    if (GameBoard* board = currentBoard()) board->levelDamage(_damage, LanternLoss::Thieves);
}

// killtarget ------------------------------------------------------------------------------------------

void EventKillTarget::setParam(const std::string& name, const std::string& value) {
    // "target" names a unit of the board here, not a node path.
    if (name == "target")
        _target = value;
    else
        EventBase::setParam(name, value);
}

std::string EventKillTarget::getParam(const std::string&) {
    return {};
}

void EventKillTarget::execute(NodeExt* context) {
    const ChainLink link("killtarget", context);
    if (!link) return;
    Unit* unit = unitOf(context);
    GameBoard* board = currentBoard();
    if (!unit || !board) return;
    // A written name rules out the fallback: if the board has no such unit, nobody is hurt, not
    // even the first target.
    if (!_target.empty()) {
        if (IntrusivePtr<Unit> named = board->findUnitByName(_target)) named->setHealth(0);
        return;
    }
    // A list of its own, whose pointers keep the target alive while its health is set, even if the
    // unit's targets change meanwhile.
    const std::vector<IntrusivePtr<Unit>> targets = unit->getTargets();
    if (!targets.empty()) targets.front()->setHealth(0);
}

NS_CC_END
