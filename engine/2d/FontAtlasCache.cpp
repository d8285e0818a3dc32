/*
 * Shares font atlases between callers, so that a font with the same settings is loaded once. Each
 * request resolves the file's full path, forms a key from it and the settings, and returns the
 * stored atlas or creates and stores one. The map owns one reference to each atlas until
 * releaseFontAtlas or purgeCachedData gives it up; returned pointers carry no reference of their
 * own.
 */
#include "2d/FontAtlasCache.h"

#include <cmath>
#include <unordered_map>

#include "2d/FontAtlas.h"
#include "2d/FontFNT.h"
#include "2d/FontTTF.h"
#include "2d/Label.h"
#include "base/Console.h"
#include "desktop/FileUtils.h"

NS_CC_BEGIN

namespace {

// Never destroyed: labels released by static destructors at exit may still reach it.
std::unordered_map<std::string, FontAtlas*>& atlases() {
    static auto* map = new std::unordered_map<std::string, FontAtlas*>();
    return *map;
}

// The key must be new: overwriting an entry would lose the old atlas without releasing it, so
// callers search first.
FontAtlas* remember(const std::string& key, FontAtlas* atlas) {
    atlases()[key] = atlas;  // the atlas's own reference becomes the cache's
    return atlas;
}

}  // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig* config) {
    if (!config) return nullptr;
    std::string full = config->fontFilePath.empty()
                           ? std::string()
                           : FileUtils::getInstance()->fullPathForFilename(config->fontFilePath);
    if (full.empty()) {
        log("FontAtlasCache: cannot find TrueType font [%s]", config->fontFilePath.c_str());
        return nullptr;
    }
    int size = static_cast<int>(std::lround(config->fontSize));
    std::string key = "ttf:" + full + ":" + std::to_string(size) + ":" + std::to_string(config->outlineSize);
    auto it = atlases().find(key);
    if (it != atlases().end()) return it->second;
    FontTTF* font = FontTTF::create(full, config->fontSize, config->outlineSize);
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    // A failed atlas is not stored, so the next request tries again.
    return atlas ? remember(key, atlas) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    std::string full =
        fontFileName.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(fontFileName);
    if (full.empty()) {
        log("FontAtlasCache: cannot find bitmap font [%s]", fontFileName.c_str());
        return nullptr;
    }
    // The offset is part of the key because it is handed to the font, so one file with two offsets
    // needs two atlases.
    std::string key =
        "fnt:" + full + ":" + std::to_string(imageOffset.x) + "," + std::to_string(imageOffset.y);
    auto it = atlases().find(key);
    if (it != atlases().end()) return it->second;
    FontFNT* font = FontFNT::create(full, imageOffset);
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    return atlas ? remember(key, atlas) : nullptr;
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    for (auto it = atlases().begin(); it != atlases().end(); ++it) {
        if (it->second == atlas) {
            // Gives up only the cache's reference; an atlas retained elsewhere lives on, but the
            // next request builds a new one.
            atlas->release();
            atlases().erase(it);
            return true;
        }
    }
    return false;
}

std::vector<Texture2D*> FontAtlasCache::pageTextures() {
    std::vector<Texture2D*> pages;
    // Null slots are left out, and the pointers are not retained for the caller.
    for (const auto& [key, atlas] : atlases())
        for (int slot = 0; slot < atlas->getTextureCount(); ++slot)
            if (Texture2D* page = atlas->getTexture(slot)) pages.push_back(page);
    return pages;
}

void FontAtlasCache::purgeCachedData() {
    auto& map = atlases();
    for (auto& [key, atlas] : map)
        atlas->release();
    map.clear();
}

NS_CC_END
