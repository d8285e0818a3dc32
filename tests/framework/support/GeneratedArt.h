// Art made on the spot: images of one grey value and sprite sheets of square frames, as the art tools write
// them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kavtest {

// A width x height PNG whose every channel is `value`; false when it could not be written.
bool writeSolidPng(const std::filesystem::path& target, int width, int height, unsigned char value);

// A sheet's plist: `cell` x `cell` frames named as given, `columns` to a row, on `texture`.
std::string sheetPlist(const std::vector<std::string>& frames, int cell, int columns,
                       const std::string& texture);

// stem + ".plist" with its texture stem + ".png": 8 x 8 frames side by side, the image at least one frame
// wide.
bool writeSheet(const std::filesystem::path& stem, const std::vector<std::string>& frames,
                unsigned char value);

}  // namespace kavtest
