#include "campaign/map/MapScene.h"

#include "app/data/UserData.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapNeighbours.h"
#include "campaign/map/RateMe.h"
#include "campaign/shop/ScoreLayer.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

bool MapScene::init() {
    // The counters stand over the map: it is told where, so that the views it chooses keep flags clear.
    IntrusivePtr<ScoreLayer> counters = ::create<ScoreLayer>(kScores);
    IntrusivePtr<MapLayer> layer =
        counters ? ::create<MapLayer>(counters->getScreenBoxes()) : ::create<MapLayer>();
    Scene::init();
    setShadowImage("images/square.png");
    resetMainLayer(layer);
    if (!layer) {
        log("MapScene: no map layer from [%s/%s]", MapLayer::kDirectory, MapLayer::kFile);
        offerTheWayOut();
        return true;
    }
    pushLayer(counters, false);
    if (IntrusivePtr<RateMe> rate = ::create<RateMe>(false)) pushLayer(rate, true);
    return true;
}

void MapScene::onEnter() {
    SmartScene::onEnter();
    if (UserData::getInstance()->get<int>("tutorialmap_quest_1", 0) > 0) pushLayer(createDailyAward(), true);
}

// A black screen that ignores every key would leave the player nothing but killing the game: the notice
// says the screen cannot be shown, and its button, as the back key, ends the game.
void MapScene::offerTheWayOut() {
    IntrusivePtr<DialogConfirm> notice =
        DialogConfirm::create("ini/dialogs/dialog_screen_failed.xml", "dialog_screen_failed", false);
    if (!notice) {
        log("MapScene: no notice from [%s] either, ending the game", "ini/dialogs/dialog_screen_failed.xml");
        Director::getInstance()->end();
        return;
    }
    notice->getAnswerListeners().add(0, [](int) {
        Director::getInstance()->end();
        return true;
    });
    // The scene's stack stands on a main layer: an empty one in place of the map.
    if (!getMainLayer()) resetMainLayer(IntrusivePtr<Layer>(Layer::create()));
    pushLayer(IntrusivePtr<Layer>(notice.get()), true);
}

IntrusivePtr<Layer> MapScene::createDailyAward() {
    return mapNeighbours::dailyAward();
}

NS_CC_END
