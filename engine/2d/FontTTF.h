// TrueType fonts through SDL_ttf. Glyphs are rendered white on demand into shared pages; labels
// tint them with their vertex colours.
#pragma once

#include <string>

#include "2d/Font.h"

typedef struct _TTF_Font TTF_Font;

NS_CC_BEGIN

class Texture2D;

class FontTTF : public Font {
public:
    // fontPath is a full path. Null and a log line with the name when SDL_ttf cannot open it.
    // Outlines are not drawn (the plain glyphs are).
    static FontTTF* create(const std::string& fontPath, float fontSize, int outline = 0);

    // The fallback font (DejaVu Sans) as a full path: the staged copy in the resources, else the
    // system's. "" when neither exists.
    static std::string getSystemFontPath();

    FontAtlas* createFontAtlas() override;
    int getHorizontalKerning(char32_t first, char32_t second) const override;
    void addMissingLetters(FontAtlas& atlas, const std::u32string& text) override;

    float getLineHeight() const { return static_cast<float>(_lineHeight); }
    const std::string& getFontPath() const { return _fontPath; }

    ~FontTTF() override;

private:
    FontTTF() = default;
    bool renderLetter(FontAtlas& atlas, char32_t letter);

    TTF_Font* _font = nullptr;
    std::string _fontPath;
    int _lineHeight = 0;

    // The page being filled: the next free spot and the height of the current row.
    int _pageSize = 512;
    int _page = -1;
    int _penX = 0, _penY = 0, _rowHeight = 0;
};

NS_CC_END
