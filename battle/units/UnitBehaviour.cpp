// What a unit does on the field: its frame, targets and facing, shots and hits, damage, health and kills,
// and the hooks of its state machine.
#include <algorithm>
#include <cstdlib>

#include "battle/board/GameBoard.h"
#include "battle/bullets/Bullet.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitSkills.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/AudioEngine.h"

// Runs a unit's frame and its fighting. update() turns the unit to its main target, lets the state
// machine act, then ticks the status effects and the skills. A shot goes from shoot() either
// straight to hit() or into a bullet, and a direct hit ends in the target's damage() and
// setHealth(). Damage over time joins at setHealth(), the one place that updates the bar, credits
// the kill and tells the listeners. Events may change the unit's lists, so the loops over targets
// and skills walk copies.
NS_CC_BEGIN

namespace {

// The horizontal scale of the bar's foreground at full health; at half health it is 15.
constexpr float kBarLength = 30.0f;
// Armour beyond this would turn a hit into healing.
constexpr float kMaxArmor = 100.0f;

// Null while no game layer is current, so callers test the result.
GameBoard* currentBoard() {
    return GameLayer::current ? &GameLayer::current->getBoard() : nullptr;
}

}  // namespace

// Frame -----------------------------------------------------------------------------------------------

void Unit::update(float dt) {
    const FiniteState::State* state = getCurrentState();
    // While the unit moves, this would turn the mover towards the target in the middle of its
    // route.
    if (state && state->id != STATE_MOVE && state->id != STATE_DEATH) faceTarget();
    process();
    // Fetched again, because process() may have changed the state.
    if (FiniteState::State* current = getCurrentState()) current->update(dt);
    runAlwaysMove(dt);
    // Timers run first, so an effect that ends in this frame no longer acts: with 0.01 s left and
    // a dt of 0.016, neither its slowdown nor its damage is applied.
    updateStatusTimers(dt);
    applyStatusSpeed();
    applyDamageOverTime(dt);
    // A skill may heal, kill or reach the board: it works on a copy of the list.
    const std::vector<IntrusivePtr<UnitSkill>> skills = _skills;
    for (const IntrusivePtr<UnitSkill>& skill : skills)
        skill->update(dt, this);
}

void Unit::updateStatusTimers(float dt) {
    _effects.extendedDamageTimeLeft = std::max(_effects.extendedDamageTimeLeft - dt, 0.0f);
    _effects.velocityMoveTimeLeft = std::max(_effects.velocityMoveTimeLeft - dt, 0.0f);
    _effects.armorLowTimeLeft = std::max(_effects.armorLowTimeLeft - dt, 0.0f);
    if (_effects.extendedDamageTimeLeft <= 0) {
        _effects.fireTotal = 0;
        _effects.iceTotal = 0;
        _effects.electroTotal = 0;
    }
}

void Unit::applyStatusSpeed() {
    float factor = 1.0f;
    if (_effects.velocityMoveTimeLeft > 0)
        factor = std::max(_effects.velocityMoveRate, 0.0f);
    else
        _effects.velocityMoveRate = 1.0f;
    // Always taken from the base speed, so a slowdown does not compound: base 40 at rate 0.5 is 20
    // in each frame.
    _mover.setVelocity(_mover.getBaseVelocity() * factor);
}

void Unit::applyDamageOverTime(float dt) {
    if (_effects.extendedDamageTimeLeft <= 0) {
        _effects.extendedDamageRate = 0;
        return;
    }
    // Past the armour, and the last attacker stays who it was.
    const float d = std::max(_effects.extendedDamageRate * dt, 0.0f);
    // Without this, listeners would be notified in each frame even though the health stays the
    // same.
    if (d == 0) return;
    setHealth(_health - d);
    onDamage(d);
}

void Unit::onWaypoint(const std::string& message) {
    const ParamCollection params(message);
    const std::string event = params.get("event");
    if (!event.empty()) runEvent(event);
}

// Targets and facing ----------------------------------------------------------------------------------

bool Unit::canTarget(const Unit*) const {
    return true;
}

void Unit::setTargets(const std::vector<IntrusivePtr<Unit>>& targets) {
    _targets = targets;
    // The machine is given the first target only, or null when the list is empty.
    setTarget(_targets.empty() ? nullptr : _targets.front().get());
}

void Unit::removeTarget(const Unit* target) {
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(),
                                  [target](const IntrusivePtr<Unit>& unit) { return unit.get() == target; }),
                   _targets.end());
}

void Unit::faceTarget() {
    if (_targets.empty() || !_targets.front()) return;
    Vec2 direction = _targets.front()->getPosition() - getPosition();
    direction.normalize();
    _mover.updateFacing(direction);
    // The position stays the same; the call is for the rotation events and the drawing order.
    placeAt(getPosition());
}

void Unit::placeAt(const Vec2& position) {
    const int angle = _mover.getAngle();
    setPosition(position);
    if (angle != _lastFacingAngle) {
        const int diff = angle - _lastFacingAngle;
        // Stored before the events run, so that an event leading back here does not repeat them.
        // Turning from 90 to 45 runs "on_rotate45" and then "on_rotate_l".
        _lastFacingAngle = angle;
        runEvent("on_rotate" + toStr(angle));
        runEvent(diff < 0 ? "on_rotate_l" : "on_rotate_r");
    }
    const float y = getPosition().y;
    // A unit lower on the screen is drawn in front. At y 300 a ground unit gets -300 and a flying
    // one 8700, which keeps flyers above the ground units.
    const float order =
        static_cast<float>(_additionalZOrder) + (_unitLayer == UNIT_LAYER_SKY ? 9000 - y : -y);
    setLocalZOrder(static_cast<int>(order));
}

void Unit::clear() {
    // Units that hold each other as target or attacker would keep each other alive, so these
    // references are dropped here.
    _targets.clear();
    _lastAttacker.reset();
    _skills.clear();
    if (_healthIndicator) {
        _healthIndicator->removeFromParent();
        _healthIndicator.reset();
    }
    setState(STATE_SLEEP);
}

void Unit::stop() {
    pushEventStop();
    _stopped = true;
}

// Shots, hits and damage ------------------------------------------------------------------------------

void Unit::shoot(int index) {
    if (_unitType == UNIT_TYPE_BULLET) return;
    const std::string angle = toStr(_lastFacingAngle);
    // From general to specific: index 0 at angle 90 runs "on_shoot", "on_shoot0",
    // "on_shoot0_byangle90" and "on_shoot_byangle90".
    runEvent("on_shoot");
    runEvent("on_shoot" + toStr(index));
    runEvent("on_shoot" + toStr(index) + "_byangle" + angle);
    runEvent("on_shoot_byangle" + angle);

    // The shot's events or hits may change the list.
    const std::vector<IntrusivePtr<Unit>> targets = _targets;
    if (_bullet.empty()) {
        for (const IntrusivePtr<Unit>& target : targets)
            hit(target.get());
        return;
    }
    const auto found = _bulletParams.find(static_cast<float>(_mover.getAngle()));
    // Without an entry for this angle the bullet starts at the unit's own position with rotation
    // 0.
    const BulletParams params = found != _bulletParams.end() ? found->second : BulletParams();
    for (const IntrusivePtr<Unit>& target : targets) {
        const Vec2 start = getPosition() + params.offset;
        IntrusivePtr<Bullet> bullet = ::create<Bullet>(_bullet, this, target.get(), start, params.rotation);
        if (!bullet) {
            log("cannot create bullet [%s]", _bullet.c_str());
            continue;
        }
        // A bullet keeps its own type in flight: typed as a tower, a tap on it would open the upgrade menu.
        bullet->setUnitType(UNIT_TYPE_BULLET);
        bullet->setLevel(_level);
        if (GameBoard* board = currentBoard()) board->addUnit(bullet);
    }
}

void Unit::hit(Unit* target) {
    // The board deals sector damage around this unit, so the given target plays no part.
    if (_damageBySector) {
        if (GameBoard* board = currentBoard()) board->areaDamage(this);
        return;
    }
    if (!target) return;
    // The kill, if any, is credited by the target's health change alone.
    target->damage(1, this);
    if (GameLayer::current) GameLayer::current->addShootsEffects(this, target, _effectOnShoot);
}

void Unit::damage(float multiplier, Unit* attacker) {
    // Set before the health changes, because setHealth() credits the kill to this unit.
    _lastAttacker = attacker;
    _effects.applyHit(attacker);
    if (!attacker) return;
    const UnitEffects& attack = attacker->getEffects();
    const float critical = attack.rollCritical();
    const float armor = std::min(_effects.armor, kMaxArmor);
    // Armour is a percentage: 40 damage against armour 25 gives 30, and 100 or more gives 0.
    // Negative armour adds damage, so -50 gives 60.
    const float d = critical * ((1 - armor / 100) * attack.damage) * multiplier;
    setHealth(_health - d);
    if (d != 0) onDamage(d);
}

void Unit::onDamage(float) {}

// Health and kills ------------------------------------------------------------------------------------

float Unit::getHealth() const {
    return _health;
}

void Unit::setHealth(float health) {
    // Needed to credit a kill only when the health crosses zero: 5 to -3 counts, a further hit
    // from -3 to -10 does not.
    const float old = _health;
    _health = health;
    const float full = _healthRate * _defaultHealth;
    const float ratio = health / (_maxHealth != 0 ? _maxHealth : 1.0f);
    if (_healthIndicator) {
        if (Sprite* bar = _healthIndicator->getForeground())
            bar->setScaleX(std::clamp(ratio, 0.0f, 1.0f) * kBarLength);
        _healthIndicator->setVisible(health > 0 && health < full);
    }
    // Held: the credit may run the attacker's events, and they may drop this unit's last reference to it.
    if (old > 0 && health <= 0 && _lastAttacker) {
        IntrusivePtr<Unit> attacker = _lastAttacker;
        attacker->addFrag();
    }
    _healthListeners.notify(health, full);
}

float Unit::getHealthRate() const {
    return _healthRate;
}

void Unit::setHealthRate(float rate) {
    // Set first, since setHealth() works out the full health from it. A default of 80 at rate 1.5
    // gives 120, and any earlier wounds are gone.
    _healthRate = rate;
    const float health = _defaultHealth * rate;
    setHealth(health);
    _maxHealth = health;
}

void Unit::addFrag() {
    ++_kills;
    // Kills rise by one at a time, so the equality tests run each event exactly once.
    if (_kills == 50)
        runEvent("fraglevel_1");
    else if (_kills == 150)
        runEvent("fraglevel_2");
    else if (_kills == 300)
        runEvent("fraglevel_3");
}

// State hooks -----------------------------------------------------------------------------------------

void Unit::onSleep(float) {
    runEvent("on_sleep");
}

void Unit::onCocking(float) {
    runEvent("on_cocking");
}

void Unit::onRelaxation(float) {
    runEvent("on_relaxation");
}

void Unit::onReadyFire(float) {
    runEvent("on_readyfire");
}

void Unit::onCharging(float) {
    runEvent("on_charging");
}

void Unit::onWaitTarget(float) {
    const std::vector<int>& angles = _mover.getAllowAngles();
    // A random allowed angle, or 0 when the mover lists none, which also keeps the remainder from
    // dividing by zero.
    const int angle = angles.empty() ? 0 : angles[static_cast<size_t>(std::rand()) % angles.size()];
    runEvent("on_waittarget");
    runEvent("on_waittarget_" + toStr(angle));
    pushEventMove();
}

void Unit::onMove() {
    // Makes the next placeAt() run the rotation events even if the angle is unchanged.
    _lastFacingAngle = -1;
    if (_health <= 0) return;
    runEvent("on_move");
    _stopped = false;
    if (_soundOnMove.empty()) return;
    // Entering move again must not leave the first loop playing for ever.
    AudioEngine* audio = AudioEngine::getInstance();
    if (_moveSoundId != -1) audio->stopEffect(_moveSoundId);
    _moveSoundId = audio->playEffect(_soundOnMove, true);
}

void Unit::onStop() {
    if (_health > 0) runEvent("on_stop");
    if (_moveSoundId != -1) {
        AudioEngine::getInstance()->stopEffect(_moveSoundId);
        _moveSoundId = -1;
    }
    _lastFacingAngle = -1;
}

void Unit::onDie() {
    // Lets the machine drop its target before the death events run.
    queueEvent(EVENT_NOTARGET);
    process();
    // The rest runs once per unit, so two units that name each other as a pair cannot bounce their
    // deaths back and forth.
    if (_died) return;
    _died = true;
    runEvent("on_die");
    setHealth(0);
    if (_pairUnitName.empty()) return;
    GameBoard* board = currentBoard();
    IntrusivePtr<Unit> pair = board ? board->findUnitByName(_pairUnitName) : IntrusivePtr<Unit>();
    if (pair) pair->setHealth(0);
}

void Unit::onDieFinish() {
    runEvent("on_die_finish");
    // Keeps the unit alive until this method returns, even if the board drops the last other
    // reference.
    IntrusivePtr<Unit> self(this);
    if (GameBoard* board = currentBoard()) board->removeDeadUnit(self);
}

void Unit::updateMove(float dt) {
    // New positions come back through the callback set in init(), which calls placeAt().
    _mover.update(dt);
}

NS_CC_END
