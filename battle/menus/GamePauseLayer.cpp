#include "battle/menus/GamePauseLayer.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool GamePauseLayer::init(const std::string&) {
    KAV_NOT_BUILT("GamePauseLayer::init");
    return false;
}

void GamePauseLayer::resume() {
    KAV_NOT_BUILT("GamePauseLayer::resume");
}

void GamePauseLayer::restart() {
    KAV_NOT_BUILT("GamePauseLayer::restart");
}

void GamePauseLayer::quit() {
    KAV_NOT_BUILT("GamePauseLayer::quit");
}

void GamePauseLayer::setMusic(bool) {
    KAV_NOT_BUILT("GamePauseLayer::setMusic");
}

void GamePauseLayer::setSound(bool) {
    KAV_NOT_BUILT("GamePauseLayer::setSound");
}

NS_CC_END
