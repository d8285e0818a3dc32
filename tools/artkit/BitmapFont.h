#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "artkit/Image.h"
#include "artkit/Palette.h"
#include "artkit/SheetManifest.h"

namespace kavart {

struct FontStyle {
    std::string ttfPath;
    int size = 20;  // pixels per em
    Rgb fill{255, 255, 255};
    double outline = 0;  // pixels of ink around each glyph
    Rgb outlineColour{0, 0, 0};
    int shadowX = 0, shadowY = 0;  // drop shadow offset; none when both are 0
    Rgb shadowColour{0, 0, 0};
    double shadowAlpha = 0.6;
};

struct BitmapGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    bool operator==(const BitmapGlyph&) const = default;
};

struct BitmapFont {
    std::string face;
    int size = 0;
    bool bold = false;
    int outline = 0;
    int lineHeight = 0, base = 0;
    int scaleW = 0, scaleH = 0;
    std::string pageFile;
    std::map<uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;
    Surface page;
};

// Glyphs drawn from icon templates in place of font glyphs (the currency symbols).
struct IconGlyph {
    uint32_t id;
    std::string svg;
};

// Renders the characters of `chars` from the TrueType font into one page of at most maxPage pixels
// square. Throws std::runtime_error when the font cannot be read, lacks a character or overflows.
BitmapFont makeBitmapFont(const FontStyle& style, const std::vector<uint32_t>& chars,
                          const std::vector<IconGlyph>& icons, TemplateLibrary& templates,
                          const std::string& pageFile, int maxPage = 1024);

// The AngelCode BMFont text form.
std::string formatFnt(const BitmapFont& font);

// "0x20-0x7E,0xD7" -> code points.
std::vector<uint32_t> parseCharRanges(const std::string& text);

}  // namespace kavart
