// The levels whose files are staged with the game data.
#pragma once

#include <filesystem>
#include <vector>

namespace battletest {

// The numbers of the "ini/maps/map<N>.xml" files below `resources`, in increasing order; none where the
// folder is missing.
std::vector<int> stagedLevels(const std::filesystem::path& resources);

}  // namespace battletest
