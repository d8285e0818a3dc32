// Glyph atlases shared by labels, one per bitmap font file or TrueType file and size.
#pragma once

#include <string>
#include <vector>

#include "math/Vec2.h"

NS_CC_BEGIN

class FontAtlas;
class Texture2D;
struct TTFConfig;

class FontAtlasCache {
public:
    // The cached atlas (not retained for the caller: retain what you keep). Null and a log line with
    // the font's name when the font cannot be loaded. The font file is resolved through the search
    // paths at every call, so a purge followed by a call picks up another folder's file.
    static FontAtlas* getFontAtlasTTF(const TTFConfig* config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);

    // Drops the cache's hold on an atlas (labels that retain it keep it).
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Drops every atlas; labels keep the ones they hold until their font is set again.
    static void purgeCachedData();
    // The glyph pages of every cached atlas, in no set order.
    static std::vector<Texture2D*> pageTextures();
};

NS_CC_END
