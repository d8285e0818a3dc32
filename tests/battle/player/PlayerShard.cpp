/*
 * Deals levels out to processes by their position in the list, not by level number, so that shards
 * 0 to n-1 of the same list share no position and leave none out.
 */
#include "PlayerShard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace playertest {

std::pair<int, int> playerShard() {
    int index = 0, count = 1;
    if (const char* named = std::getenv("KAV_PLAYER_SHARD"); named && *named) {
        if (std::sscanf(named, "%d/%d", &index, &count) != 2 || count < 1 || index < 0 || index >= count) {
            ADD_FAILURE() << "KAV_PLAYER_SHARD [" << named << "] is not i/n with 0 <= i < n";
            return {0, 1};
        }
    }
    return {index, count};
}

std::vector<int> levelsOfShard(const std::vector<int>& levels) {
    const auto [index, count] = playerShard();
    std::vector<int> mine;
    // Shard 1/3 of seven levels takes positions 1 and 4; an index past the end takes nothing.
    for (size_t i = static_cast<size_t>(index); i < levels.size(); i += static_cast<size_t>(count))
        mine.push_back(levels[i]);
    return mine;
}

bool isLastShard() {
    const auto [index, count] = playerShard();
    return index == count - 1;
}

}  // namespace playertest
