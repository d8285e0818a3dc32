// The novice's moves: where a first-time player builds, what it upgrades and when it calls a wave.
#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

#include "../support/BattleTouches.h"
#include "Coverage.h"
#include "TowerStats.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/GameBoard.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace playertest {

namespace {

// The turns of a road as a person sees them: the points a polyline simplified to within this many points
// keeps between its ends.
constexpr float kBendTolerance = 15;
// The novice upgrades only once this many towers stand.
constexpr int kNoviceTowersBeforeUpgrades = 3;
// A lane that is not a road (a river, a flight path, a fog bank) is scenery to the novice until its Murk
// took this many lanterns: the first few go unnoticed among the road's.
constexpr float kNoviceLanternsToLearn = 3;

int money() {
    return ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
}

void keepBends(const std::vector<RoutePoint>& points, size_t from, size_t to, std::vector<Vec2>& bends) {
    if (to <= from + 1) return;
    const Vec2 a = points[from].position, b = points[to].position;
    const Vec2 along = b - a;
    const float length = along.length();
    size_t farthest = from;
    float most = 0;
    for (size_t i = from + 1; i < to; ++i) {
        const Vec2 p = points[i].position - a;
        const float off = length > 0 ? std::fabs(along.cross(p)) / length : p.length();
        if (off > most) {
            most = off;
            farthest = i;
        }
    }
    if (most <= kBendTolerance) return;
    keepBends(points, from, farthest, bends);
    bends.push_back(points[farthest].position);
    keepBends(points, farthest, to, bends);
}

}  // namespace

bool ScriptedPlayer::knowsRoute(const std::vector<Route>& routes, size_t r) const {
    return routes[r].bodyType == UNIT_LAYER_EARTH ||
           (r < _leaks.size() && _leaks[r] >= kNoviceLanternsToLearn);
}

ScriptedPlayer::Choice ScriptedPlayer::chooseNovice(GameLayer* layer) const {
    Choice choice;
    MenuCreateTower* menu = layer->getBuildMenu();
    if (!menu) return choice;
    // A road is plain to see; a river, a flight path or a fog bank is scenery until its Murk took a few
    // lanterns.
    std::vector<Vec2> bends;
    std::vector<int> kinds;  // of the roads it knows
    std::vector<Route> knownRoutes;
    const std::vector<Route>& routes = layer->getBoard().getRoutes();
    for (size_t r = 0; r < routes.size(); ++r) {
        if (!knowsRoute(routes, r)) continue;
        kinds.push_back(routes[r].bodyType);
        knownRoutes.push_back(routes[r]);
        if (routes[r].main.size() > 2) keepBends(routes[r].main, 0, routes[r].main.size() - 1, bends);
    }
    // The build bar's towers a first-time player may tap, in its order, but for one whose card says it
    // shoots at none of those roads.
    std::vector<std::string> towers, offered;
    mlTowersInfo::getInstance()->getTowerNames(towers);
    const std::vector<std::string>& excluded = menu->getExcludedTowers();
    for (const std::string& tower : towers) {
        if (std::find(excluded.begin(), excluded.end(), tower) != excluded.end() ||
            UserData::getInstance()->getTowerUpgradeLevel(tower) == 0)
            continue;
        const std::vector<int>& shoots = towerStats(tower, 1).layers;
        if (std::any_of(kinds.begin(), kinds.end(), [&](int kind) { return Coverage::hits(shoots, kind); }))
            offered.push_back(tower);
    }
    std::vector<Unit*> standing;
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
        if (unit->getUnitType() == UNIT_TYPE_TOWER) standing.push_back(unit.get());
    if (static_cast<int>(standing.size()) >= kNoviceTowersBeforeUpgrades)
        for (Unit* tower : standing) {
            if (tower->getLevel() >= tower->getMaxLevel() || _unreachable.count(tower)) continue;
            const int cost = MenuTower::upgradeCost(tower->getName(), tower->getLevel());
            if (cost <= 0 || cost > money()) continue;
            choice.unit = tower;
            choice.tower = tower->getName();
            choice.cost = cost;
            choice.worth = 1;
            return choice;
        }
    if (offered.empty()) return choice;
    const std::string& tower = offered[standing.size() % offered.size()];
    const int cost = MenuCreateTower::towerCost(tower);
    if (cost <= 0 || cost > money()) return choice;
    // The build menu rings the tower's reach: a place by a bend whose ring misses every road it knows is
    // passed over, even where it would reach a lane the novice takes for scenery.
    const TowerStats& stats = towerStats(tower, 1);
    auto reachesKnownRoad = [&](const TowerPlace& place) {
        return coveredRouteLength(knownRoutes, place.getPosition(), stats.radius * place.getRadius(),
                                  stats.layers) > 0;
    };
    float nearest = 0;
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
        if (!place->isActive() || !place->isVisible() || _unreachable.count(place.get())) continue;
        if (!reachesKnownRoad(*place)) continue;
        for (const Vec2& bend : bends) {
            const float d = place->getPosition().distance(bend);
            if (!choice.place || d < nearest) {
                choice.place = place.get();
                nearest = d;
            }
        }
    }
    if (!choice.place) return choice;
    choice.tower = tower;
    choice.cost = cost;
    choice.worth = 1;
    return choice;
}

bool ScriptedPlayer::callWave(GameLayer* layer) {
    // The horn of the next wave is tapped as soon as it shows: a new player calls what comes.
    if (!_firstWaveTapped) return false;
    for (const IntrusivePtr<WaveIcon>& icon : layer->getWaveIcons()) {
        if (!icon->isVisible() || !icon->getParent()) continue;
        battletest::dispatchTap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        wait(2);
        return true;
    }
    return false;
}

}  // namespace playertest
