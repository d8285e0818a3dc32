// The model of one level: routes, units, economy, waves, targeting and the result. The game layer owns
// it; everything else reaches it through GameLayer::current.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Unit;
struct WaveInfo;

class GameBoard {
public:
    GameBoard();
    ~GameBoard();
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // Level.
    void loadLevel(int levelIndex, int mode);
    void startGame();
    void clear();
    void update(float dt);
    // -1 after clear.
    int getLevelIndex() const;
    // 0 normal, 1 hard.
    int getGameMode() const;
    // In ascending route index.
    std::vector<Route>& getRoutes();
    void setRoutes(const std::vector<Route>& routes);
    bool isFinished() const;
    float getScore() const;

    // Units.
    void addUnit(IntrusivePtr<Unit> unit);
    bool removeUnit(IntrusivePtr<Unit> unit);
    IntrusivePtr<Unit> findUnitByName(const std::string& name) const;
    IntrusivePtr<Unit> createUnit(const std::string& name);
    const std::vector<IntrusivePtr<Unit>>& getUnits() const;
    IntrusivePtr<Unit> getRouteUnit() const;
    // The point that dynamic waypoints follow: the route unit's position, copied by the movers.
    Vec2& getRouteUnitPosition();

    // Towers; empty results on failure.
    IntrusivePtr<Unit> buildTower(const std::string& name);
    IntrusivePtr<Unit> upgradeTower(IntrusivePtr<Unit> tower);
    void sellTower(IntrusivePtr<Unit> tower);

    // Waves.
    void spawnWaveUnit(const std::string& name, int laneKind, int routeIndex, int score, float healthRate);
    void spawnUnitOnRoute(const std::string& name, const std::vector<RoutePoint>& route, const Vec2& start,
                          int score, float healthRate);
    // A copy.
    std::vector<RoutePoint> getRouteLane(int layer, int routeIndex, int laneKind) const;
    void announceWave(WaveInfo& wave, float delay);
    void onWaveStarted(WaveInfo& wave);
    void setWaveSpawned(bool spawned);
    void setAllWavesSpawned(bool spawned);
    // Takes `lives` lanterns (gives them back below 0); those taken count for what took them.
    void levelDamage(int lives, LanternLoss by = LanternLoss::Road);
    // What took the most lanterns so far (the first in LanternLoss's order of a tie); the road when none.
    LanternLoss mostLanternsTakenBy() const;
    void killUnit(IntrusivePtr<Unit> unit);
    void removeDeadUnit(IntrusivePtr<Unit> unit);

    // Bonus items.
    bool applyBonusItem(const Vec2& mapPoint, const std::string& name);

    // Targeting.
    bool canTarget(const Unit* target, const Unit* attacker) const;
    void updateTargets();
    void areaDamage(Unit* attacker);
    void getUnitsInRadius(float radius, std::vector<Unit*>& out, const Vec2& centre) const;

private:
    void loadParams(const pugi::xml_node& element);
    void loadRoutes(const pugi::xml_node& element);
    std::vector<RoutePoint> loadRouteLane(const pugi::xml_node& element);
    void loadTowerPlaces(const pugi::xml_node& element);
    void loadUnits(const pugi::xml_node& element);
    void findRouteUnit();
    IntrusivePtr<Unit> createTower(const std::string& name, int level, Unit* previous);
    void reportTowerBuilt(Unit* tower);
    void processTimedUnits(float dt);
    void onRouteEnd(IntrusivePtr<Unit> unit);
    void endLevel();
    void reportLevelResult(const LevelResult& result);
    // One bonus unit of the item at the position, armed with the item's row; empty when it cannot be built.
    IntrusivePtr<Unit> createBonusUnit(const std::string& name, int row, float damage, float radius,
                                       const Vec2& position);
    bool isLayerAllowed(const Unit* target, const Unit* attacker) const;
    bool isInSector(const Unit* target, const Unit* attacker) const;
    // The route a unit of that layer takes for the index, as getRouteLane chooses it; null when no route
    // has the layer.
    const Route* chooseRoute(int layer, int routeIndex) const;
    // Queues the event and processes twice, as every event the board sends.
    static void sendEvent(Unit* unit, int event);
    // On the layer's "objects" node, at the unit's z-order or trunc(-y) when that is 0.
    static void addToObjects(Unit* unit);

    int _levelIndex = -1;
    int _gameMode = 0;
    std::vector<Route> _routes;
    std::vector<IntrusivePtr<Unit>> _units;
    // The map's pre-placed units with the seconds left before they join.
    std::vector<std::pair<float, IntrusivePtr<Unit>>> _timedUnits;
    // In the order they died: they run, and may come back, in that order (never by address, which
    // differs from run to run).
    std::vector<IntrusivePtr<Unit>> _dying;
    IntrusivePtr<Unit> _baseUnit;
    IntrusivePtr<Unit> _routeUnit;
    Vec2 _routeUnitPosition;
    LevelResult _result;
    bool _started = false;
    bool _allWavesSpawned = false;
    bool _waveSpawned = false;
    bool _finished = false;
    bool _replayCounted = false;
    int _star1 = 0, _star2 = 0, _star3 = 0;
    float _score = 0;
    // Only while loading: the routes by index, and the places in file order.
    std::map<int, Route> _routesByIndex;
    std::vector<TowerPlaceInfo> _towerPlaces;
};

NS_CC_END
