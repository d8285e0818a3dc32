#include "battle/board/GameBoard.h"

#include "battle/NotBuiltYet.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveInfo.h"

NS_CC_BEGIN

GameBoard::GameBoard() = default;

GameBoard::~GameBoard() = default;

void GameBoard::loadLevel(int, int) {
    KAV_NOT_BUILT("GameBoard::loadLevel");
}

void GameBoard::startGame() {
    KAV_NOT_BUILT("GameBoard::startGame");
}

void GameBoard::clear() {
    KAV_NOT_BUILT("GameBoard::clear");
}

void GameBoard::update(float) {
    KAV_NOT_BUILT("GameBoard::update");
}

int GameBoard::getLevelIndex() const {
    return _levelIndex;
}

int GameBoard::getGameMode() const {
    return _gameMode;
}

std::vector<Route>& GameBoard::getRoutes() {
    return _routes;
}

void GameBoard::setRoutes(const std::vector<Route>& routes) {
    _routes = routes;
}

bool GameBoard::isFinished() const {
    KAV_NOT_BUILT("GameBoard::isFinished");
    return false;
}

float GameBoard::getScore() const {
    KAV_NOT_BUILT("GameBoard::getScore");
    return 0;
}

// So far the board only keeps the unit and remembers the route unit, whose position dynamic waypoints
// follow.
void GameBoard::addUnit(IntrusivePtr<Unit> unit) {
    if (!unit) return;
    _units.push_back(unit);
    const std::string routeUnit = unit->getParamCollection().get("routeunit");
    if (routeUnit == "yes" || routeUnit == "Yes" || routeUnit == "true" || routeUnit == "True")
        _routeUnit = unit;
}

bool GameBoard::removeUnit(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::removeUnit");
    return false;
}

IntrusivePtr<Unit> GameBoard::findUnitByName(const std::string&) const {
    KAV_NOT_BUILT("GameBoard::findUnitByName");
    return {};
}

IntrusivePtr<Unit> GameBoard::createUnit(const std::string&) {
    KAV_NOT_BUILT("GameBoard::createUnit");
    return {};
}

const std::vector<IntrusivePtr<Unit>>& GameBoard::getUnits() const {
    return _units;
}

IntrusivePtr<Unit> GameBoard::getRouteUnit() const {
    return _routeUnit;
}

Vec2& GameBoard::getRouteUnitPosition() {
    return _routeUnitPosition;
}

IntrusivePtr<Unit> GameBoard::buildTower(const std::string&) {
    KAV_NOT_BUILT("GameBoard::buildTower");
    return {};
}

IntrusivePtr<Unit> GameBoard::upgradeTower(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::upgradeTower");
    return {};
}

void GameBoard::sellTower(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::sellTower");
}

void GameBoard::spawnWaveUnit(const std::string&, int, int, int, float) {
    KAV_NOT_BUILT("GameBoard::spawnWaveUnit");
}

void GameBoard::spawnUnitOnRoute(const std::string&, const std::vector<RoutePoint>&, const Vec2&, int,
                                 float) {
    KAV_NOT_BUILT("GameBoard::spawnUnitOnRoute");
}

std::vector<RoutePoint> GameBoard::getRouteLane(int, int, int) const {
    KAV_NOT_BUILT("GameBoard::getRouteLane");
    return {};
}

void GameBoard::announceWave(WaveInfo&, float) {
    KAV_NOT_BUILT("GameBoard::announceWave");
}

void GameBoard::onWaveStarted(WaveInfo&) {
    KAV_NOT_BUILT("GameBoard::onWaveStarted");
}

void GameBoard::setWaveSpawned(bool) {
    KAV_NOT_BUILT("GameBoard::setWaveSpawned");
}

void GameBoard::setAllWavesSpawned(bool) {
    KAV_NOT_BUILT("GameBoard::setAllWavesSpawned");
}

void GameBoard::levelDamage(int) {
    KAV_NOT_BUILT("GameBoard::levelDamage");
}

void GameBoard::killUnit(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::killUnit");
}

void GameBoard::removeDeadUnit(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::removeDeadUnit");
}

bool GameBoard::applyBonusItem(const Vec2&, const std::string&) {
    KAV_NOT_BUILT("GameBoard::applyBonusItem");
    return false;
}

bool GameBoard::canTarget(const Unit*, const Unit*) const {
    KAV_NOT_BUILT("GameBoard::canTarget");
    return false;
}

void GameBoard::updateTargets() {
    KAV_NOT_BUILT("GameBoard::updateTargets");
}

void GameBoard::areaDamage(Unit*) {
    KAV_NOT_BUILT("GameBoard::areaDamage");
}

void GameBoard::getUnitsInRadius(float, std::vector<Unit*>&, const Vec2&) const {
    KAV_NOT_BUILT("GameBoard::getUnitsInRadius");
}

void GameBoard::loadParams(const pugi::xml_node&) {
    KAV_NOT_BUILT("GameBoard::loadParams");
}

void GameBoard::loadRoutes(const pugi::xml_node&) {
    KAV_NOT_BUILT("GameBoard::loadRoutes");
}

std::vector<RoutePoint> GameBoard::loadRouteLane(const pugi::xml_node&) {
    KAV_NOT_BUILT("GameBoard::loadRouteLane");
    return {};
}

void GameBoard::loadTowerPlaces(const pugi::xml_node&) {
    KAV_NOT_BUILT("GameBoard::loadTowerPlaces");
}

void GameBoard::loadUnits(const pugi::xml_node&) {
    KAV_NOT_BUILT("GameBoard::loadUnits");
}

void GameBoard::findRouteUnit() {
    KAV_NOT_BUILT("GameBoard::findRouteUnit");
}

IntrusivePtr<Unit> GameBoard::createTower(const std::string&, int, Unit*) {
    KAV_NOT_BUILT("GameBoard::createTower");
    return {};
}

void GameBoard::reportTowerBuilt(Unit*) {
    KAV_NOT_BUILT("GameBoard::reportTowerBuilt");
}

void GameBoard::processTimedUnits(float) {
    KAV_NOT_BUILT("GameBoard::processTimedUnits");
}

void GameBoard::onRouteEnd(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::onRouteEnd");
}

void GameBoard::endLevel() {
    KAV_NOT_BUILT("GameBoard::endLevel");
}

void GameBoard::reportLevelResult(const LevelResult&) {
    KAV_NOT_BUILT("GameBoard::reportLevelResult");
}

IntrusivePtr<Unit> GameBoard::createBonusUnit(const std::string&, int) {
    KAV_NOT_BUILT("GameBoard::createBonusUnit");
    return {};
}

bool GameBoard::isLayerAllowed(const Unit*, const Unit*) const {
    KAV_NOT_BUILT("GameBoard::isLayerAllowed");
    return false;
}

bool GameBoard::isInSector(const Unit*, const Unit*) const {
    KAV_NOT_BUILT("GameBoard::isInSector");
    return false;
}

NS_CC_END
