// The share of the long plays one process takes: KAV_PLAYER_SHARD "i/n" plays every n-th level from the
// i-th, so that CI runs the plays side by side, each process well inside its limit.
#pragma once

#include <utility>
#include <vector>

namespace playertest {

// The shard KAV_PLAYER_SHARD names, or 0/1 where it is unset; 0/1 with a failure where it is not "i/n"
// with 0 <= i < n.
std::pair<int, int> playerShard();
// Of `levels`, those of this process's shard.
std::vector<int> levelsOfShard(const std::vector<int>& levels);
// True in one shard only (the last), where the plays that are not split run.
bool isLastShard();

}  // namespace playertest
