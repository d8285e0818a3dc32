// The frame of the board, the waves' calls on it, kills, route ends, lives and the end of the level.
#include <algorithm>
#include <cmath>

#include "app/data/Achievements.h"
#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/data/mlUnitInfo.h"
#include "app/services/ServiceEmulations.h"
#include "app/services/Statistic.h"
#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/MoverSchema.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveInfo.h"
#include "framework/documents/SchemaReader.h"

// Each frame ticks the wave generator, refreshes targets, updates the units, then sorts out who
// died and who finished the route, and finally checks for the end of the level. A unit is in
// _units while it lives and in _dying while its death plays out; removeUnit comes before either
// killUnit or onRouteEnd. The wave calls put creeps on the board and set the flags that update
// reads. Lives and gold are kept in ScoreCounter, while _result gathers the figures that endLevel
// reports and hands to the layer.
NS_CC_BEGIN

namespace {

// A creep's health after the wave's rate: two sane factors can still multiply past a float's range (a creep
// nothing kills) or below its least value (one that dies unhit); such a creep is not spawned.
bool canLive(const Unit& unit, const std::string& name) {
    // Call it after setHealthRate, as both spawn methods do, since it tests the health the unit
    // has at that moment. The number goes back through the schema as text, and a value the schema
    // refuses comes back empty.
    const SchemaReader reader(kav::data::kUnitValuesSchema,
                              "ini/units/" + name + ".xml times its wave's rate");
    return reader.value("creep", "health", kav::data::numberText(unit.getHealth())).has_value();
}

bool isCreep(const Unit* unit) {
    return unit->getUnitType() == UNIT_TYPE_CREEP;
}

bool hasCreep(const std::vector<IntrusivePtr<Unit>>& units) {
    return std::any_of(units.begin(), units.end(),
                       [](const IntrusivePtr<Unit>& unit) { return isCreep(unit); });
}

bool isDying(const Unit* unit) {
    // A unit without a current state counts as not dying.
    const FiniteState::State* state = unit->getCurrentState();
    return state && state->id == MachineUnit::STATE_DEATH;
}

bool contains(const std::vector<IntrusivePtr<Unit>>& units, const IntrusivePtr<Unit>& unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

void GameBoard::update(float dt) {
    // The generator ticks even before the start, while the board itself waits until onWaveStarted
    // sets _started.
    WaveGenerator::getInstance()->update(dt);
    if (!_started) return;
    // After the end no new targets are chosen, yet units still update, so deaths under way can
    // finish.
    if (!_finished) updateTargets();
    processTimedUnits(dt);

    // A snapshot, because a unit's update may run hooks that change the lists. It also holds
    // references, so a unit removed midway stays valid, and units added meanwhile get their first
    // update in the next frame. Dying units are included so that their death states advance.
    std::vector<IntrusivePtr<Unit>> frame = _units;
    frame.insert(frame.end(), _dying.begin(), _dying.end());
    std::vector<IntrusivePtr<Unit>> killed, through;
    for (const IntrusivePtr<Unit>& unit : frame) {
        unit->update(dt);
        // Death is tested before the route's end: a creep that does both in one frame pays its
        // reward and costs no lives. Units already in _dying are skipped, so their reward is not
        // paid twice.
        if (unit->getHealth() <= 0 && !contains(_dying, unit))
            killed.push_back(unit);
        else if (unit->isStopped() && isCreep(unit))
            through.push_back(unit);
    }
    // Kills wait until the loop is over, and a unit that removeUnit no longer takes off the board
    // gives no reward.
    for (const IntrusivePtr<Unit>& unit : killed)
        if (removeUnit(unit)) killUnit(unit);
    // A unit whose health has risen above zero again returns to the board. As this runs after the
    // kills, one healed by its own death hooks is back within the same frame. It is copied to
    // _units before erase drops its entry here.
    for (auto it = _dying.begin(); it != _dying.end();) {
        if ((*it)->getHealth() > 0) {
            _units.push_back(*it);
            it = _dying.erase(it);
        } else {
            ++it;
        }
    }
    for (const IntrusivePtr<Unit>& unit : through)
        if (removeUnit(unit)) onRouteEnd(unit);

    GameLayer* layer = GameLayer::current;
    // Counted after kills, revivals and route ends. Creeps in _dying do not count, so the level
    // can end while the last one is still playing its death.
    const bool creeps = hasCreep(_units);
    if (_waveSpawned && !creeps && layer) layer->revealWaveIcons();
    // The condition stays true in later frames, so endLevel is called repeatedly and must guard
    // itself.
    if (ScoreCounter::getInstance()->get(ScoreCounter::kLives) <= 0 || (!creeps && _allWavesSpawned))
        endLevel();
}

void GameBoard::setWaveSpawned(bool spawned) {
    _waveSpawned = spawned;
}

void GameBoard::setAllWavesSpawned(bool spawned) {
    _allWavesSpawned = spawned;
}

// Gives the indexed route if it suits the layer, otherwise one among the layer's own routes, or
// null if there are none. The pointer leads into _routes and holds only while that vector is
// unchanged.
const Route* GameBoard::chooseRoute(int layer, int routeIndex) const {
    if (routeIndex >= 0 && routeIndex < static_cast<int>(_routes.size()) &&
        _routes[routeIndex].bodyType == layer)
        return &_routes[routeIndex];
    std::vector<const Route*> candidates;
    for (const Route& route : _routes)
        if (route.bodyType == layer) candidates.push_back(&route);
    if (candidates.empty()) return nullptr;
    // With routes of layers A, B, A, layer A and index 1, the direct choice fails; two candidates
    // remain and 1 % 2 picks the second, route 2. The unsigned cast keeps a negative index from
    // giving a negative remainder.
    return candidates[static_cast<unsigned>(routeIndex) % candidates.size()];
}

std::vector<RoutePoint> GameBoard::getRouteLane(int layer, int routeIndex, int laneKind) const {
    // Drawn on each call, even for a fixed lane, so a call uses up one number of the rand sequence
    // whatever the lane kind.
    const int r = rand();
    if (laneKind == ROUTE_LANE_RANDOM) laneKind = r % 3;
    const Route* route = chooseRoute(layer, routeIndex);
    // An empty lane means that no route suits the layer; spawnWaveUnit refuses the unit on it.
    if (!route) return {};
    switch (laneKind) {
        case ROUTE_LANE_LEFT:
            return route->left;
        case ROUTE_LANE_RIGHT:
            return route->right;
        default:
            return route->main;
    }
}

void GameBoard::spawnWaveUnit(const std::string& name, int laneKind, int routeIndex, int score,
                              float healthRate) {
    IntrusivePtr<Unit> unit = ::create<UnitWithFadeEffects>(name + ".xml");
    if (!unit) {
        log("cannot create unit [%s]", name.c_str());
        return;
    }
    // The unit has to be created first, since its layer comes from its description and decides
    // which routes fit. Each refusal comes before the unit enters _units, so a failed spawn leaves
    // nothing on the board.
    std::vector<RoutePoint> lane = getRouteLane(unit->getUnitLayer(), routeIndex, laneKind);
    if (lane.empty()) {
        log("no route for unit [%s] of layer [%d]", name.c_str(), unit->getUnitLayer());
        return;
    }
    unit->setReward(score);
    unit->setHealthRate(healthRate);
    if (!canLive(*unit, name)) return;
    // The route is set before the move event, so the unit has a way to follow when it starts
    // moving.
    unit->getMover().setRoute(lane);
    sendEvent(unit, MachineUnit::EVENT_MOVE);
    _units.push_back(unit);
    if (GameLayer* layer = GameLayer::current) layer->onUnitCreated(unit);
    addToObjects(unit);
}

void GameBoard::spawnUnitOnRoute(const std::string& name, const std::vector<RoutePoint>& route,
                                 const Vec2& start, int score, float healthRate) {
    IntrusivePtr<Unit> unit = ::create<UnitWithFadeEffects>(name + ".xml");
    if (!unit) {
        log("cannot create unit [%s]", name.c_str());
        return;
    }
    unit->setReward(score);
    unit->setHealthRate(healthRate);
    if (!canLive(*unit, name)) return;
    unit->getMover().setRoute(route);
    sendEvent(unit, MachineUnit::EVENT_MOVE);
    // Set after the route and the move event, so the given start has the last word on where the
    // unit stands.
    unit->getMover().setPosition(start);
    _units.push_back(unit);
    if (GameLayer* layer = GameLayer::current) layer->onUnitCreated(unit);
    addToObjects(unit);
}

void GameBoard::announceWave(WaveInfo& wave, float delay) {
    GameLayer* layer = GameLayer::current;
    if (!layer) return;
    const bool first = wave.waveNumber == 0;
    if (first) layer->rollChestKills();
    const Route* route = nullptr;
    if (!wave.names.empty()) {
        // The first unit of the wave decides where the icon stands. names and routeIndexes run in
        // parallel, so a wave with names must have route indexes as well.
        const int unitLayer = mlUnitInfo::getInstance()->get(wave.names.front()).unitlayer;
        const int index = wave.routeIndexes.front();
        route = chooseRoute(unitLayer, index);
        // A route without points is treated as none, because the icon is placed at main.front().
        if (route && route->main.empty()) route = nullptr;
    }
    if (!route) {
        // Nothing would start the wave: it starts without an icon.
        if (first) {
            // With no icon to wait for, the first wave opens touch, input and the menu here, and
            // the generator is left running.
            layer->setNormalTouchMode();
            layer->setInputAllowed(true);
            if (Menu* menu = layer->getMenu()) menu->setEnabled(true);
        }
        return;
    }
    // Halted before the icon is added: the icon may start the wave at once.
    WaveGenerator::getInstance()->setRunning(false);
    layer->addWaveIcon(route->main.front().position, wave, delay);
}

void GameBoard::onWaveStarted(WaveInfo& wave) {
    WaveGenerator* generator = WaveGenerator::getInstance();
    // Counts a replay once, when half of the waves are reached. Wave numbers start at 0: with 7
    // waves the half is 3, so the fourth wave triggers it.
    if (!_replayCounted &&
        wave.waveNumber >= static_cast<int>(static_cast<unsigned>(generator->getWavesCount()) / 2)) {
        _replayCounted = true;
        UserData::getInstance()->addLevelReplay(_levelIndex, _gameMode);
    }
    _started = true;
    if (GameLayer* layer = GameLayer::current) layer->onWaveStarted(wave);
    if (generator->getWaveIndex() == 1) statistic::levelStarted(_levelIndex, _gameMode);
}

void GameBoard::levelDamage(int lives, LanternLoss by) {
    ScoreCounter* counters = ScoreCounter::getInstance();
    counters->add(ScoreCounter::kLives, -lives);
    // The bound keeps LanternLoss::Count itself from being used as an index.
    if (lives > 0 && by < LanternLoss::Count) _result.lanternsTaken[static_cast<int>(by)] += lives;
    // One event per call, not per life: a creep costing 3 lives takes 3 lanterns but raises this
    // by 1.
    if (lives > 0) Achievements::getInstance()->onEvent("skip_enemies", 1);
    if (_baseUnit) {
        _baseUnit->runEvent("on_leveldamage");
        // Read after the loss: 20 lives less 3 runs "on_leveldamage_17".
        _baseUnit->runEvent("on_leveldamage_" + std::to_string(counters->get(ScoreCounter::kLives)));
    }
}

// Expects a unit already taken out of _units, as update does. It pays the reward, clears the unit
// from others' targets, starts its death and parks it in _dying until removeDeadUnit.
void GameBoard::killUnit(IntrusivePtr<Unit> unit) {
    if (!unit) return;
    const int reward = unit->getReward();
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, reward);
    Achievements* achievements = Achievements::getInstance();
    if (reward != 0) achievements->onEvent("collect_gold", reward);
    // Types 512 to 767 pass, by the same division that sideOf uses for targeting.
    if (unit->getUnitType() / 256 == 2) achievements->onEvent("kill_enemies", 1);
    if (GameLayer* layer = GameLayer::current) layer->onUnitKilled(unit);
    _result.goldFromKills += reward;
    // Dropped at once instead of at the next updateTargets, which no longer runs after the level
    // has ended.
    for (const IntrusivePtr<Unit>& other : _units)
        other->removeTarget(unit);
    if (unit == _routeUnit) findRouteUnit();
    unit->setTargets({});
    // A unit already in its death state is not sent the events again, which would restart its
    // death.
    if (!isDying(unit)) {
        sendEvent(unit, MachineUnit::EVENT_STOP);
        sendEvent(unit, MachineUnit::EVENT_DIE);
    }
    if (!contains(_dying, unit)) _dying.push_back(unit);
}

void GameBoard::removeDeadUnit(IntrusivePtr<Unit> unit) {
    auto found = std::find(_dying.begin(), _dying.end(), unit);
    // A unit that update has revived is no longer in _dying and is left alone.
    if (found == _dying.end()) return;
    if (GameLayer* layer = GameLayer::current)
        if (Node* objects = layer->getObjects()) objects->removeChild(unit, true);
    unit->removeFromParent();
    _dying.erase(found);
}

LanternLoss GameBoard::mostLanternsTakenBy() const {
    int most = 0;
    // The strict comparison gives a tie to the earlier cause: counts 2, 5, 5 yield index 1. If
    // nothing was lost, the result is index 0.
    for (int i = 1; i < static_cast<int>(LanternLoss::Count); ++i)
        if (_result.lanternsTaken[i] > _result.lanternsTaken[most]) most = i;
    return static_cast<LanternLoss>(most);
}

void GameBoard::onRouteEnd(IntrusivePtr<Unit> unit) {
    if (unit->getLifeCost() > 0) {
        // A Murk whose way ended at the glim cart caught it; the others reached the hearth by their own way.
        constexpr float kCaughtReach = 80;
        LanternLoss by = unit->getUnitLayer() == UNIT_LAYER_SEA   ? LanternLoss::River
                         : unit->getUnitLayer() == UNIT_LAYER_SKY ? LanternLoss::Sky
                                                                  : LanternLoss::Road;
        // Overrides the cause taken from the layer: 60 away from the route unit counts as Cart,
        // 100 away keeps River, Sky or Road. The route unit reaching its own end is excluded.
        if (_routeUnit && _routeUnit != unit &&
            unit->getPosition().distance(_routeUnit->getPosition()) <= kCaughtReach)
            by = LanternLoss::Cart;
        levelDamage(unit->getLifeCost(), by);
    }
    // A creep that got through leaves the scene directly, with no reward and no time in _dying.
    if (GameLayer* layer = GameLayer::current)
        if (Node* objects = layer->getObjects()) objects->removeChild(unit, true);
    // setTargets runs machine hooks whose events may create units: walk a copy.
    for (const IntrusivePtr<Unit>& other : std::vector<IntrusivePtr<Unit>>(_units)) {
        const auto& targets = other->getTargets();
        // The whole target list is dropped, not just this unit; updateTargets fills it again in
        // the next frame while the level runs.
        if (std::find(targets.begin(), targets.end(), unit) != targets.end()) other->setTargets({});
    }
}

void GameBoard::endLevel() {
    // Sent before the _finished test, so units that appear after the end are stopped as well.
    for (const IntrusivePtr<Unit>& unit : std::vector<IntrusivePtr<Unit>>(_units))
        sendEvent(unit, MachineUnit::EVENT_STOP);
    if (_finished) return;
    _finished = true;

    const int lives = ScoreCounter::getInstance()->get(ScoreCounter::kLives);
    _result.livesAtEnd = lives;
    // A defeat earns no stars, whatever the thresholds.
    int stars = 0;
    if (lives > 0) {
        // Later tests overwrite earlier ones, which relies on rising thresholds: with 1, 10 and
        // 18, 12 lives give 2 stars.
        if (lives >= _star1) stars = 1;
        if (lives >= _star2) stars = 2;
        if (lives >= _star3) stars = 3;
    }
    _result.stars = stars;

    // The level's result, its stars, awards and score reach the save in one piece.
    UserData::SaveScope once;
    UserData* user = UserData::getInstance();
    if (lives < 1) {
        Achievements::getInstance()->onEvent("level_failed", 1);
        user->set("lastgameresult", "1");
    } else {
        user->setLevelComplete(_levelIndex);
        user->setLevelStars(_levelIndex, _gameMode, stars);
        user->set("lastgameresult", "2");
    }
    reportLevelResult(_result);
    if (GameLayer* layer = GameLayer::current) layer->finishLevel(_result);
    LevelParams::getInstance()->onLevelComplete(_levelIndex, stars);
    mlTowersInfo::getInstance()->unlockTowers();
    // The score gathers fractions during play; the save gets the whole part, 1234.9 becoming 1234.
    user->setLevelScore(_levelIndex, static_cast<int>(std::trunc(_score)));
    user->save();
    playservices::submitScore(user->get<int>("totalscores", 0));
}

void GameBoard::reportLevelResult(const LevelResult& result) {
    statistic::levelFinished(result.stars, _levelIndex, _gameMode, false);
    statistic::levelFinished(result.stars, _levelIndex, _gameMode, true);
}

NS_CC_END
