#include "campaign/map/MapScene.h"

#include "app/data/UserData.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapNeighbours.h"
#include "campaign/map/RateMe.h"
#include "campaign/shop/ScoreLayer.h"

NS_CC_BEGIN

bool MapScene::init() {
    IntrusivePtr<MapLayer> layer = ::create<MapLayer>();
    Scene::init();
    setShadowImage("images/square.png");
    resetMainLayer(layer);
    if (!layer) log("MapScene: no map layer from [%s/%s]", MapLayer::kDirectory, MapLayer::kFile);
    pushLayer(::create<ScoreLayer>(kScores), false);
    if (IntrusivePtr<RateMe> rate = ::create<RateMe>(false)) pushLayer(rate, true);
    return true;
}

void MapScene::onEnter() {
    SmartScene::onEnter();
    if (UserData::getInstance()->get<int>("tutorialmap_quest_1", 0) > 0) pushLayer(createDailyAward(), true);
}

IntrusivePtr<Layer> MapScene::createDailyAward() {
    return mapNeighbours::dailyAward();
}

NS_CC_END
