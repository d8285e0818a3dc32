/*
 * Keeps one process-wide callback in a function-local static and answers normal mode while that
 * callback is empty.
 */
#include "app/data/BattleMode.h"

#include <utility>

NS_CC_BEGIN

namespace {

BattleModeSource& source() {
    static BattleModeSource s;
    return s;
}

}  // namespace

void setBattleModeSource(BattleModeSource newSource) {
    source() = std::move(newSource);
}

int currentBattleMode() {
    const BattleModeSource& s = source();
    return s ? s() : kBattleModeNormal;
}

NS_CC_END
