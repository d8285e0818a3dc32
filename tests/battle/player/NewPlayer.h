// The program a new player starts from: the game's own data and a fresh save at a level's progress.
#pragma once

#include <string>

namespace playertest {

// The bonus level opens once the first eleven levels are won: a player reaches it with that many passed.
inline constexpr int kBonusLevel = 100;
inline constexpr int kBonusLevelOpensAfter = 11;

// A new player's program in the current program folder: the staged game data alone on the search path,
// a fresh save with the campaign's progress at the level's flag (which unlocks its towers) and nothing
// else, no gear or items, English, and the sheets the title has loaded.
void prepareNewPlayer(const std::string& resources, int level);

}  // namespace playertest
