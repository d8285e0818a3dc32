// The battle scene: the game layer as its main layer and the counters over it.
#pragma once

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class GameScene : public SmartScene {
public:
    static GameScene* current;

    GameScene();
    ~GameScene() override;

    using SmartScene::init;
    // False only when the game layer or the scene cannot be initialised.
    bool init(int level, int mode);
    // A new game layer in the same scene.
    static void restart();
    // A new world-map scene replaces the battle.
    static void goToMap();
    void showEndLayer(IntrusivePtr<Layer> layer);
};

NS_CC_END
