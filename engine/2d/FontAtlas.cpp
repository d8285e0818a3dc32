/*
 * Stores glyph definitions by character and page textures by slot, and keeps references to the
 * font and the textures until it is destroyed. Letter lookups read only what is stored, so
 * prepareLetterDefinitions must run first for a font that renders its letters on demand. Kerning
 * is asked of the font once per pair and then remembered.
 */
#include "2d/FontAtlas.h"

#include "2d/Font.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

FontAtlas::FontAtlas(Font* font) : _font(font) {
    CC_SAFE_RETAIN(_font);
}

FontAtlas::~FontAtlas() {
    for (auto* t : _textures)
        CC_SAFE_RELEASE(t);
    CC_SAFE_RELEASE(_font);
}

void FontAtlas::addLetterDefinition(char32_t letter, const FontLetterDefinition& definition) {
    _letters[letter] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char32_t letter, FontLetterDefinition& out) const {
    auto it = _letters.find(letter);
    if (it == _letters.end()) {
        out.validDefinition = false;
        return false;
    }
    out = it->second;
    return out.validDefinition;
}

void FontAtlas::prepareLetterDefinitions(const std::u32string& text) {
    if (_font) _font->addMissingLetters(*this, text);
}

void FontAtlas::setTexture(int slot, Texture2D* texture) {
    if (slot < 0) return;
    // Skipped slots are filled with null, which getTexture may return.
    if (slot >= static_cast<int>(_textures.size())) _textures.resize(slot + 1, nullptr);
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_textures[slot]);
    _textures[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_textures.size()) ? _textures[slot] : nullptr;
}

int FontAtlas::getKerning(char32_t first, char32_t second) const {
    if (!_font) return 0;
    // The first character takes the upper 32 bits, so a pair and its swapped form have different
    // keys.
    uint64_t key = (static_cast<uint64_t>(first) << 32) | second;
    auto it = _kerning.find(key);
    if (it != _kerning.end()) return it->second;
    int amount = _font->getHorizontalKerning(first, second);
    _kerning.emplace(key, amount);
    return amount;
}

NS_CC_END
