// The gears a level's result gives. They are drawn and handed out at the level's end, in the one save
// that records the win, so that no stop of the program between the two keeps the win without its gears;
// the result screen shows what was decided.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

struct LevelAward {
    std::string name;
    int level = 0;  // 0: handed out
};

struct LevelAwards {
    std::vector<LevelAward> shown;    // every gear the result gives, in slot order
    std::vector<LevelAward> pending;  // those the inventory had no room for yet
};

// The first two result screens ever give fixed gears (the first whatever the stars), later ones a random
// gear per star. Counts the screen.
std::vector<LevelAward> drawLevelAwards(int stars);
// Hands out what the inventory can take, each gear counted for the gear quests, and drops them from
// `awards`; what does not fit stays. The gears handed out are saved in one go; true when there were any.
bool handOutLevelAwards(std::vector<LevelAward>& awards);
// Both, at a level's end.
LevelAwards decideLevelAwards(int stars);

NS_CC_END
