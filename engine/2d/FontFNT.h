// Bitmap fonts in the AngelCode BMFont format: the text form, and the binary form ("BMF" version 3).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "2d/Font.h"
#include "math/CCGeometry.h"

NS_CC_BEGIN

struct BMFontDef {
    uint32_t charID = 0;
    Rect rect;  // in the page, pixels from the top-left
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
    int page = 0;
};

// What one .fnt file says. Page files are full paths, relative ones taken from the .fnt's folder.
class BMFontConfiguration : public Ref {
public:
    // Parses a file (by full path); null and a log line when it is no bitmap font. Not cached.
    static BMFontConfiguration* create(const std::string& fntFullPath);
    // Parses text or binary data; page files are resolved against fntFullPath's folder.
    bool initWithData(const unsigned char* data, size_t size, const std::string& fntFullPath);

    std::string face;
    int fontSize = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    int pagesDeclared = 0;
    int charsDeclared = -1;     // -1: no "chars" line
    int kerningsDeclared = -1;  // -1: no "kernings" line
    std::map<int, std::string> pageFiles;
    std::unordered_map<uint32_t, BMFontDef> fontDefDictionary;
    std::unordered_map<uint64_t, int> kerningDictionary;

    int getKerning(uint32_t first, uint32_t second) const;
    static uint64_t kerningKey(uint32_t first, uint32_t second) {
        return (static_cast<uint64_t>(first) << 32) | second;
    }

private:
    bool parseText(const std::string& text, const std::string& folder);
    bool parseBinary(const unsigned char* data, size_t size, const std::string& folder);
};

class FontFNT : public Font {
public:
    // Resolves the file through the search paths; parsed files are cached by full path. Null and a
    // log line with the name when the file is missing or no bitmap font.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Forgets the parsed files, so that fonts are read again (from another language's folder).
    static void purgeCachedData();

    FontAtlas* createFontAtlas() override;
    int getHorizontalKerning(char32_t first, char32_t second) const override;

    const BMFontConfiguration* getConfiguration() const { return _configuration; }
    const std::string& getFullPath() const { return _fullPath; }

    ~FontFNT() override;

private:
    FontFNT(BMFontConfiguration* configuration, const std::string& fullPath, const Vec2& imageOffset);

    BMFontConfiguration* _configuration;
    std::string _fullPath;
    Vec2 _imageOffset;
};

NS_CC_END
