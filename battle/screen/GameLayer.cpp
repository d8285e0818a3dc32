#include "battle/screen/GameLayer.h"

#include "battle/NotBuiltYet.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveInfo.h"
#include "framework/scrolling/Scroller.h"

NS_CC_BEGIN

GameLayer* GameLayer::current = nullptr;

GameLayer::GameLayer() {
    current = this;
    // The scroller is the map node; the units, places and effects sit on "objects" above the background.
    _scroller = ::create<Scroller>();
    if (_scroller) {
        _scroller->setName("mainlayer");
        addChild(_scroller);
    }
    _objects = Node::create();
    if (_objects) {
        _objects->setName("objects");
        if (_scroller) _scroller->addChild(_objects, 1);
    }
}

GameLayer::~GameLayer() {
    // First, so a unit that finishes its death during the clear finds no board.
    if (current == this) current = nullptr;
    _board.clear();
    // The flames and ice patches hold engine nodes of this battle.
    clearShotEffectTables();
}

bool GameLayer::init() {
    KAV_NOT_BUILT("GameLayer::init");
    return false;
}

void GameLayer::update(float dt) {
    _board.update(dt);
}

Scroller* GameLayer::getScroller() const {
    return _scroller;
}

Sprite* GameLayer::getBackground() const {
    KAV_NOT_BUILT("GameLayer::getBackground");
    return nullptr;
}

Node* GameLayer::getObjects() const {
    return _objects;
}

Size GameLayer::getMapSize() const {
    return _scroller ? _scroller->getContentSize() : Size();
}

void GameLayer::loadLevel(int, const pugi::xml_node&) {
    KAV_NOT_BUILT("GameLayer::loadLevel");
}

void GameLayer::clearLevel() {
    KAV_NOT_BUILT("GameLayer::clearLevel");
}

void GameLayer::setFastSpeed(bool) {
    KAV_NOT_BUILT("GameLayer::setFastSpeed");
}

float GameLayer::getSpeedFactor() const {
    KAV_NOT_BUILT("GameLayer::getSpeedFactor");
    return 0;
}

void GameLayer::setSpeedFactor(float) {
    KAV_NOT_BUILT("GameLayer::setSpeedFactor");
}

bool GameLayer::isInputAllowed() const {
    KAV_NOT_BUILT("GameLayer::isInputAllowed");
    return false;
}

void GameLayer::setInputAllowed(bool) {
    KAV_NOT_BUILT("GameLayer::setInputAllowed");
}

void GameLayer::setNormalTouchMode() {
    KAV_NOT_BUILT("GameLayer::setNormalTouchMode");
}

int GameLayer::getCreepTotal() const {
    KAV_NOT_BUILT("GameLayer::getCreepTotal");
    return 0;
}

void GameLayer::setCreepTotal(int) {
    KAV_NOT_BUILT("GameLayer::setCreepTotal");
}

void GameLayer::excludeTower(const std::string&) {
    KAV_NOT_BUILT("GameLayer::excludeTower");
}

IntrusivePtr<TowerPlace> GameLayer::addTowerPlace(const TowerPlaceInfo&) {
    KAV_NOT_BUILT("GameLayer::addTowerPlace");
    return {};
}

void GameLayer::removeTowerPlace(IntrusivePtr<TowerPlace>) {
    KAV_NOT_BUILT("GameLayer::removeTowerPlace");
}

IntrusivePtr<TowerPlace> GameLayer::getSelectedTowerPlace() const {
    KAV_NOT_BUILT("GameLayer::getSelectedTowerPlace");
    return {};
}

void GameLayer::onBonusItemSelected(BoxMenu*, const std::string&, const Vec2&) {
    KAV_NOT_BUILT("GameLayer::onBonusItemSelected");
}

bool GameLayer::dropBonusItem() {
    KAV_NOT_BUILT("GameLayer::dropBonusItem");
    return false;
}

void GameLayer::onUnitCreated(Unit*) {
    KAV_NOT_BUILT("GameLayer::onUnitCreated");
}

void GameLayer::onUnitKilled(Unit*) {
    KAV_NOT_BUILT("GameLayer::onUnitKilled");
}

void GameLayer::onWaveStarted(WaveInfo&) {
    KAV_NOT_BUILT("GameLayer::onWaveStarted");
}

void GameLayer::revealWaveIcons() {
    KAV_NOT_BUILT("GameLayer::revealWaveIcons");
}

void GameLayer::rollChestKills() {
    KAV_NOT_BUILT("GameLayer::rollChestKills");
}

// Until the icons exist, a wave starts as soon as it is announced.
void GameLayer::addWaveIcon(Vec2, WaveInfo&, float) {
    KAV_NOT_BUILT("GameLayer::addWaveIcon");
    WaveGenerator::getInstance()->setRunning(true);
}

void GameLayer::finishLevel(const LevelResult&) {
    KAV_NOT_BUILT("GameLayer::finishLevel");
}

void GameLayer::addShootsEffects(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("GameLayer::addShootsEffects");
}

void GameLayer::showScoresAward(int, Vec2) {
    KAV_NOT_BUILT("GameLayer::showScoresAward");
}

void GameLayer::arrangeUnitInfoIcons(UnitInfo*) {
    KAV_NOT_BUILT("GameLayer::arrangeUnitInfoIcons");
}

void GameLayer::startWaveFromIcon(WaveIcon*, float, float) {
    KAV_NOT_BUILT("GameLayer::startWaveFromIcon");
}

ccMenuCallback GameLayer::getCallback(const std::string&) {
    KAV_NOT_BUILT("GameLayer::getCallback");
    return {};
}

void GameLayer::openUnitInfo(Ref*) {
    KAV_NOT_BUILT("GameLayer::openUnitInfo");
}

IntrusivePtr<TowerPlace> GameLayer::findTowerPlace(const Vec2&) const {
    KAV_NOT_BUILT("GameLayer::findTowerPlace");
    return {};
}

IntrusivePtr<TowerPlace> GameLayer::getTowerPlaceAt(const Vec2&) const {
    KAV_NOT_BUILT("GameLayer::getTowerPlaceAt");
    return {};
}

IntrusivePtr<Unit> GameLayer::findUnitAt(const Vec2&) const {
    KAV_NOT_BUILT("GameLayer::findUnitAt");
    return {};
}

void GameLayer::selectUnit(Unit*) {
    KAV_NOT_BUILT("GameLayer::selectUnit");
}

bool GameLayer::selectTowerPlaceAt(const Vec2&) {
    KAV_NOT_BUILT("GameLayer::selectTowerPlaceAt");
    return false;
}

void GameLayer::panToWaveEntrance(const Vec2&) {
    KAV_NOT_BUILT("GameLayer::panToWaveEntrance");
}

void GameLayer::removeWaveIcons() {
    KAV_NOT_BUILT("GameLayer::removeWaveIcons");
}

void GameLayer::dispatchLevelStart() {
    KAV_NOT_BUILT("GameLayer::dispatchLevelStart");
}

void GameLayer::addUnitInfoIcon(const std::string&) {
    KAV_NOT_BUILT("GameLayer::addUnitInfoIcon");
}

void GameLayer::showResult(const LevelResult&) {
    KAV_NOT_BUILT("GameLayer::showResult");
}

NS_CC_END
