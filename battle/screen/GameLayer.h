// The battle screen ("gamelayer"): owns the board, shows the map, takes the touches and runs the frame.
// While it exists it is GameLayer::current. The hooks the board calls are virtual.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/gear/LevelAwards.h"
#include "battle/board/BoardTypes.h"
#include "battle/board/GameBoard.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class BoxMenu;
class ChestIcon;
class Decoration;
class MenuCreateTower;
class MenuTower;
class Scroller;
class mlMenuItem;
class TowerPlace;
class Unit;
class UnitInfo;
class WaveIcon;
struct WaveInfo;

class GameLayer : public Layer, public NodeExt {
public:
    static GameLayer* current;
    // The battle's time step, in battle seconds, while the layer is shown: every update of the battle, its
    // actions and timers gets exactly this; double speed runs two of them a frame.
    static constexpr float kBattleStep = 1.0f / 60.0f;

    // Already owns the map scroller "mainlayer" and its "objects" node, and becomes the current layer.
    GameLayer();
    // Stops being the current layer first, then clears the board.
    ~GameLayer() override;

    bool init() override;
    Node* asNode() override { return this; }
    // Only GameBoard::update.
    void update(float dt) override;
    // The speed factor becomes the engine's time scale, effects play and the units' fire shows; leaving
    // the screen (a modal layer over it, the scene gone) puts all three back to normal.
    void onEnter() override;
    void onExit() override;
    // Every key is ignored; the pause layer answers the back key while it is open.
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    // Touches: a drag pans and zooms the map, a tap (less than 50 points between touch down and up)
    // selects a tower or a tower place.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) override;
    Unit* getSelectedUnit() const;
    const std::vector<IntrusivePtr<TowerPlace>>& getTowerPlaces() const;

    // Owned pieces.
    GameBoard& getBoard() { return _board; }
    Scroller* getScroller() const;
    Sprite* getBackground() const;
    Node* getObjects() const;
    // The background's size, or the scroller's content size without one.
    Size getMapSize() const;
    // The screen-space HUD "interface", its button menu "menu", the menus and the bonus-item boxes.
    Node* getInterface() const;
    Menu* getMenu() const;
    MenuCreateTower* getBuildMenu() const;
    MenuTower* getUpgradeMenu() const;
    const std::vector<IntrusivePtr<BoxMenu>>& getBoxMenus() const;
    // From the level file (default 20) and "ini/gameparams.xml" (default 0).
    float getWaveCooldown() const;
    int getStartWaveBonus() const;
    const std::vector<std::string>& getExcludedTowers() const;
    // The level's progress: the icons of the announced wave, the chests dropped on the map, the kill
    // numbers still to drop one, and whether the result is on its way.
    const std::vector<IntrusivePtr<WaveIcon>>& getWaveIcons() const { return _waveIcons; }
    const std::vector<IntrusivePtr<ChestIcon>>& getChests() const { return _chests; }
    const std::vector<int>& getChestKills() const { return _chestKills; }
    bool isLevelFinished() const { return _finished; }

    // Level; loadLevel ends with GameBoard::startGame.
    virtual void loadLevel(int levelIndex, const pugi::xml_node& root);
    // Empties the layer for a restart and ends its board; the layer is no longer the current one.
    void clearLevel();

    // Speed.
    void setFastSpeed(bool fast);
    float getSpeedFactor() const;
    void setSpeedFactor(float factor);

    // Input.
    bool isInputAllowed() const;
    virtual void setInputAllowed(bool allowed);
    virtual void setNormalTouchMode();

    // Level data.
    int getCreepTotal() const;
    void setCreepTotal(int total);
    virtual void excludeTower(const std::string& name);

    // Tower places; null when a visible place covers the point.
    virtual IntrusivePtr<TowerPlace> addTowerPlace(const TowerPlaceInfo& info);
    virtual void removeTowerPlace(IntrusivePtr<TowerPlace> place);
    virtual IntrusivePtr<TowerPlace> getSelectedTowerPlace() const;

    // Bonus items.
    void onBonusItemSelected(BoxMenu* box, const std::string& item, const Vec2& mapPoint);
    bool dropBonusItem();

    // Board hooks.
    virtual void onUnitCreated(Unit* unit);
    virtual void onUnitKilled(Unit* unit);
    // A unit off the board (killed, through, sold, replaced): its menu closes and it is no longer selected.
    virtual void onUnitLeft(Unit* unit);
    virtual void onWaveStarted(WaveInfo& wave);
    virtual void revealWaveIcons();
    virtual void rollChestKills();
    virtual void addWaveIcon(Vec2 entrance, WaveInfo& wave, float delay);
    // Only the first call shows a result.
    virtual void finishLevel(const LevelResult& result);
    virtual void addShootsEffects(Unit* attacker, Unit* target, const std::string& effectText);

    // Other hooks.
    virtual void showScoresAward(int scores, Vec2 worldPoint);
    // A bonus item dropped away from every way of its layer (UnitLayer) is not spent: a note at the map
    // point says where it acts.
    virtual void onBonusItemRefused(Vec2 mapPoint, int layer);
    virtual void arrangeUnitInfoIcons(UnitInfo* leaving);
    virtual void startWaveFromIcon(WaveIcon* icon, float elapsed, float delay);

    // "wiki", "timefast", "timenorm", "showunitinfo", "itemshop", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    // Pushes "ini/unitinfo/" + the sender's name + ".xml" on the layer's scene.
    void openUnitInfo(Ref* sender);

private:
    // Set-up.
    void createInterface();
    IntrusivePtr<Decoration> createDecoration(const pugi::xml_node& element);
    void openWiki();
    void openItemShop();
    void openPause();
    void openShop();
    // Shows or hides the "fire" child of every unit on the objects node.
    void showUnitsFire(bool visible);
    // Touches.
    IntrusivePtr<TowerPlace> findTowerPlace(const Vec2& mapPoint) const;
    IntrusivePtr<TowerPlace> getTowerPlaceAt(const Vec2& mapPoint) const;
    IntrusivePtr<Unit> findUnitAt(const Vec2& mapPoint) const;
    void selectUnit(Unit* unit);
    bool selectTowerPlaceAt(const Vec2& mapPoint);
    void notifyPlaceSelected(TowerPlace* place);
    void showTouchEffect(const Vec2& screenPoint);
    // Flow.
    void panToWaveEntrance(const Vec2& entrance);
    void removeWaveIcons();
    void dispatchLevelStart();
    void addUnitInfoIcon(Unit* unit);
    void showResult(const LevelResult& result);

    GameBoard _board;
    IntrusivePtr<Scroller> _scroller;
    IntrusivePtr<Sprite> _background;
    IntrusivePtr<Node> _objects;
    IntrusivePtr<Node> _interface;
    std::vector<IntrusivePtr<TowerPlace>> _towerPlaces;
    float _speedFactor = 1.0f;
    float _waveCooldown = 0;
    int _startWaveBonus = 0;
    IntrusivePtr<MenuCreateTower> _buildMenu;
    IntrusivePtr<MenuTower> _upgradeMenu;
    bool _inputAllowed = true;
    IntrusivePtr<mlMenuItem> _pauseItem;
    IntrusivePtr<mlMenuItem> _shopItem;
    IntrusivePtr<Menu> _menu;
    std::vector<IntrusivePtr<BoxMenu>> _boxMenus;
    // Made by init, registered once the first wave's entrance pan has ended.
    IntrusivePtr<EventListenerTouchAllAtOnce> _touchListener;
    int _creepTotal = 0;
    std::vector<std::string> _excludedTowers;
    // clearLevel has ended the board already.
    bool _boardCleared = false;
    // Touches: the unit under each touch that began on one, by touch id.
    struct TouchInfo {
        IntrusivePtr<Node> node;
        Touch* touch = nullptr;
    };
    std::map<int, TouchInfo> _touches;
    int _activeTouches = 0;
    IntrusivePtr<TowerPlace> _selectedPlace;
    IntrusivePtr<Unit> _selectedUnit;
    // The bonus item picked in a box, dropped by the next tap; held while the box is set.
    struct HeldBonusItem {
        std::string name;
        Vec2 position;
        IntrusivePtr<BoxMenu> box;
    };
    HeldBonusItem _heldBonusItem;
    // Flow.
    std::vector<IntrusivePtr<WaveIcon>> _waveIcons;
    bool _firstWaveIcon = true;
    std::vector<IntrusivePtr<ChestIcon>> _chests;
    int _killCount = 0;
    std::vector<int> _chestKills;
    LevelResult _result;
    LevelAwards _awards;
    bool _finished = false;
};

NS_CC_END
