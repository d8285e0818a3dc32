#include "battle/units/Unit.h"

#include "battle/NotBuiltYet.h"
#include "battle/units/UnitSkills.h"

NS_CC_BEGIN

Unit::Unit() : _effects(this) {}

Unit::~Unit() = default;

bool Unit::init(const std::string&) {
    KAV_NOT_BUILT("Unit::init");
    return false;
}

bool Unit::init(const std::string&, Unit*) {
    KAV_NOT_BUILT("Unit::init");
    return false;
}

bool Unit::init(const std::string&, const std::string&, Unit*) {
    KAV_NOT_BUILT("Unit::init");
    return false;
}

bool Unit::setProperty(const std::string&, const std::string&) {
    KAV_NOT_BUILT("Unit::setProperty");
    return false;
}

void Unit::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("Unit::load");
}

bool Unit::loadXmlEntity(const std::string&, const pugi::xml_node&) {
    KAV_NOT_BUILT("Unit::loadXmlEntity");
    return false;
}

ccMenuCallback Unit::getCallback(const std::string&) {
    KAV_NOT_BUILT("Unit::getCallback");
    return {};
}

void Unit::update(float) {
    KAV_NOT_BUILT("Unit::update");
}

void Unit::onWaypoint(const std::string&) {
    KAV_NOT_BUILT("Unit::onWaypoint");
}

bool Unit::canTarget(const Unit*) const {
    KAV_NOT_BUILT("Unit::canTarget");
    return false;
}

void Unit::setTargets(const std::vector<IntrusivePtr<Unit>>&) {
    KAV_NOT_BUILT("Unit::setTargets");
}

void Unit::removeTarget(const Unit*) {
    KAV_NOT_BUILT("Unit::removeTarget");
}

const std::vector<IntrusivePtr<Unit>>& Unit::getTargets() const {
    return _targets;
}

void Unit::clear() {
    KAV_NOT_BUILT("Unit::clear");
}

void Unit::addFrag() {
    KAV_NOT_BUILT("Unit::addFrag");
}

void Unit::placeAt(const Vec2&) {
    KAV_NOT_BUILT("Unit::placeAt");
}

void Unit::stop() {
    KAV_NOT_BUILT("Unit::stop");
}

void Unit::onDamage(float) {
    KAV_NOT_BUILT("Unit::onDamage");
}

bool Unit::isStopped() const {
    KAV_NOT_BUILT("Unit::isStopped");
    return false;
}

void Unit::shoot(int) {
    KAV_NOT_BUILT("Unit::shoot");
}

void Unit::hit(Unit*) {
    KAV_NOT_BUILT("Unit::hit");
}

void Unit::damage(float, Unit*) {
    KAV_NOT_BUILT("Unit::damage");
}

float Unit::getHealth() const {
    KAV_NOT_BUILT("Unit::getHealth");
    return 0;
}

void Unit::setHealth(float) {
    KAV_NOT_BUILT("Unit::setHealth");
}

float Unit::getHealthRate() const {
    KAV_NOT_BUILT("Unit::getHealthRate");
    return 0;
}

void Unit::setHealthRate(float) {
    KAV_NOT_BUILT("Unit::setHealthRate");
}

float Unit::getRadiusRate() const {
    KAV_NOT_BUILT("Unit::getRadiusRate");
    return 0;
}

void Unit::setRadiusRate(float) {
    KAV_NOT_BUILT("Unit::setRadiusRate");
}

int Unit::getLastFacingAngle() const {
    KAV_NOT_BUILT("Unit::getLastFacingAngle");
    return 0;
}

int Unit::getReward() const {
    KAV_NOT_BUILT("Unit::getReward");
    return 0;
}

void Unit::setReward(int) {
    KAV_NOT_BUILT("Unit::setReward");
}

const std::string& Unit::getEffectOnShoot() const {
    KAV_NOT_BUILT("Unit::getEffectOnShoot");
    return _effectOnShoot;
}

int Unit::getLevel() const {
    KAV_NOT_BUILT("Unit::getLevel");
    return 0;
}

void Unit::setLevel(int) {
    KAV_NOT_BUILT("Unit::setLevel");
}

int Unit::getMaxLevel() const {
    KAV_NOT_BUILT("Unit::getMaxLevel");
    return 0;
}

void Unit::setMaxLevel(int) {
    KAV_NOT_BUILT("Unit::setMaxLevel");
}

float Unit::getRadius() const {
    KAV_NOT_BUILT("Unit::getRadius");
    return 0;
}

void Unit::setRadius(float) {
    KAV_NOT_BUILT("Unit::setRadius");
}

float Unit::getMaxHealth() const {
    KAV_NOT_BUILT("Unit::getMaxHealth");
    return 0;
}

void Unit::setMaxHealth(float) {
    KAV_NOT_BUILT("Unit::setMaxHealth");
}

bool Unit::getDamageBySector() const {
    KAV_NOT_BUILT("Unit::getDamageBySector");
    return false;
}

void Unit::setDamageBySector(bool) {
    KAV_NOT_BUILT("Unit::setDamageBySector");
}

float Unit::getSectorAngle() const {
    KAV_NOT_BUILT("Unit::getSectorAngle");
    return 0;
}

void Unit::setSectorAngle(float) {
    KAV_NOT_BUILT("Unit::setSectorAngle");
}

const std::vector<int>& Unit::getAllowTargets() const {
    KAV_NOT_BUILT("Unit::getAllowTargets");
    return _allowTargets;
}

void Unit::setAllowTargets(const std::vector<int>&) {
    KAV_NOT_BUILT("Unit::setAllowTargets");
}

int Unit::getUnitType() const {
    KAV_NOT_BUILT("Unit::getUnitType");
    return 0;
}

void Unit::setUnitType(int) {
    KAV_NOT_BUILT("Unit::setUnitType");
}

const std::string& Unit::getPairUnitName() const {
    KAV_NOT_BUILT("Unit::getPairUnitName");
    return _pairUnitName;
}

void Unit::setPairUnitName(const std::string&) {
    KAV_NOT_BUILT("Unit::setPairUnitName");
}

float Unit::getDefaultHealth() const {
    KAV_NOT_BUILT("Unit::getDefaultHealth");
    return 0;
}

int Unit::getUnitLayer() const {
    KAV_NOT_BUILT("Unit::getUnitLayer");
    return 0;
}

int Unit::getMaxTargets() const {
    KAV_NOT_BUILT("Unit::getMaxTargets");
    return 0;
}

const std::string& Unit::getSoundOnMove() const {
    KAV_NOT_BUILT("Unit::getSoundOnMove");
    return _soundOnMove;
}

int Unit::getLifeCost() const {
    KAV_NOT_BUILT("Unit::getLifeCost");
    return 0;
}

int Unit::getAdditionalZOrder() const {
    KAV_NOT_BUILT("Unit::getAdditionalZOrder");
    return 0;
}

void Unit::onSleep(float) {
    KAV_NOT_BUILT("Unit::onSleep");
}

void Unit::onCocking(float) {
    KAV_NOT_BUILT("Unit::onCocking");
}

void Unit::onRelaxation(float) {
    KAV_NOT_BUILT("Unit::onRelaxation");
}

void Unit::onReadyFire(float) {
    KAV_NOT_BUILT("Unit::onReadyFire");
}

void Unit::onCharging(float) {
    KAV_NOT_BUILT("Unit::onCharging");
}

void Unit::onWaitTarget(float) {
    KAV_NOT_BUILT("Unit::onWaitTarget");
}

void Unit::onMove() {
    KAV_NOT_BUILT("Unit::onMove");
}

void Unit::onStop() {
    KAV_NOT_BUILT("Unit::onStop");
}

void Unit::onDie() {
    KAV_NOT_BUILT("Unit::onDie");
}

void Unit::onDieFinish() {
    KAV_NOT_BUILT("Unit::onDieFinish");
}

void Unit::updateMove(float) {
    KAV_NOT_BUILT("Unit::updateMove");
}

NS_CC_END
