#pragma once
#include <string>
#include <vector>

#include "artkit/BitmapFont.h"

namespace kavart {

// art/fonts.xml: the game's fonts, the character set of each language and the currency icons.
struct FontEntry {
    std::string name;  // file stem: fonts/<name>.fnt
    FontStyle style;   // ttfPath holds the file name inside the font folder
};

struct FontManifest {
    std::vector<FontEntry> fonts;
    std::map<std::string, std::vector<uint32_t>> charsets;  // by language
    std::vector<IconGlyph> icons;
    const FontEntry* find(const std::string& name) const;
};

// Throws std::runtime_error on a bad manifest or colour.
FontManifest readFontManifest(const std::string& path, const Palette& palette);

}  // namespace kavart
