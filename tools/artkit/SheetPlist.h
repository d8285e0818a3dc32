#pragma once
#include <map>
#include <optional>
#include <string>

#include "artkit/MaxRects.h"

namespace kavart {

// A sprite-sheet property list of the common format 3 (untrimmed, unrotated frames).
struct SheetPlist {
    std::string textureFileName;
    int width = 0, height = 0;
    int format = 3;
    std::map<std::string, RectI> frames;  // by name, so files come out in one order
};

std::string formatSheetPlist(const SheetPlist& sheet);
bool writeSheetPlist(const SheetPlist& sheet, const std::string& path);
// Reads the frames of a format-3 sheet (textureRect and spriteSize); nothing on a bad file.
std::optional<SheetPlist> readSheetPlist(const std::string& path);

}  // namespace kavart
