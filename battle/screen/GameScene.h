// The battle scene: the game layer as its main layer and the counters over it, under its windows.
#pragma once

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class GameLayer;
class ScoresNode;

class GameScene : public SmartScene {
public:
    static GameScene* current;
    // The counters' z-order: over the game layer (0), under every window pushed over the battle (they
    // come at 2 and on, each with its shade one below), so a window and its shade cover the counters.
    static constexpr int kHudZOrder = 1;

    GameScene();
    // Drops the level's sprite-frame scope: the battle is over.
    ~GameScene() override;

    using SmartScene::init;
    // False only when the game layer or the scene cannot be initialised; nothing of the level is loaded
    // then.
    bool init(int level, int mode);
    // A new game layer in the same scene: the old one is cleared and gone before the new one loads the
    // level. A new layer that cannot be initialised sends the player to the map.
    static void restart();
    // A new world-map scene replaces the battle.
    static void goToMap();
    // Pushed over everything, the counters included.
    void showEndLayer(IntrusivePtr<Layer> layer);

    GameLayer* getGameLayer() const;
    ScoresNode* getHud() const;
    int getLevel() const { return _level; }
    int getMode() const { return _mode; }

private:
    void addHud();
    static void playBattleMusic();

    IntrusivePtr<GameLayer> _gameLayer;
    IntrusivePtr<ScoresNode> _hud;
    int _level = -1;
    int _mode = 0;
};

NS_CC_END
