#include "campaign/inventory/InventoryScene.h"

#include "campaign/inventory/InventoryLayer.h"
#include "campaign/shop/ScoreLayer.h"

NS_CC_BEGIN

bool InventoryScene::init() {
    IntrusivePtr<InventoryLayer> layer = ::create<InventoryLayer>(InventoryLayer::kLayoutPath);
    // Without its main layer the screen would show nothing and offer no way back.
    if (!layer) return false;
    IntrusivePtr<ScoreLayer> scores = ::create<ScoreLayer>("ini/scores_inventory.xml");
    if (!Scene::init()) return false;
    setShadowImage("images/square.png");
    resetMainLayer(layer);
    pushLayer(scores, false);
    return true;
}

NS_CC_END
