/*
 * Reads BMFont descriptions, as text lines or binary blocks, into lookup tables and turns those
 * tables into a FontAtlas with page textures and letter definitions. FontFNT::create resolves the
 * path and takes the parsed configuration from a process-wide table keyed by full path, parsing
 * and storing it on first use; createFontAtlas later loads the pages and adds the letters. Both
 * parsers fill the same fields, so nothing after them depends on the form of the file.
 * Configurations are reference counted: the table holds one reference and each FontFNT another, so
 * purging the table leaves existing fonts usable.
 */
#include "2d/FontFNT.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "2d/FontAtlas.h"
#include "base/Console.h"
#include "base/Director.h"
#include "desktop/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {

// The function-local static is built at first use, so it is ready whenever the first font is asked
// for. The map holds raw pointers and owns one reference to each.
std::unordered_map<std::string, BMFontConfiguration*>& configurationCache() {
    static std::unordered_map<std::string, BMFontConfiguration*> cache;
    return cache;
}

// Keeps the trailing slash so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/", and "a.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string pagePath(const std::string& folder, const std::string& file) {
    if (!file.empty() && file[0] == '/') return file;
    return folder + file;
}

// The carriage return counts as white space because parseText cuts lines at '\n' only; with CRLF
// files it would otherwise stick to the last unquoted value.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One "tag key=value key="quoted value"" line. A quoted value ends at a quote followed by
// white space or the end of the line, so letter=""" and letter="\" read as one character.
struct FntLine {
    // The tag and fields are views into the line passed to the constructor, so an FntLine must not
    // outlive that text.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    explicit FntLine(std::string_view line) {
        size_t i = 0, n = line.size();
        while (i < n && isSpace(line[i]))
            ++i;
        size_t start = i;
        while (i < n && !isSpace(line[i]))
            ++i;
        tag = line.substr(start, i - start);
        while (i < n) {
            while (i < n && isSpace(line[i]))
                ++i;
            if (i >= n) break;
            size_t keyStart = i;
            while (i < n && !isSpace(line[i]) && line[i] != '=')
                ++i;
            std::string_view key = line.substr(keyStart, i - keyStart);
            std::string_view value;
            // A key without '=' is stored with an empty value, which integer() treats like a
            // missing key.
            if (i < n && line[i] == '=') {
                ++i;
                if (i < n && line[i] == '"') {
                    size_t valueStart = ++i;
                    size_t end = valueStart;
                    while (end < n && !(line[end] == '"' && (end + 1 == n || isSpace(line[end + 1]))))
                        ++end;
                    value = line.substr(valueStart, end - valueStart);
                    // A quoted value with no closing quote takes the rest of the line and ends the
                    // scan.
                    i = end < n ? end + 1 : n;
                } else {
                    size_t valueStart = i;
                    while (i < n && !isSpace(line[i]))
                        ++i;
                    value = line.substr(valueStart, i - valueStart);
                }
            }
            fields.emplace_back(key, value);
        }
    }

    const std::string_view* find(std::string_view key) const {
        // When a key is repeated on a line, the first one wins.
        for (auto& f : fields)
            if (f.first == key) return &f.second;
        return nullptr;
    }
    // The value is copied into a string because strtol needs a terminator, which a view lacks.
    // Trailing characters are ignored, so "12px" gives 12; a missing, empty or non-numeric value
    // gives the fallback.
    long integer(std::string_view key, long fallback = 0) const {
        const std::string_view* v = find(key);
        if (!v || v->empty()) return fallback;
        std::string s(*v);
        char* end = nullptr;
        long r = std::strtol(s.c_str(), &end, 10);
        return end == s.c_str() ? fallback : r;
    }
    std::string text(std::string_view key) const {
        const std::string_view* v = find(key);
        return v ? std::string(*v) : std::string();
    }
};

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast could turn it negative.
short clampShort(long v) {
    return static_cast<short>(std::clamp<long>(v, -32768, 32767));
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFullPath) {
    ssize_t size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(fntFullPath, "rb", &size);
    if (!bytes) {
        log("BMFontConfiguration: cannot read bitmap font [%s]", fntFullPath.c_str());
        return nullptr;
    }
    auto* config = new BMFontConfiguration();
    bool ok = config->initWithData(bytes, static_cast<size_t>(size), fntFullPath);
    // The parsers copy what they keep into strings and tables, so the buffer can go before the
    // result is looked at.
    std::free(bytes);
    if (!ok) {
        log("BMFontConfiguration: not a bitmap font [%s]", fntFullPath.c_str());
        delete config;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the configuration to keep it.
    config->autorelease();
    return config;
}

bool BMFontConfiguration::initWithData(const unsigned char* data, size_t size,
                                       const std::string& fntFullPath) {
    if (!data) return false;
    std::string folder = folderOf(fntFullPath);
    // The first three bytes choose the parser; the fourth is left to parseBinary, which checks it
    // as the version. Anything else is tried as text, which fails unless the required lines turn
    // up.
    if (size >= 4 && std::memcmp(data, "BMF", 3) == 0) return parseBinary(data, size, folder);
    return parseText(std::string(reinterpret_cast<const char*>(data), size), folder);
}

// Takes one line at a time and dispatches on its first word; unknown tags are skipped. The order
// of the lines does not matter, as each writes only its own fields. Success needs a common line
// and at least one usable page line, while the characters may be missing altogether.
bool BMFontConfiguration::parseText(const std::string& text, const std::string& folder) {
    bool sawCommon = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // A last line without a newline ends at the end of the text; pos then lands past the size
        // and stops the loop.
        if (eol == std::string::npos) eol = text.size();
        FntLine line(std::string_view(text).substr(pos, eol - pos));
        pos = eol + 1;

        if (line.tag == "char") {
            long id = line.integer("id", -1);
            // A missing id reads as -1, so such a line is dropped like one with a negative id.
            if (id < 0) continue;
            BMFontDef def;
            def.charID = static_cast<uint32_t>(id);
            def.rect = Rect(static_cast<float>(line.integer("x")), static_cast<float>(line.integer("y")),
                            static_cast<float>(std::max(0L, line.integer("width"))),
                            static_cast<float>(std::max(0L, line.integer("height"))));
            def.xOffset = clampShort(line.integer("xoffset"));
            def.yOffset = clampShort(line.integer("yoffset"));
            def.xAdvance = clampShort(line.integer("xadvance"));
            def.page = static_cast<int>(line.integer("page"));
            // A repeated id replaces the earlier glyph.
            fontDefDictionary[def.charID] = def;
        } else if (line.tag == "kerning") {
            long first = line.integer("first", -1), second = line.integer("second", -1);
            if (first < 0 || second < 0) continue;
            kerningDictionary[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
                static_cast<int>(line.integer("amount"));
        } else if (line.tag == "info") {
            face = line.text("face");
            fontSize = static_cast<int>(line.integer("size"));
        } else if (line.tag == "common") {
            sawCommon = true;
            lineHeight = static_cast<int>(line.integer("lineHeight"));
            base = static_cast<int>(line.integer("base"));
            scaleW = static_cast<int>(line.integer("scaleW"));
            scaleH = static_cast<int>(line.integer("scaleH"));
            pagesDeclared = static_cast<int>(line.integer("pages"));
        } else if (line.tag == "page") {
            long id = line.integer("id", -1);
            std::string file = line.text("file");
            if (id >= 0 && !file.empty()) pageFiles[static_cast<int>(id)] = pagePath(folder, file);
        } else if (line.tag == "chars") {
            charsDeclared = static_cast<int>(line.integer("count"));
        } else if (line.tag == "kernings") {
            kerningsDeclared = static_cast<int>(line.integer("count"));
        }
    }
    return sawCommon && !pageFiles.empty();
}

// After the four header bytes the data is a run of blocks: a type byte, a four-byte length, then
// the payload. Unknown types, and info or common blocks that are too short, are stepped over by
// their length. A block that claims more bytes than remain fails the whole parse; fewer than five
// leftover bytes are ignored.
bool BMFontConfiguration::parseBinary(const unsigned char* data, size_t size, const std::string& folder) {
    if (size < 4 || data[3] != 3) return false;
    // Numbers are put together from single bytes, low byte first, so neither alignment nor the
    // host's byte order matters: 0x2C 0x01 gives 300.
    auto u16 = [](const unsigned char* p) { return static_cast<int>(p[0] | (p[1] << 8)); };
    // The cast to short brings back the sign: 0xFF 0xFF gives -1, as offsets and kerning need.
    auto i16 = [](const unsigned char* p) { return static_cast<short>(p[0] | (p[1] << 8)); };
    auto u32 = [](const unsigned char* p) {
        // The top byte is widened to unsigned before the shift, since shifting a value of 0x80 or
        // more by 24 would overflow an int.
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    };
    bool sawCommon = false;
    size_t pos = 4;
    while (pos + 5 <= size) {
        int type = data[pos];
        size_t blockSize = u32(data + pos + 1);
        pos += 5;
        // Compares with the bytes left rather than adding blockSize to pos, a sum that could wrap
        // where size_t has 32 bits. The loop condition keeps size - pos from going below zero.
        if (blockSize > size - pos) return false;
        const unsigned char* b = data + pos;
        if (type == 1 && blockSize >= 14) {
            // Only the magnitude is kept, so -32 is stored as 32; parseText keeps the sign as
            // written.
            fontSize = std::abs(i16(b));
            // strnlen stops at the end of the block, so a name without a terminator cannot run
            // into the next one.
            face.assign(reinterpret_cast<const char*>(b + 14),
                        strnlen(reinterpret_cast<const char*>(b + 14), blockSize - 14));
        } else if (type == 2 && blockSize >= 10) {
            sawCommon = true;
            lineHeight = u16(b);
            base = u16(b + 2);
            scaleW = u16(b + 4);
            scaleH = u16(b + 6);
            pagesDeclared = u16(b + 8);
        } else if (type == 3) {
            // The payload is a run of zero-terminated names whose position gives the page id. With
            // "a.png" and "b.png", page 0 starts at byte 0, page 1 at byte 6, and the loop ends at
            // 12. An empty name uses up an id without adding a page.
            size_t at = 0;
            int id = 0;
            while (at < blockSize) {
                size_t len = strnlen(reinterpret_cast<const char*>(b + at), blockSize - at);
                if (len > 0)
                    pageFiles[id] = pagePath(folder, std::string(reinterpret_cast<const char*>(b + at), len));
                ++id;
                at += len + 1;
            }
        } else if (type == 4) {
            // Each record takes 20 bytes, so a block of 60 holds three glyphs; a shorter tail is
            // left unread.
            charsDeclared = static_cast<int>(blockSize / 20);
            for (size_t at = 0; at + 20 <= blockSize; at += 20) {
                const unsigned char* c = b + at;
                BMFontDef def;
                def.charID = u32(c);
                def.rect = Rect(u16(c + 4), u16(c + 6), u16(c + 8), u16(c + 10));
                def.xOffset = i16(c + 12);
                def.yOffset = i16(c + 14);
                def.xAdvance = i16(c + 16);
                def.page = c[18];
                fontDefDictionary[def.charID] = def;
            }
        } else if (type == 5) {
            // Each record takes 10 bytes: two four-byte character ids and a signed two-byte
            // amount.
            kerningsDeclared = static_cast<int>(blockSize / 10);
            for (size_t at = 0; at + 10 <= blockSize; at += 10)
                kerningDictionary[kerningKey(u32(b + at), u32(b + at + 4))] = i16(b + at + 8);
        }
        pos += blockSize;
    }
    return sawCommon && !pageFiles.empty();
}

// The pair is ordered, as the first character fills the upper half of the key, so "AV" and "VA"
// are separate entries. A pair without an entry needs no adjustment and gives 0.
int BMFontConfiguration::getKerning(uint32_t first, uint32_t second) const {
    auto it = kerningDictionary.find(kerningKey(first, second));
    return it == kerningDictionary.end() ? 0 : it->second;
}

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    std::string full =
        fntFilePath.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(fntFilePath);
    if (full.empty()) {
        log("FontFNT: cannot find bitmap font [%s]", fntFilePath.c_str());
        return nullptr;
    }
    auto& cache = configurationCache();
    BMFontConfiguration* config = nullptr;
    auto it = cache.find(full);
    if (it != cache.end()) {
        config = it->second;
    } else {
        config = BMFontConfiguration::create(full);
        if (!config) return nullptr;
        // This is the table's own reference; without it the autoreleased configuration would die
        // with the pool while its pointer stayed in the map. A failed parse is not stored, so the
        // next call reads the file again.
        config->retain();
        cache.emplace(full, config);
    }
    auto* font = new FontFNT(config, full, imageOffset);
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() {
    auto& cache = configurationCache();
    // The map holds plain pointers, so each reference has to be given up by hand before clear().
    for (auto& [path, config] : cache)
        config->release();
    cache.clear();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const std::string& fullPath, const Vec2& imageOffset)
    : _configuration(configuration), _fullPath(fullPath), _imageOffset(imageOffset) {
    _configuration->retain();
}

FontFNT::~FontFNT() {
    _configuration->release();
}

// The atlas is returned without autorelease, so the caller receives the reference made by new. A
// single page that fails to load fails the whole atlas.
FontAtlas* FontFNT::createFontAtlas() {
    auto* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    auto* atlas = new FontAtlas(this);
    atlas->setLineHeight(static_cast<float>(_configuration->lineHeight));
    for (auto& [id, file] : _configuration->pageFiles) {
        Texture2D* texture = cache->addImage(file);
        if (!texture) {
            log("FontFNT: cannot load the page [%s] of [%s]", file.c_str(), _fullPath.c_str());
            delete atlas;
            return nullptr;
        }
        atlas->setTexture(id, texture);
    }
    // Runs after every page has been set, because validity is decided by looking up the letter's
    // page in the atlas. A letter naming a page the font does not list is still added, but marked
    // invalid.
    for (auto& [ch, def] : _configuration->fontDefDictionary) {
        FontLetterDefinition letter;
        // The offset moves the source rectangle inside the page, not the glyph on screen: x 10
        // with an offset of 100 is read from 110.
        letter.U = def.rect.origin.x + _imageOffset.x;
        letter.V = def.rect.origin.y + _imageOffset.y;
        letter.width = def.rect.size.width;
        letter.height = def.rect.size.height;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.xAdvance = def.xAdvance;
        letter.textureID = def.page;
        letter.validDefinition = atlas->getTexture(def.page) != nullptr;
        atlas->addLetterDefinition(static_cast<char32_t>(ch), letter);
    }
    return atlas;
}

int FontFNT::getHorizontalKerning(char32_t first, char32_t second) const {
    return _configuration->getKerning(static_cast<uint32_t>(first), static_cast<uint32_t>(second));
}

NS_CC_END
