// A source of glyphs for labels: a bitmap font or a TrueType font at one size.
#pragma once

#include <string>

#include "base/Ref.h"

NS_CC_BEGIN

class FontAtlas;

class Font : public Ref {
public:
    // A new atlas (count 1, not autoreleased) holding the glyph pages; null when the pages cannot load.
    virtual FontAtlas* createFontAtlas() = 0;
    // Extra advance between two characters, in points.
    virtual int getHorizontalKerning(char32_t first, char32_t second) const = 0;
    // Dynamic fonts render the characters the atlas lacks; bitmap fonts have nothing to add.
    virtual void addMissingLetters(FontAtlas& atlas, const std::u32string& text) {
        (void)atlas;
        (void)text;
    }
};

NS_CC_END
