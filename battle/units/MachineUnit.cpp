/*
 * Gives each state its entry action and, except for sleep, a per-frame step, which is how passing
 * time becomes events. Entering a timed state loads the one timer they all share; the step runs it
 * down and raises an event, and the unit's transitions decide where that leads. Init creates the
 * states and events, while loadParams supplies the durations and the volley settings they read.
 * Readyfire spends a volley shot by shot, then asks for charging.
 */
#include "battle/units/MachineUnit.h"

#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/loader/xmlLoader.h"

#include <cstdlib>

NS_CC_BEGIN

bool MachineUnit::init() {
    if (_built) return true;
    _built = true;

    // The names stand in the order of EventId, as the id less EVENT_SEETARGET is the index:
    // EVENT_MOVE is 7 and takes events[6], "move". A new event needs the same place in both lists.
    const char* events[] = {"seetarget", "ready", "charge", "notarget", "relax",
                            "sleep",     "move",  "stop",   "die"};
    for (int id = EVENT_SEETARGET; id <= EVENT_DIE; ++id)
        addEvent(id)->name = events[id - EVENT_SEETARGET];

    addUnitState(STATE_SLEEP, "sleep");
    addUnitState(STATE_COCKING, "cocking");
    addUnitState(STATE_RELAXATION, "relaxation");
    addUnitState(STATE_READYFIRE, "readyfire");
    addUnitState(STATE_CHARGING, "charging");
    addUnitState(STATE_WAITTARGET, "waittarget");
    addUnitState(STATE_MOVE, "move");
    addUnitState(STATE_STOP, "stop");
    addUnitState(STATE_DEATH, "death");

    // Comes last, so that the state it enters already exists with its entry action.
    setState(STATE_SLEEP);
    return true;
}

// The actions read the durations when they run, not when they are built here. A duration changed
// while its state is active therefore counts from the next entry.
void MachineUnit::addUnitState(int id, const char* name) {
    FiniteState::State* state = addState(id);
    state->name = name;
    switch (id) {
        case STATE_SLEEP:
            state->addOnActivate([this] {
                _timer = 0;
                onSleep(0);
            });
            break;
        case STATE_COCKING:
            state->addOnActivate([this] {
                _timer = _cockingDuration;
                onCocking(_timer);
            });
            state->setOnUpdate([this](float dt) { updateTimed(EVENT_READY, dt); });
            break;
        case STATE_RELAXATION:
            state->addOnActivate([this] {
                _timer = _relaxationDuration;
                onRelaxation(_timer);
            });
            state->setOnUpdate([this](float dt) { updateTimed(EVENT_SLEEP, dt); });
            break;
        case STATE_READYFIRE:
            state->addOnActivate([this] {
                _shotsLeft = _chargeVolume;
                // With nothing left on the timer the first shot is due on the first update, not
                // one delay later.
                _timer = 0;
                onReadyFire(_shotDelay);
            });
            state->setOnUpdate([this](float dt) { updateReadyFireState(dt); });
            break;
        case STATE_CHARGING:
            state->addOnActivate([this] {
                _timer = _chargingDuration;
                onCharging(_timer);
            });
            state->setOnUpdate([this](float dt) {
                if (!runDown(dt, kTimerThreshold)) return;
                pushEvent(EVENT_READY);
                _shotsLeft = _chargeVolume;
            });
            break;
        case STATE_WAITTARGET:
            state->addOnActivate([this] {
                _timer = _waitDuration;
                onWaitTarget(_timer);
            });
            state->setOnUpdate([this](float dt) { updateTimed(EVENT_RELAX, dt); });
            break;
        case STATE_MOVE:
            state->addOnActivate([this] { onMove(); });
            state->setOnUpdate([this](float dt) { updateMoveState(dt); });
            break;
        case STATE_STOP:
            state->addOnActivate([this] { onStop(); });
            state->setOnUpdate([this](float dt) { updateStop(dt); });
            break;
        case STATE_DEATH:
            state->addOnActivate([this] {
                _timer = _deathDuration;
                onDie();
            });
            state->addOnDeactivate([this] { onDieFinish(); });
            state->setOnUpdate([this](float dt) { updateDeathState(dt); });
            break;
        default:
            break;
    }
}

void MachineUnit::loadParams(const pugi::xml_node& element) {
    const SchemaReader reader(kav::data::kUnitSchema, xmlLoader::loading_file());
    const pugi::xml_node readyFire = element.child("state_readyfire");
    setChargeVolume(reader.whole(readyFire, "state_readyfire", "charge_volume"));
    _shotDelay = reader.number(readyFire, "state_readyfire", "delay");
    _needsTarget = reader.flag(readyFire, "state_readyfire", "havetarget");
    auto duration = [&reader, &element](const char* state) {
        return reader.number(element.child(state), state, "duration");
    };
    _waitDuration = duration("state_waittarget");
    _cockingDuration = duration("state_cocking");
    _chargingDuration = duration("state_charging");
    _relaxationDuration = duration("state_relaxation");
    _deathDuration = duration("state_death");
    _alwaysMove = reader.flag(element.child("state_move"), "state_move", "alwaysmove");
}

void MachineUnit::setTarget(Unit* target) {
    // The event is processed before the target is stored, so hooks run by it still see the
    // previous target through hasTarget.
    queueEvent(target ? EVENT_SEETARGET : EVENT_NOTARGET);
    process();
    _target = target;
}

void MachineUnit::pushEventMove() {
    queueEvent(EVENT_MOVE);
    process();
    process();
}

void MachineUnit::pushEventStop() {
    queueEvent(EVENT_STOP);
    process();
    process();
}

std::string MachineUnit::machineName() const {
    // This class is no Node itself, so the cast looks across to the Node side of the complete
    // object; without one the name is empty.
    const Node* node = dynamic_cast<const Node*>(this);
    return node ? node->getName() : std::string();
}

void MachineUnit::setChargeVolume(int shots) {
    _chargeVolume = shots;
    _shotsLeft = shots;
}

void MachineUnit::runAlwaysMove(float dt) {
    if (!_alwaysMove) return;
    // Reads false while the move runs, so a move state reached inside it does not walk a second time.
    _alwaysMove = false;
    updateMove(dt);
    _alwaysMove = true;
}

bool MachineUnit::runDown(float dt, float threshold) {
    // The frame's time comes off before the comparison, so a duration of 0 is over on the first
    // update. The threshold is half a frame at 60 frames a second: a timer with less than that
    // left ends now, and a rounding remainder costs no extra frame.
    _timer -= dt;
    return _timer <= threshold;
}

// The timer is not reset by its firing: without a transition for the event it is raised again every frame.
void MachineUnit::updateTimed(int eventId, float dt) {
    if (runDown(dt, kTimerThreshold)) pushEvent(eventId);
}

void MachineUnit::updateReadyFireState(float dt) {
    updateReadyFire(dt);
    // The step may have left the state (a bullet that arrived is dying): the rest is not the new state's.
    const FiniteState::State* state = getCurrentState();
    if (!state || state->id != STATE_READYFIRE) return;
    // Checked before the timer runs down, so a volley without its needed target stands still and
    // keeps both its shots and its remaining delay.
    if (_needsTarget && !_target) {
        pushEvent(EVENT_NOTARGET);
        return;
    }
    if (!runDown(dt, kTimerThreshold)) return;
    // The empty volley is noticed only when the timer ends again, so charge comes one delay after
    // the last shot. With a volume of 3 and a delay of 0.2, shots 0, 1 and 2 go out 0.2 apart and
    // charge follows 0.2 later. A volume of 0 asks for charge at once.
    if (_shotsLeft <= 0) {
        pushEvent(EVENT_CHARGE);
        return;
    }
    // The remainder carries over, so the shots keep their rhythm whatever the frame length.
    _timer = _shotDelay + _timer;
    // The index counts up from 0 within the volley. At most one shot leaves per update, so a delay
    // shorter than the frame fires once a frame.
    shoot(_chargeVolume - _shotsLeft);
    --_shotsLeft;
}

void MachineUnit::updateMoveState(float dt) {
    // While the flag is set the walking belongs to runAlwaysMove; doing it here too would move the
    // unit twice in one frame.
    if (!_alwaysMove) updateMove(dt);
}

void MachineUnit::updateDeathState(float dt) {
    _timer -= dt;
    // The hook still runs on the frame that ends the death, before stop is raised, and sees the
    // timer already reduced. The limit here is 0, not kTimerThreshold.
    updateDeath(dt);
    if (_timer <= 0) pushEvent(EVENT_STOP);
}

// The hooks do nothing by default, so an owner overrides just those it needs.
void MachineUnit::shoot(int) {}

void MachineUnit::onSleep(float) {}

void MachineUnit::onCocking(float) {}

void MachineUnit::onRelaxation(float) {}

void MachineUnit::onReadyFire(float) {}

void MachineUnit::onCharging(float) {}

void MachineUnit::onWaitTarget(float) {}

void MachineUnit::onMove() {}

void MachineUnit::onStop() {}

void MachineUnit::onDie() {}

void MachineUnit::onDieFinish() {}

void MachineUnit::updateMove(float) {}

void MachineUnit::updateStop(float) {}

void MachineUnit::updateDeath(float) {}

void MachineUnit::updateReadyFire(float) {}

NS_CC_END
