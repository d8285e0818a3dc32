/*
 * Scans the maps folder and turns matching file names into sorted level numbers.
 */
#include "StagedLevels.h"

#include <algorithm>
#include <regex>
#include <string>

namespace battletest {

std::vector<int> stagedLevels(const std::filesystem::path& resources) {
    std::vector<int> levels;
    const std::regex name("map([0-9]+)\\.xml");
    std::error_code error;
    // With an error code passed, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(resources / "ini" / "maps", error)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        // The whole name must match: map12.xml gives 12, map0_d.xml is skipped.
        if (std::regex_match(file, match, name)) levels.push_back(std::stoi(match[1]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace battletest
