#include "battle/screen/GameScene.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

GameScene* GameScene::current = nullptr;

GameScene::GameScene() {
    current = this;
}

GameScene::~GameScene() {
    if (current == this) current = nullptr;
}

bool GameScene::init(int, int) {
    KAV_NOT_BUILT("GameScene::init");
    return false;
}

void GameScene::restart() {
    KAV_NOT_BUILT("GameScene::restart");
}

void GameScene::goToMap() {
    KAV_NOT_BUILT("GameScene::goToMap");
}

void GameScene::showEndLayer(IntrusivePtr<Layer>) {
    KAV_NOT_BUILT("GameScene::showEndLayer");
}

NS_CC_END
