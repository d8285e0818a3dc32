// The mode of the running battle, as the player data needs it at a level's end. The battle's game layer
// installs a source when it becomes the current game layer and removes it when it goes; the player data
// never includes battle code.
#pragma once

#include <functional>

#include "cocos2d.h"

NS_CC_BEGIN

enum BattleMode : int {
    kBattleModeNormal = 0,
    kBattleModeHard = 1,
};

// Answers the running board's game mode (0 normal, 1 hard). An empty source removes it.
using BattleModeSource = std::function<int()>;
void setBattleModeSource(BattleModeSource source);

// The running battle's mode; normal when no battle has installed a source.
int currentBattleMode();

NS_CC_END
