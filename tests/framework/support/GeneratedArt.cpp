/*
 * Writes single-value PNG images and the sprite sheet plists that cut them into square cells.
 * writeSheet() joins the two, using the same cell size and column count for the plist and the
 * image.
 */
#include "GeneratedArt.h"

#include <algorithm>
#include <fstream>

#include "renderer/Image.h"

namespace kavtest {

bool writeSolidPng(const std::filesystem::path& target, int width, int height, unsigned char value) {
    std::filesystem::create_directories(target.parent_path());
    // Four bytes a pixel, alpha included, so a value of 0 is fully transparent. The cast comes
    // first so that the product is computed as size_t.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, value);
    cocos2d::Image image;
    return image.initWithRawData(rgba.data(), width, height) && image.saveToFile(target.string());
}

std::string sheetPlist(const std::vector<std::string>& frames, int cell, int columns,
                       const std::string& texture) {
    const std::string size = std::to_string(cell);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
        "version=\"1.0\"><dict><key>frames</key><dict>";
    for (size_t i = 0; i < frames.size(); ++i) {
        // Cells fill row by row: with 3 columns and a cell of 8, index 4 is column 1, row 1, and
        // its frame reads {{8,8},{8,8}}.
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" +
                 std::to_string(column * cell) + "," + std::to_string(row * cell) + "},{" + size + "," +
                 size +
                 "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceSize</key><string>{" +
                 size + "," + size + "}</string></dict>";
    }
    plist +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>" +
        texture + "</string></dict></dict></plist>\n";
    return plist;
}

bool writeSheet(const std::filesystem::path& stem, const std::vector<std::string>& frames,
                unsigned char value) {
    // The endings are appended, not swapped in, so a stem with a dot in its name keeps it whole.
    const std::filesystem::path plist = stem.string() + ".plist", png = stem.string() + ".png";
    const int count = static_cast<int>(frames.size());
    std::filesystem::create_directories(plist.parent_path());
    // One column per frame keeps everything in a single row: 3 frames start at x 0, 8 and 16 on a
    // 24 x 8 image.
    std::ofstream(plist, std::ios::binary)
        << sheetPlist(frames, 8, std::max(count, 1), png.filename().string());
    return writeSolidPng(png, std::max(count, 1) * 8, 8, value);
}

}  // namespace kavtest
