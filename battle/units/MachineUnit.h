// The state machine every battle object runs: nine fixed states and events, the timers of the waiting
// states, the volley of the readyfire state and the always-move flag. Which event leads where comes from
// the unit's description ("machine_unit"); the owner fills the hooks.
#pragma once

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/behaviour/FiniteState.h"

NS_CC_BEGIN

class Unit;

class MachineUnit : public MachineExt {
public:
    enum StateId {
        STATE_SLEEP = 1,
        STATE_COCKING,
        STATE_RELAXATION,
        STATE_READYFIRE,
        STATE_CHARGING,
        STATE_WAITTARGET,
        STATE_MOVE,
        STATE_STOP,
        STATE_DEATH
    };
    enum EventId {
        EVENT_SEETARGET = 1,
        EVENT_READY,
        EVENT_CHARGE,
        EVENT_NOTARGET,
        EVENT_RELAX,
        EVENT_SLEEP,
        EVENT_MOVE,
        EVENT_STOP,
        EVENT_DIE
    };

    // Timers of the cocking, relaxation, charging and waittarget states fire at this much time left.
    static constexpr float kTimerThreshold = 1.0f / 120.0f;

    MachineUnit() = default;
    ~MachineUnit() override = default;

    // Builds the states and events and enters sleep. A second call changes nothing.
    bool init();
    // The "params" child of "machine_unit".
    void loadParams(const pugi::xml_node& element) override;

    // Raises seetarget (a target) or notarget (none) on every call, then keeps the target. The target is
    // not retained and may be left behind when its unit goes: the machine only asks whether it has one.
    virtual void setTarget(Unit* target);
    bool hasTarget() const { return _target != nullptr; }
    // Queue the event, then process twice: the second pass takes what the first one's hooks queued.
    void pushEventMove();
    void pushEventStop();

    virtual void shoot(int index);

    // Entry hooks, with the value the state's timer received (the shot delay for readyfire, 0 for sleep).
    virtual void onSleep(float duration);
    virtual void onCocking(float duration);
    virtual void onRelaxation(float duration);
    virtual void onReadyFire(float delay);
    virtual void onCharging(float duration);
    virtual void onWaitTarget(float duration);
    virtual void onMove();
    virtual void onStop();
    virtual void onDie();
    // The way out of death.
    virtual void onDieFinish();

    // Per-frame hooks.
    virtual void updateMove(float dt);
    virtual void updateStop(float dt);
    virtual void updateDeath(float dt);
    virtual void updateReadyFire(float dt);

    // The loaded parameters; the battle overwrites some of them from the tower tables.
    float getCockingDuration() const { return _cockingDuration; }
    void setCockingDuration(float seconds) { _cockingDuration = seconds; }
    float getRelaxationDuration() const { return _relaxationDuration; }
    void setRelaxationDuration(float seconds) { _relaxationDuration = seconds; }
    float getChargingDuration() const { return _chargingDuration; }
    void setChargingDuration(float seconds) { _chargingDuration = seconds; }
    float getWaitDuration() const { return _waitDuration; }
    void setWaitDuration(float seconds) { _waitDuration = seconds; }
    float getShotDelay() const { return _shotDelay; }
    void setShotDelay(float seconds) { _shotDelay = seconds; }
    bool getNeedsTarget() const { return _needsTarget; }
    void setNeedsTarget(bool needs) { _needsTarget = needs; }
    int getShotsLeft() const { return _shotsLeft; }
    int getChargeVolume() const { return _chargeVolume; }
    // Also refills the shots left.
    void setChargeVolume(int shots);
    float getDeathDuration() const { return _deathDuration; }
    void setDeathDuration(float seconds) { _deathDuration = seconds; }
    bool getAlwaysMove() const { return _alwaysMove; }
    void setAlwaysMove(bool always) { _alwaysMove = always; }
    float getTimer() const { return _timer; }
    void setTimer(float seconds) { _timer = seconds; }

    // The owner's call each frame in every state while always-move is set; the flag reads false during it.
    void runAlwaysMove(float dt);

protected:
    // The unit's node name.
    std::string machineName() const override;

private:
    void addUnitState(int id, const char* name);
    // Counts the timer down; true when it ran out (at most `threshold` left).
    bool runDown(float dt, float threshold);
    void updateTimed(int eventId, float dt);
    void updateReadyFireState(float dt);
    void updateMoveState(float dt);
    void updateDeathState(float dt);

    float _cockingDuration = 0;
    float _relaxationDuration = 0;
    float _chargingDuration = 0;
    float _waitDuration = 0;
    float _shotDelay = 0;
    bool _needsTarget = false;
    int _shotsLeft = 0;
    int _chargeVolume = 0;
    float _deathDuration = 0;
    bool _alwaysMove = false;
    float _timer = 0;
    Unit* _target = nullptr;
    bool _built = false;
};

NS_CC_END
