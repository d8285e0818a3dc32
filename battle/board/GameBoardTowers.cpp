// The tower commands of the menus: build, upgrade and sell. Gold is taken only once the new tower unit
// exists, so a tower file that cannot be built costs nothing.
#include <algorithm>

#include "app/data/Achievements.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/services/Statistic.h"
#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"

// Build, upgrade and sell share one pattern: refuse early with nothing changed, then swap units on
// the board, move gold in ScoreCounter, and report to achievements and statistics. Building uses
// up the selected tower place and selling puts one back, while upgrading replaces the unit on the
// same spot. Across the three, _result.goldSpent is kept as a net sum.
NS_CC_BEGIN

namespace {

// Entry `level` of the tower's cost list: 0 for a tower the catalogue does not hold, the unaffordable
// mark for a step the list does not have.
int costAt(const std::string& name, int level) {
    // Entry 0 is the build price, and entry n is the price of going from level n to n + 1. With
    // three entries, a level 2 tower pays cost[2] to reach level 3, and a level 3 tower gets the
    // unaffordable mark.
    const mlTowersInfo::TowerInfo* info = mlTowersInfo::getInstance()->getTower(name);
    if (!info) return 0;
    if (level < 0 || static_cast<size_t>(level) >= info->cost.size()) {
        // Logged for level 0 alone, because running off the end of the list is normal for a tower
        // at its top level.
        if (level == 0) log("tower [%s] has no cost: it cannot be built", name.c_str());
        return mlTowersInfo::kUnaffordableCost;
    }
    return info->cost[static_cast<size_t>(level)];
}

int gold() {
    return ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
}

// The caller must hold its own reference, as removeChild gives up the one the objects node has.
// The second call covers a unit whose parent is another node, or a missing layer.
void removeFromObjects(Unit* unit) {
    GameLayer* layer = GameLayer::current;
    if (Node* objects = layer ? layer->getObjects() : nullptr) objects->removeChild(unit, true);
    unit->removeFromParent();
}

}  // namespace

IntrusivePtr<Unit> GameBoard::buildTower(const std::string& name) {
    GameLayer* layer = GameLayer::current;
    IntrusivePtr<TowerPlace> place = layer ? layer->getSelectedTowerPlace() : IntrusivePtr<TowerPlace>();
    // A place can only come from a layer, so past this test the layer is known to be non-null too.
    if (!place) return {};
    const int cost = costAt(name, 0);
    if (gold() < cost) return {};

    IntrusivePtr<Unit> tower = createTower(name, 1, nullptr);
    if (!tower) return {};
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, -cost);

    tower->setPosition(place->getPosition());
    tower->setHealth(100);
    tower->setRadiusRate(place->getRadius());
    addUnit(tower);
    layer->removeTowerPlace(place);
    layer->onUnitCreated(tower);

    Achievements* achievements = Achievements::getInstance();
    achievements->onEvent("spend_gold", cost);
    achievements->onEvent("build_tower", 1);
    _result.goldSpent += cost;
    reportTowerBuilt(tower);
    return tower;
}

// The old tower is taken by value, so it outlives its removal from the board and can still be read
// and detached afterwards. _baseUnit is accepted even if it is not in _units.
IntrusivePtr<Unit> GameBoard::upgradeTower(IntrusivePtr<Unit> tower) {
    // A tower killed or sold meanwhile has no spot left to raise a new one on.
    if (!tower || (tower != _baseUnit && std::find(_units.begin(), _units.end(), tower) == _units.end()))
        return {};
    const std::string name = tower->getName();
    const int level = tower->getLevel();
    const int maxLevel = tower->getMaxLevel();
    const int cost = costAt(name, level);
    if (gold() < cost) return {};

    IntrusivePtr<Unit> next = createTower(name, level + 1, tower);
    if (!next) return {};
    next->setRadiusRate(tower->getRadiusRate());
    next->setLevel(level + 1);
    next->setMaxLevel(maxLevel);
    next->setPosition(tower->getPosition());

    // Tested before the swap: _baseUnit must move on to the new unit, or levelDamage would run its
    // events on the removed one.
    const bool wasBase = tower == _baseUnit;
    removeUnit(tower);
    if (wasBase) _baseUnit = next;
    addUnit(next);
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, -cost);
    removeFromObjects(tower);

    Achievements* achievements = Achievements::getInstance();
    achievements->onEvent("spend_gold", cost);
    achievements->onEvent("upgrade_tower", 1);
    UserData* user = UserData::getInstance();
    const std::string key = "towermaxupgrade" + next->getName();
    // Keeps the best level ever reached: with 3 stored, an upgrade to level 2 leaves 3.
    user->set<int>(key, std::max(user->get<int>(key, 0), level + 1));
    if (level + 1 == maxLevel) achievements->onEvent("upgrade_towermax", 1);
    _result.goldSpent += cost;
    statistic::levelTowerUpgrade(name, level, _levelIndex, _gameMode);
    TutorialManager::getInstance()->dispatch("level_upgradetower");
    return next;
}

void GameBoard::sellTower(IntrusivePtr<Unit> tower) {
    // If removeUnit reports failure, nothing is paid and no place is added.
    if (!tower || !removeUnit(tower)) return;
    const std::string name = tower->getName();
    const int level = tower->getLevel();
    // The cast drops any fraction, so purse, result and achievement all get the same whole number.
    const int price = static_cast<int>(mlTowersInfo::getInstance()->getSellPrice(name, level));
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, price);

    if (GameLayer* layer = GameLayer::current) {
        TowerPlaceInfo place;
        place.position = tower->getPosition();
        place.active = true;
        // The counterpart of buildTower, which hands the place's radius to setRadiusRate.
        place.radius = tower->getRadiusRate();
        layer->addTowerPlace(place);
    }
    removeFromObjects(tower);
    // Build for 100 and sell for 60, and 40 remains as spent.
    _result.goldSpent -= price;

    Achievements* achievements = Achievements::getInstance();
    achievements->onEvent("collect_gold", price);
    achievements->onEvent("sell_tower", 1);
    statistic::levelTowerSell(name, level, _levelIndex, _gameMode);
}

IntrusivePtr<Unit> GameBoard::createTower(const std::string& name, int level, Unit* previous) {
    // The level is part of the file name, so each level has its own description: name "a" at level
    // 2 reads "a2.xml".
    const std::string file = name + std::to_string(level) + ".xml";
    IntrusivePtr<Unit> tower = ::create<Unit>(file, previous);
    // A description that is not a tower's (another unit's file under the tower's name) builds nothing.
    if (!tower || tower->getUnitType() != UNIT_TYPE_TOWER) {
        log("cannot create tower [ini/units/towers/%s]", file.c_str());
        return {};
    }
    return tower;
}

void GameBoard::reportTowerBuilt(Unit* tower) {
    statistic::levelTowerBuild(tower->getName(), _levelIndex, _gameMode);
}

NS_CC_END
