// The scene of the world map: the map layer at the bottom of the stack, the counters bar beside it, and
// the daily award over them when one is due.
#pragma once

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class MapScene : public SmartScene {
public:
    static constexpr const char* kScores = "ini/scores_map.xml";

    MapScene() = default;
    using SmartScene::init;
    // True even without a map layer, so callers always get a scene; that case is logged, and the scene
    // shows a notice whose every answer ends the game.
    bool init() override;
    // Every entry, also when a pushed scene such as the inventory is popped: the daily award, once the
    // map's first quest tutorial has run.
    void onEnter() override;

protected:
    void offerTheWayOut();
    // Empty when no award is due.
    virtual IntrusivePtr<Layer> createDailyAward();
};

NS_CC_END
