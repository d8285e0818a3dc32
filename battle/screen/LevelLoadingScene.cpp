#include "battle/screen/LevelLoadingScene.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool LevelLoadingScene::init(int, int) {
    KAV_NOT_BUILT("LevelLoadingScene::init");
    return false;
}

void LevelLoadingScene::update(float) {
    KAV_NOT_BUILT("LevelLoadingScene::update");
}

void LevelLoadingScene::startBattle() {
    KAV_NOT_BUILT("LevelLoadingScene::startBattle");
}

int LevelLoadingScene::countUnits() {
    KAV_NOT_BUILT("LevelLoadingScene::countUnits");
    return 0;
}

int LevelLoadingScene::countWave(const pugi::xml_node&) {
    KAV_NOT_BUILT("LevelLoadingScene::countWave");
    return 0;
}

int LevelLoadingScene::countGeneratedUnits(const pugi::xml_node&) {
    KAV_NOT_BUILT("LevelLoadingScene::countGeneratedUnits");
    return 0;
}

void LevelLoadingScene::countLaunch() {
    KAV_NOT_BUILT("LevelLoadingScene::countLaunch");
}

void LevelLoadingScene::showHint() {
    KAV_NOT_BUILT("LevelLoadingScene::showHint");
}

NS_CC_END
