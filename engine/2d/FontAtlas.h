// The glyphs of one font: where each letter sits in which page texture, and how it advances.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class Font;
class Texture2D;

struct FontLetterDefinition {
    // Rectangle in the page, in pixels from its top-left corner.
    float U = 0, V = 0, width = 0, height = 0;
    // Top-left of the glyph relative to the pen position on the line's top edge (y down).
    float offsetX = 0, offsetY = 0;
    int textureID = 0;
    int xAdvance = 0;
    bool validDefinition = false;
};

class FontAtlas : public Ref {
public:
    // Retains the font.
    explicit FontAtlas(Font* font);
    ~FontAtlas() override;

    Font* getFont() const { return _font; }

    void addLetterDefinition(char32_t letter, const FontLetterDefinition& definition);
    bool getLetterDefinitionForChar(char32_t letter, FontLetterDefinition& out) const;
    bool hasLetter(char32_t letter) const { return _letters.count(letter) != 0; }
    // Lets a dynamic font render the letters of text that are not in the atlas yet.
    void prepareLetterDefinitions(const std::u32string& text);

    // Retains the texture; the slot is the letters' textureID.
    void setTexture(int slot, Texture2D* texture);
    Texture2D* getTexture(int slot) const;
    int getTextureCount() const { return static_cast<int>(_textures.size()); }

    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float h) { _lineHeight = h; }
    int getKerning(char32_t first, char32_t second) const;

private:
    Font* _font;
    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    std::vector<Texture2D*> _textures;
    float _lineHeight = 0;
    mutable std::unordered_map<uint64_t, int> _kerning;  // asked pairs; fonts are slow to ask
};

NS_CC_END
