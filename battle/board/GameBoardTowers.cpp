// The tower commands of the menus: build, upgrade and sell.
#include "battle/NotBuiltYet.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

NS_CC_BEGIN

IntrusivePtr<Unit> GameBoard::buildTower(const std::string&) {
    KAV_NOT_BUILT("GameBoard::buildTower");
    return {};
}

IntrusivePtr<Unit> GameBoard::upgradeTower(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::upgradeTower");
    return {};
}

void GameBoard::sellTower(IntrusivePtr<Unit>) {
    KAV_NOT_BUILT("GameBoard::sellTower");
}

IntrusivePtr<Unit> GameBoard::createTower(const std::string&, int, Unit*) {
    KAV_NOT_BUILT("GameBoard::createTower");
    return {};
}

void GameBoard::reportTowerBuilt(Unit*) {
    KAV_NOT_BUILT("GameBoard::reportTowerBuilt");
}

NS_CC_END
