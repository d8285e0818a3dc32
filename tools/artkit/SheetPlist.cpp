/*
 * Converts between a SheetPlist and its property-list text. Writing builds the whole text in
 * memory with formatSheetPlist and then puts it into the file; reading parses the XML and looks
 * values up by the key in front of them. Both sides have to agree on the key names and on the
 * brace notation for sizes and rectangles.
 */
#include "artkit/SheetPlist.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "artkit/Image.h"

namespace kavart {
namespace {

// Quotes can stay as they are because the result is used only as element text, never inside an
// attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Also serves for points, so a rectangle is two of these in outer braces: a 32 x 48 frame at 10,
// 20 becomes {{10,20},{32,48}}.
std::string size(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

}  // namespace

std::string formatSheetPlist(const SheetPlist& sheet) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "    <dict>\n"
         "        <key>frames</key>\n"
         "        <dict>\n";
    // Frames are neither trimmed nor turned, hence the zero offset and the same size given for
    // both the sprite and its source.
    for (const auto& [name, r] : sheet.frames) {
        o << "            <key>" << xmlEscape(name) << "</key>\n"
          << "            <dict>\n"
          << "                <key>aliases</key>\n"
          << "                <array/>\n"
          << "                <key>spriteOffset</key>\n"
          << "                <string>{0,0}</string>\n"
          << "                <key>spriteSize</key>\n"
          << "                <string>" << size(r.w, r.h) << "</string>\n"
          << "                <key>spriteSourceSize</key>\n"
          << "                <string>" << size(r.w, r.h) << "</string>\n"
          << "                <key>textureRect</key>\n"
          << "                <string>{" << size(r.x, r.y) << "," << size(r.w, r.h) << "}</string>\n"
          << "                <key>textureRotated</key>\n"
          << "                <false/>\n"
          << "            </dict>\n";
    }
    // The format number is fixed to match the keys written above and does not follow sheet.format.
    o << "        </dict>\n"
         "        <key>metadata</key>\n"
         "        <dict>\n"
         "            <key>format</key>\n"
         "            <integer>3</integer>\n"
         "            <key>pixelFormat</key>\n"
         "            <string>RGBA8888</string>\n"
         "            <key>premultiplyAlpha</key>\n"
         "            <false/>\n"
         "            <key>realTextureFileName</key>\n"
      << "            <string>" << xmlEscape(sheet.textureFileName) << "</string>\n"
      << "            <key>size</key>\n"
      << "            <string>" << size(sheet.width, sheet.height) << "</string>\n"
      << "            <key>textureFileName</key>\n"
      << "            <string>" << xmlEscape(sheet.textureFileName) << "</string>\n"
      << "        </dict>\n"
         "    </dict>\n"
         "</plist>\n";
    return o.str();
}

// Binary mode keeps the line ends the same on all platforms. If the file cannot be opened, the
// stream is already in a failed state, the output does nothing and the result is false.
bool writeSheetPlist(const SheetPlist& sheet, const std::string& path) {
    makeParentDirs(path);
    std::ofstream out(path, std::ios::binary);
    out << formatSheetPlist(sheet);
    return static_cast<bool>(out);
}

std::optional<SheetPlist> readSheetPlist(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return std::nullopt;
    pugi::xml_node root = doc.child("plist").child("dict");
    // Property-list dicts alternate <key> and value elements.
    auto valueOf = [](pugi::xml_node dict, const char* key) -> pugi::xml_node {
        // The parser drops whitespace between elements by default, so the sibling after a key is
        // its value. An unknown key gives a null node, which pugixml lets callers query further
        // and answers with defaults, so lookups can be chained without checks.
        for (auto k = dict.child("key"); k; k = k.next_sibling("key"))
            if (std::string(k.text().as_string()) == key) return k.next_sibling();
        return {};
    };
    SheetPlist sheet;
    pugi::xml_node meta = valueOf(root, "metadata");
    // A missing format reads as -1, which a caller can tell from a real one; no format is refused
    // here.
    sheet.format = valueOf(meta, "format").text().as_int(-1);
    sheet.textureFileName = valueOf(meta, "textureFileName").text().as_string();
    // A missing size is not an error and leaves width and height at 0.
    std::sscanf(valueOf(meta, "size").text().as_string(), "{%d,%d}", &sheet.width, &sheet.height);
    pugi::xml_node frames = valueOf(root, "frames");
    for (auto k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node f = k.next_sibling();
        RectI r;
        // One frame without four readable integers rejects the whole file, whereas a plist with no
        // frames dict gives a sheet without frames.
        if (std::sscanf(valueOf(f, "textureRect").text().as_string(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w,
                        &r.h) != 4)
            return std::nullopt;
        sheet.frames[k.text().as_string()] = r;
    }
    return sheet;
}

}  // namespace kavart
