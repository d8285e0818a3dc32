// Bonus items dropped on the map.
#include "battle/NotBuiltYet.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

NS_CC_BEGIN

bool GameBoard::applyBonusItem(const Vec2&, const std::string&) {
    KAV_NOT_BUILT("GameBoard::applyBonusItem");
    return false;
}

IntrusivePtr<Unit> GameBoard::createBonusUnit(const std::string&, int) {
    KAV_NOT_BUILT("GameBoard::createBonusUnit");
    return {};
}

NS_CC_END
