/*
 * Opens TrueType fonts through SDL_ttf and renders their glyphs on demand into square pages of an
 * atlas. addMissingLetters walks a text, has renderLetter draw each letter the atlas lacks and
 * records the failures. renderLetter fills a page in rows, left to right and top to bottom, and
 * opens a new page when a glyph no longer fits. The pen position belongs to the font, not to the
 * atlas, so one FontTTF can fill only one atlas at a time; createFontAtlas starts it afresh.
 */
#include "2d/FontTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "2d/FontAtlas.h"
#include "base/Console.h"
#include "desktop/FileUtils.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {

constexpr int kPadding = 1;  // keeps linear sampling from bleeding between glyphs
constexpr const char* kSystemFontName = "fonts/DejaVuSans.ttf";
constexpr const char* kSystemFontFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Asks first because SDL_ttf counts its TTF_Init calls, and each extra one would need its own
// TTF_Quit.
bool ensureTTF() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("FontTTF: SDL_ttf does not start [%s]", TTF_GetError());
        return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

}  // namespace

FontTTF* FontTTF::create(const std::string& fontPath, float fontSize, int outline) {
    if (fontPath.empty() || !ensureTTF()) return nullptr;
    // Rounds to the nearest whole size and never goes below 1: 23.6 opens at 24, and 0.3 at 1.
    int size = std::max(1, static_cast<int>(std::lround(fontSize)));
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) {
        log("FontTTF: cannot open font [%s] (%s)", fontPath.c_str(), TTF_GetError());
        return nullptr;
    }
    // SDL_ttf would draw an outline alone, hollow; labels draw the plain glyphs instead.
    (void)outline;
    auto* f = new FontTTF();
    f->_font = font;
    f->_fontPath = fontPath;
    f->_lineHeight = TTF_FontLineSkip(font);
    // Large sizes get larger pages so a page holds a useful number of glyphs.
    int cell = TTF_FontHeight(font) + 2 * kPadding;
    // Doubles the side from 512 until eight glyph cells fit along it or it reaches 2048. A font
    // 100 pixels high has cells of 102, needs 816 and gets 1024.
    while (f->_pageSize < 2048 && f->_pageSize < cell * 8)
        f->_pageSize *= 2;
    f->autorelease();
    return f;
}

std::string FontTTF::getSystemFontPath() {
    std::string staged = FileUtils::getInstance()->fullPathForFilename(kSystemFontName);
    if (!staged.empty()) return staged;
    if (char* base = SDL_GetBasePath()) {
        std::string beside = std::string(base) + "Resources/" + kSystemFontName;
        // SDL hands over ownership of the base path, which has been copied into the string by now.
        SDL_free(base);
        if (fileExists(beside)) return beside;
    }
    return fileExists(kSystemFontFallback) ? kSystemFontFallback : std::string();
}

FontTTF::~FontTTF() {
    // TTF_CloseFont must not run once SDL_ttf has shut down, so a font that outlives the library
    // skips it.
    if (_font && TTF_WasInit()) TTF_CloseFont(_font);
}

FontAtlas* FontTTF::createFontAtlas() {
    auto* atlas = new FontAtlas(this);
    atlas->setLineHeight(static_cast<float>(_lineHeight));
    // With no current page, the first visible glyph opens one in the new atlas instead of using a
    // page number of an earlier atlas.
    _page = -1;
    return atlas;
}

int FontTTF::getHorizontalKerning(char32_t first, char32_t second) const {
    if (!_font || !TTF_WasInit()) return 0;
    return TTF_GetFontKerningSizeGlyphs32(_font, first, second);
}

void FontTTF::addMissingLetters(FontAtlas& atlas, const std::u32string& text) {
    for (char32_t c : text) {
        // A newline only ends a line in the layout and needs no glyph.
        if (c == U'\n' || atlas.hasLetter(c)) continue;
        if (!renderLetter(atlas, c)) {
            FontLetterDefinition none;  // remembered, so it is not tried again
            atlas.addLetterDefinition(c, none);
        }
    }
}

// Each failing path returns before the atlas is touched, which lets addMissingLetters store its
// empty definition instead.
bool FontTTF::renderLetter(FontAtlas& atlas, char32_t letter) {
    if (!_font || !TTF_WasInit()) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(_font, letter) ||
        TTF_GlyphMetrics32(_font, letter, &minx, &maxx, &miny, &maxy, &advance) != 0)
        return false;

    FontLetterDefinition def;
    def.xAdvance = advance;
    def.validDefinition = true;
    if (maxx <= minx || maxy <= miny) {  // white space: it only advances
        // White space may come before any page exists; -1 is then raised to 0.
        def.textureID = std::max(0, _page);
        atlas.addLetterDefinition(letter, def);
        return true;
    }

    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(_font, letter, SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    // RGBA32 fixes the order of the bytes in memory on any host, so alpha can be read at offset 3
    // below.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
    const int w = surface->w, h = surface->h;
    // A glyph too big for an empty page would never fit, so it is refused here. A 512 page takes
    // glyphs up to 510 pixels a side.
    if (w + 2 * kPadding > _pageSize || h + 2 * kPadding > _pageSize) {
        SDL_FreeSurface(surface);
        return false;
    }

    // Next spot: on this row, else a new row, else a new page.
    if (_page >= 0 && _penX + w + kPadding > _pageSize) {
        _penX = kPadding;
        _penY += _rowHeight + kPadding;
        _rowHeight = 0;
    }
    if (_page < 0 || _penY + h + kPadding > _pageSize) {
        std::vector<unsigned char> blank(static_cast<size_t>(_pageSize) * _pageSize * 4, 0);
        // Empty pixels are white with zero alpha, so linear sampling at a glyph's edge fades the
        // alpha without darkening the colour.
        for (size_t i = 0; i < blank.size(); i += 4)
            blank[i] = blank[i + 1] = blank[i + 2] = 255;
        auto* texture = new Texture2D();
        texture->initWithData(blank.data(), _pageSize, _pageSize);
        // The count before adding is the index of the new page: with two pages present it is 2.
        _page = atlas.getTextureCount();
        atlas.setTexture(_page, texture);
        texture->release();
        _penX = _penY = kPadding;
        _rowHeight = 0;
    }

    // Rows of white with the glyph's coverage as alpha.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        // Surface rows may be padded, so the source steps by pitch while the destination is packed
        // tightly.
        const unsigned char* src = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
        unsigned char* dst = &pixels[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x * 4 + 3];
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    atlas.getTexture(_page)->updateWithData(pixels.data(), _penX, _penY, w, h);

    def.U = static_cast<float>(_penX);
    def.V = static_cast<float>(_penY);
    def.width = static_cast<float>(w);
    def.height = static_cast<float>(h);
    // The rendered box starts at the glyph's left bearing when it reaches left of the pen, and at
    // the font's ascent line.
    def.offsetX = static_cast<float>(std::min(0, minx));
    def.offsetY = 0;
    def.textureID = _page;
    atlas.addLetterDefinition(letter, def);

    _penX += w + kPadding;
    // The tallest glyph so far decides how far down the next row starts.
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

NS_CC_END
