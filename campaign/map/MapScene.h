// The world-map scene.
#pragma once

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"

NS_CC_BEGIN

class MapScene : public SmartScene {
public:
    MapScene() = default;
    using SmartScene::init;
    bool init() override;
};

NS_CC_END
