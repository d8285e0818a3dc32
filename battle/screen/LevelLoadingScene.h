// The scene between the map and the battle: a hint, a 10.1 s bar, the unit count and the launch count.
#pragma once

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class LevelLoadingScene : public SmartScene, public NodeExt {
public:
    LevelLoadingScene() = default;

    using SmartScene::init;
    bool init(int level, int mode);
    Node* asNode() override { return this; }
    void update(float dt) override;
    void startBattle();

private:
    int countUnits();
    int countWave(const pugi::xml_node& wave);
    int countGeneratedUnits(const pugi::xml_node& element);
    void countLaunch();
    void showHint();
};

NS_CC_END
