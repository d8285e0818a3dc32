// A game layer that records every hook the board calls on it instead of acting, so the board's tests
// watch the board alone, the same before and after the real layer is built. While it lives it is
// GameLayer::current.
#pragma once

#include <string>
#include <vector>

#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "framework/foundations/IntrusivePtr.h"

namespace battletest {

class RecordingGameLayer : public cocos2d::GameLayer {
public:
    // One hook call: its name and a short text of its arguments.
    struct Call {
        std::string hook;
        std::string args;
    };

    static IntrusivePtr<RecordingGameLayer> make();

    // How many times the hook was called.
    int count(const std::string& hook) const;
    // The calls of one hook, in order.
    std::vector<Call> callsOf(const std::string& hook) const;

    void loadLevel(int levelIndex, const pugi::xml_node& root) override;
    void setInputAllowed(bool allowed) override;
    void setNormalTouchMode() override;
    void excludeTower(const std::string& name) override;
    IntrusivePtr<cocos2d::TowerPlace> addTowerPlace(const cocos2d::TowerPlaceInfo& info) override;
    void removeTowerPlace(IntrusivePtr<cocos2d::TowerPlace> place) override;
    IntrusivePtr<cocos2d::TowerPlace> getSelectedTowerPlace() const override;
    void onUnitCreated(cocos2d::Unit* unit) override;
    void onUnitKilled(cocos2d::Unit* unit) override;
    void onWaveStarted(cocos2d::WaveInfo& wave) override;
    void revealWaveIcons() override;
    void rollChestKills() override;
    // Also starts the wave at once (as a tap on the icon would) unless startWavesOnIcon is cleared.
    void addWaveIcon(cocos2d::Vec2 entrance, cocos2d::WaveInfo& wave, float delay) override;
    void finishLevel(const cocos2d::LevelResult& result) override;
    void addShootsEffects(cocos2d::Unit* attacker, cocos2d::Unit* target,
                          const std::string& effectText) override;
    void showScoresAward(int scores, cocos2d::Vec2 worldPoint) override;
    void onBonusItemRefused(cocos2d::Vec2 mapPoint, int layer) override;
    void arrangeUnitInfoIcons(cocos2d::UnitInfo* leaving) override;
    void startWaveFromIcon(cocos2d::WaveIcon* icon, float elapsed, float delay) override;

    // Mutable: the const hooks record too.
    mutable std::vector<Call> calls;
    // The results handed to finishLevel, in order.
    std::vector<cocos2d::LevelResult> results;
    bool startWavesOnIcon = true;
    // What getSelectedTowerPlace answers (none unless a test sets one).
    IntrusivePtr<cocos2d::TowerPlace> selectedPlace;
    bool inputAllowed = false;

private:
    void record(const std::string& hook, const std::string& args = std::string()) const;
};

}  // namespace battletest
