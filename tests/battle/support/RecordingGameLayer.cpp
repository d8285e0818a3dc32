/*
 * Turns each game layer call into an entry of the hook's name and its arguments flattened to text,
 * so a test can compare plain strings. The overrides all append through record to one shared list,
 * and count and callsOf read that list back by exact hook name. A few hooks also touch state: the
 * input flag, the selected place, the kept results and the wave generator's running switch.
 */
#include "RecordingGameLayer.h"

#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveInfo.h"

using namespace cocos2d;

namespace battletest {

namespace {

// The casts drop the fraction toward zero, so (200.7, -0.5) reads "200,0".
std::string pointText(const Vec2& point) {
    return std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y));
}

std::string unitText(const Unit* unit) {
    return unit ? unit->getName() : std::string("null");
}

}  // namespace

IntrusivePtr<RecordingGameLayer> RecordingGameLayer::make() {
    return ::make<RecordingGameLayer>();
}

int RecordingGameLayer::count(const std::string& hook) const {
    int found = 0;
    for (const Call& call : calls)
        if (call.hook == hook) ++found;
    return found;
}

// Returns copies, so what a test holds stays valid while later hooks grow the list.
std::vector<RecordingGameLayer::Call> RecordingGameLayer::callsOf(const std::string& hook) const {
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.hook == hook) found.push_back(call);
    return found;
}

void RecordingGameLayer::record(const std::string& hook, const std::string& args) const {
    calls.push_back({hook, args});
}

void RecordingGameLayer::loadLevel(int levelIndex, const pugi::xml_node&) {
    record("loadLevel", std::to_string(levelIndex));
}

void RecordingGameLayer::setInputAllowed(bool allowed) {
    inputAllowed = allowed;
    record("setInputAllowed", allowed ? "true" : "false");
}

void RecordingGameLayer::setNormalTouchMode() {
    record("setNormalTouchMode");
}

void RecordingGameLayer::excludeTower(const std::string& name) {
    record("excludeTower", name);
}

// Builds no place: the caller gets an empty pointer and must cope with it.
IntrusivePtr<TowerPlace> RecordingGameLayer::addTowerPlace(const TowerPlaceInfo& info) {
    record("addTowerPlace", pointText(info.position) + (info.active ? " active" : " inactive"));
    return {};
}

void RecordingGameLayer::removeTowerPlace(IntrusivePtr<TowerPlace> place) {
    record("removeTowerPlace");
    // Forgets the selection only when that very place goes, so getSelectedTowerPlace does not go
    // on answering a removed one.
    if (place == selectedPlace) selectedPlace.reset();
}

IntrusivePtr<TowerPlace> RecordingGameLayer::getSelectedTowerPlace() const {
    // The question itself is an entry too, so it counts when a test compares the whole list.
    record("getSelectedTowerPlace");
    return selectedPlace;
}

void RecordingGameLayer::onUnitCreated(Unit* unit) {
    record("onUnitCreated", unitText(unit));
}

void RecordingGameLayer::onUnitKilled(Unit* unit) {
    record("onUnitKilled", unitText(unit));
}

void RecordingGameLayer::onWaveStarted(WaveInfo& wave) {
    record("onWaveStarted", std::to_string(wave.waveNumber));
}

void RecordingGameLayer::revealWaveIcons() {
    record("revealWaveIcons");
}

void RecordingGameLayer::rollChestKills() {
    record("rollChestKills");
}

void RecordingGameLayer::addWaveIcon(Vec2 entrance, WaveInfo& wave, float delay) {
    // std::to_string gives a float six decimals: wave 3 at (10.9, 20) with a delay of 2.5 reads
    // "10,20 wave 3 delay 2.500000".
    record("addWaveIcon", pointText(entrance) + " wave " + std::to_string(wave.waveNumber) + " delay " +
                              std::to_string(delay));
    if (startWavesOnIcon) WaveGenerator::getInstance()->setRunning(true);
}

void RecordingGameLayer::finishLevel(const LevelResult& result) {
    // The full struct is kept here because the text below carries only lives and stars.
    results.push_back(result);
    record("finishLevel",
           "lives " + std::to_string(result.livesAtEnd) + " stars " + std::to_string(result.stars));
}

void RecordingGameLayer::addShootsEffects(Unit* attacker, Unit* target, const std::string& effectText) {
    record("addShootsEffects", unitText(attacker) + " > " + unitText(target) + " " + effectText);
}

void RecordingGameLayer::showScoresAward(int scores, Vec2 worldPoint) {
    record("showScoresAward", std::to_string(scores) + " at " + pointText(worldPoint));
}

void RecordingGameLayer::onBonusItemRefused(Vec2 mapPoint, int layer) {
    record("onBonusItemRefused", pointText(mapPoint) + " layer " + std::to_string(layer));
}

void RecordingGameLayer::arrangeUnitInfoIcons(UnitInfo*) {
    record("arrangeUnitInfoIcons");
}

// The icon is left out of the text; 1.5 and 4 read "1.500000 of 4.000000".
void RecordingGameLayer::startWaveFromIcon(WaveIcon*, float elapsed, float delay) {
    record("startWaveFromIcon", std::to_string(elapsed) + " of " + std::to_string(delay));
}

}  // namespace battletest
