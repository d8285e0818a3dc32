// The scene of the inventory: its layer as the main layer and the currency counters above it. A layout
// that cannot make the layer makes no scene, so callers push nothing rather than a screen with no way out.
#pragma once

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"

NS_CC_BEGIN

class InventoryScene : public SmartScene {
public:
    InventoryScene() = default;
    using SmartScene::init;
    bool init() override;
};

NS_CC_END
