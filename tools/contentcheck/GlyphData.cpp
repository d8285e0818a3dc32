// Every character of a text can be drawn: the labels draw with the bitmap fonts built into fonts/ (and
// a language's own ru/fonts/, found first through its search path), and a character a font has no
// glyph for is silently left out of the label. The code may set any text into any label, so each text
// of a language is held to every font that language draws with: those the data names and those built.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "contentcheck/ContentChecker.h"

namespace fs = std::filesystem;

namespace kav::check {

namespace {

const char* const kGlyphTextTables[] = {"lang/languages.xml", "lang/languages_ext.xml"};

// The code points of a UTF-8 text; false when it is not UTF-8.
bool decodeUtf8(const std::string& text, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) return false;
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += extra + 1;
    }
    return true;
}

std::string utf8(uint32_t code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (code >> 18));
        s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

// The glyphs of an AngelCode text font: its "char id=N" lines.
std::set<uint32_t> fontGlyphs(const fs::path& file) {
    std::set<uint32_t> glyphs;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("char ", 0) != 0) continue;
        size_t at = line.find(" id=");
        if (at != std::string::npos)
            glyphs.insert(static_cast<uint32_t>(std::strtoul(line.c_str() + at + 4, nullptr, 10)));
    }
    return glyphs;
}

std::string cellText(const pugi::xml_node& cell) {
    for (const auto& child : cell.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    }
    return "";
}

void collectFontNames(const pugi::xml_node& node, std::set<std::string>& names) {
    for (const auto& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string font = child.attribute("font").value();
        if (font.size() > 4 && font.compare(font.size() - 4, 4, ".fnt") == 0) names.insert(font);
        collectFontNames(child, names);
    }
}

}  // namespace

std::vector<Finding> ContentChecker::checkGlyphs() const {
    std::vector<Finding> out;
    std::set<std::string> fonts;
    for (const auto& doc : documents_)
        collectFontNames(doc.xml->document_element(), fonts);
    std::error_code ec;
    for (const auto& root : {paths_.staged, paths_.resources}) {
        if (root.empty() || !fs::is_directory(root / "fonts", ec)) continue;
        for (const auto& entry : fs::directory_iterator(root / "fonts", ec)) {
            if (entry.path().extension() == ".fnt") fonts.insert("fonts/" + entry.path().filename().string());
        }
    }

    // id -> texts by column, the later table replacing whole rows as the game does.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> table;
    for (const char* path : kGlyphTextTables) {
        const Document* doc = find(path);
        if (!doc) continue;
        for (const auto& row : doc->xml->document_element().children()) {
            std::vector<std::string> cells;
            for (const auto& cell : row.children()) {
                if (cell.type() == pugi::node_element) cells.push_back(cellText(cell));
            }
            if (cells.empty()) continue;
            const std::string id = cells.front();
            cells.erase(cells.begin());
            table[id] = {path, cells};
        }
    }
    auto ids = table.find("id");
    if (ids == table.end()) return out;  // checkTexts names the missing column row

    for (const auto& language : rules_.languages) {
        const auto& codes = ids->second.second;
        auto at = std::find(codes.begin(), codes.end(), language);
        if (at == codes.end()) continue;
        const size_t column = static_cast<size_t>(at - codes.begin());
        bool firstFont = true;
        for (const auto& font : fonts) {
            // The language's folder stands in front of Resources/ itself.
            fs::path file = locate(language + "/" + font);
            if (file.empty()) file = locate(font);
            if (file.empty()) continue;  // a font the data names but nobody built: not ours to judge
            const std::set<uint32_t> glyphs = fontGlyphs(file);
            for (const auto& [id, row] : table) {
                if (id == "id" || column >= row.second.size()) continue;
                std::vector<uint32_t> codesOf;
                if (!decodeUtf8(row.second[column], codesOf)) {
                    if (firstFont)
                        out.push_back({row.first, "text [" + id + "] in [" + language + "] is not UTF-8"});
                    continue;
                }
                std::string missing;
                std::set<uint32_t> seen;
                for (uint32_t code : codesOf) {
                    if (code < 0x20 || glyphs.count(code) || !seen.insert(code).second) continue;
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "U+%04X", code);
                    missing += (missing.empty() ? "" : ", ") + utf8(code) + " " + hex;
                }
                if (!missing.empty()) {
                    out.push_back({row.first, "text [" + id + "] in [" + language + "] has [" + missing +
                                                  "], which font [" + font + "] lacks"});
                }
            }
            firstFont = false;
        }
    }
    return out;
}

}  // namespace kav::check
