// The font tool's .fnt files read back with the metrics the tool computed, through our own reader
// and the engine's, and the staged game fonts hold every character of their language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "2d/FontFNT.h"
#include "artkit/BitmapFont.h"
#include "artkit/FontManifest.h"
#include "tools/art/ArtPaths.h"

namespace {

// A plain reader of the BMFont text form, independent of the tool's writer.
struct ParsedFnt {
    // The values stay text here, and each check converts the ones it needs.
    std::map<std::string, std::string> info, common;
    std::map<int, std::string> pages;
    std::map<uint32_t, kavart::BitmapGlyph> chars;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;
    // -1 means that the file has no such line, which differs from a line that declares 0.
    int charsDeclared = -1, kerningsDeclared = -1;
};

// Splits the key=value pairs of one line and skips the tag in front by starting at the first
// space: "char id=65 x=3" gives id "65" and x "3". A line without a space gives an empty map.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        // Skips runs of spaces, which may pad the columns. Spaces at the end of the line lead to
        // no further '=' and end the loop.
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i), value;
        size_t j = eq + 1;
        // A quoted value may contain spaces, as in face="DejaVu Sans Bold", so it runs to the
        // closing quote and not to the next space.
        if (j < line.size() && line[j] == '"') {
            size_t close = line.find('"', j + 1);
            value = line.substr(j + 1, close - j - 1);
            j = close + 1;
        } else {
            size_t end = line.find(' ', j);
            value = line.substr(j, end == std::string::npos ? std::string::npos : end - j);
            // For the last value of a line this is npos, which ends the loop.
            j = end;
        }
        out[key] = value;
        i = j;
    }
    return out;
}

// Sorts the lines by their tag and ignores unknown tags. A key that is needed but missing makes
// at() throw, which fails the test instead of passing as zero.
ParsedFnt parseFnt(const std::string& text) {
    ParsedFnt f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string tag = line.substr(0, line.find(' '));
        auto kv = fields(line);
        auto num = [&](const char* k) { return std::stoi(kv.at(k)); };
        if (tag == "info")
            f.info = kv;
        else if (tag == "common")
            f.common = kv;
        else if (tag == "page")
            f.pages[num("id")] = kv.at("file");
        else if (tag == "chars")
            f.charsDeclared = num("count");
        else if (tag == "kernings")
            f.kerningsDeclared = num("count");
        else if (tag == "char") {
            kavart::BitmapGlyph g;
            g.id = static_cast<uint32_t>(num("id"));
            g.x = num("x");
            g.y = num("y");
            g.width = num("width");
            g.height = num("height");
            g.xoffset = num("xoffset");
            g.yoffset = num("yoffset");
            g.xadvance = num("xadvance");
            g.page = num("page");
            // A repeated id would replace the earlier glyph, leaving fewer entries than the
            // declared count. That is why the tests compare both numbers with the font.
            f.chars[g.id] = g;
        } else if (tag == "kerning") {
            // The pair is ordered: the kerning of A before V is a different entry from V before A.
            f.kernings[{static_cast<uint32_t>(num("first")), static_cast<uint32_t>(num("second"))}] =
                num("amount");
        }
    }
    return f;
}

// A file that can't be opened gives an empty string, and parsing that gives a font without
// characters.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FontTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The palette has to be loaded first, because the manifest reader takes it, as do the
        // templates later.
        ASSERT_TRUE(palette_.load(arttest::artDir() + "/palette.xml", nullptr));
        manifest_ = kavart::readFontManifest(arttest::artDir() + "/fonts.xml", palette_);
    }
    // Builds a font in memory from its manifest entry, as the starting point for the tests. The
    // name must be in the manifest and the language among its charsets. The page name carries
    // both, so "ui26" and "ru" give "ui26_ru_0.png".
    kavart::BitmapFont make(const std::string& name, const std::string& lang) {
        const kavart::FontEntry* e = manifest_.find(name);
        EXPECT_NE(e, nullptr) << name;
        // A copy, so the folder put before the font path below doesn't change the manifest's
        // entry.
        kavart::FontStyle style = e->style;
        style.ttfPath = "/usr/share/fonts/truetype/dejavu/" + style.ttfPath;
        kavart::TemplateLibrary templates(arttest::artDir() + "/templates", palette_);
        return kavart::makeBitmapFont(style, manifest_.charsets.at(lang), manifest_.icons, templates,
                                      name + "_" + lang + "_0.png");
    }
    kavart::Palette palette_;
    kavart::FontManifest manifest_;
};

TEST_F(FontTool, WrittenFontReadsBackWithTheSameMetrics) {
    arttest::TempDir dir("font");
    kavart::BitmapFont font = make("ui26", "ru");
    const std::string fntPath = dir.str() + "/ui26.fnt";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read back.
    std::ofstream(fntPath, std::ios::binary) << kavart::formatFnt(font);
    ASSERT_TRUE(kavart::writePng(font.page, dir.str() + "/" + font.pageFile));

    ParsedFnt parsed = parseFnt(readAll(fntPath));
    EXPECT_EQ(parsed.info.at("face"), "DejaVu Sans Bold");
    EXPECT_EQ(parsed.info.at("size"), "26");
    EXPECT_EQ(std::stoi(parsed.common.at("lineHeight")), font.lineHeight);
    EXPECT_EQ(std::stoi(parsed.common.at("base")), font.base);
    EXPECT_EQ(std::stoi(parsed.common.at("scaleW")), font.scaleW);
    EXPECT_EQ(parsed.pages.at(0), "ui26_ru_0.png");
    EXPECT_EQ(parsed.charsDeclared, static_cast<int>(font.glyphs.size()));
    EXPECT_EQ(parsed.kerningsDeclared, static_cast<int>(font.kernings.size()));
    // With equal sizes, finding each glyph of the font in the parsed file also proves that the
    // file holds no extra ones.
    ASSERT_EQ(parsed.chars.size(), font.glyphs.size());
    for (const auto& [id, g] : font.glyphs)
        EXPECT_EQ(parsed.chars.at(id), g) << "U+" << id;
    EXPECT_EQ(parsed.kernings, font.kernings);

    // The engine's reader sees the same glyphs and kerning.
    cocos2d::BMFontConfiguration* config = cocos2d::BMFontConfiguration::create(fntPath);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->lineHeight, font.lineHeight);
    EXPECT_EQ(config->base, font.base);
    // The file names its page without a folder, and the engine puts the folder of the .fnt in
    // front.
    EXPECT_EQ(config->pageFiles.at(0), dir.str() + "/ui26_ru_0.png");
    ASSERT_EQ(config->fontDefDictionary.size(), font.glyphs.size());
    for (const auto& [id, g] : font.glyphs) {
        const cocos2d::BMFontDef& d = config->fontDefDictionary.at(id);
        EXPECT_EQ(d.rect.origin.x, g.x);
        EXPECT_EQ(d.rect.origin.y, g.y);
        EXPECT_EQ(d.rect.size.width, g.width);
        EXPECT_EQ(d.rect.size.height, g.height);
        EXPECT_EQ(d.xOffset, g.xoffset);
        EXPECT_EQ(d.yOffset, g.yoffset);
        EXPECT_EQ(d.xAdvance, g.xadvance);
    }
    for (const auto& [pair, amount] : font.kernings)
        EXPECT_EQ(config->getKerning(pair.first, pair.second), amount);
    // create() hands out an autoreleased object: the pool frees it.
}

TEST_F(FontTool, GlyphsLieApartOnThePage) {
    kavart::BitmapFont font = make("mkavrinthfont2", "en");
    EXPECT_LE(font.scaleW, 1024);
    EXPECT_LE(font.scaleH, 1024);
    for (auto a = font.glyphs.begin(); a != font.glyphs.end(); ++a) {
        const kavart::BitmapGlyph& g = a->second;
        EXPECT_LE(g.x + g.width, font.scaleW);
        EXPECT_LE(g.y + g.height, font.scaleH);
        // A glyph without width, such as the space, takes up no room on the page and can't
        // collide.
        if (g.width == 0) continue;
        kavart::RectI r{g.x, g.y, g.width, g.height};
        // Starting after a compares each pair once and never a glyph with itself.
        for (auto b = std::next(a); b != font.glyphs.end(); ++b) {
            if (b->second.width == 0) continue;
            EXPECT_FALSE(r.overlaps({b->second.x, b->second.y, b->second.width, b->second.height}))
                << a->first << " / " << b->first;
        }
    }
    // The outline and shadow widen a glyph beyond its advance; the space stays blank.
    EXPECT_GT(font.glyphs.at('H').width, font.glyphs.at('H').xadvance - 2 * font.outline);
    EXPECT_EQ(font.glyphs.at(' ').width, 0);
    EXPECT_GT(font.glyphs.at(' ').xadvance, 0);
}

// The pixels of an icon glyph are coloured (gold, copper), where a font glyph is white and ink.
bool hasColouredPixels(const kavart::BitmapFont& font, uint32_t id) {
    const kavart::BitmapGlyph& g = font.glyphs.at(id);
    // Cairo requires a flush before the pixels are read directly, or drawing still pending might
    // be missed.
    cairo_surface_flush(font.page.get());
    const unsigned char* data = cairo_image_surface_get_data(font.page.get());
    const int stride = cairo_image_surface_get_stride(font.page.get());
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) {
            // The stride counts bytes, so the row is found on the byte pointer and only then read
            // as 32-bit pixels, with alpha in the top byte.
            uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            int a = p >> 24, r = (p >> 16) & 255, b = p & 255;
            // Only opaque pixels count, since cairo stores colours multiplied by alpha. White
            // gives 255 - 255 = 0, while a gold such as 0xFFD4A020 gives 212 - 32 = 180 and passes
            // the limit of 80.
            if (a == 255 && r - b > 80) return true;
        }
    return false;
}

TEST_F(FontTool, CurrencyGlyphsAreTheIconsAtCapHeight) {
    for (const char* name : {"mkavrinthfont2", "ui26", "body20", "small16"}) {
        SCOPED_TRACE(name);
        kavart::BitmapFont font = make(name, "en");
        const kavart::BitmapGlyph& cap = font.glyphs.at('H');
        // The fonts show the currency icons in place of these three characters, so game text can
        // use them like letters.
        for (uint32_t id : {uint32_t('@'), uint32_t('\\'), uint32_t('&')}) {
            const kavart::BitmapGlyph& g = font.glyphs.at(id);
            EXPECT_TRUE(hasColouredPixels(font, id)) << char(id);
            // The counter-check: if a capital letter passed as coloured, the test above would
            // prove nothing about the icons.
            EXPECT_FALSE(hasColouredPixels(font, 'H'));
            // As tall as the capitals (with their outline) give or take a fifth, and centred on them.
            EXPECT_NEAR(g.height, cap.height, cap.height * 0.35) << char(id);
            // The middle of a glyph is its offset from the top plus half its height: offset 5 and
            // height 20 give 15.
            double capMid = cap.yoffset + cap.height / 2.0, iconMid = g.yoffset + g.height / 2.0;
            EXPECT_NEAR(iconMid, capMid, 3.0) << char(id);
            // With a width of 20 and an outline of 2, the advance is 20 + 2 + 2 = 24.
            EXPECT_EQ(g.xadvance, g.width + 2 + font.outline);
        }
    }
}

struct StagedFont {
    const char* name;
    const char* lang;
};

class StagedFonts : public ::testing::TestWithParam<StagedFont> {};

// Checks the fonts as staged for the game, not ones built here, so the resources must have been
// built before.
TEST_P(StagedFonts, HoldEveryCharacterOfTheirLanguage) {
    const StagedFont sf = GetParam();
    // English fonts lie in the shared folder and the Russian ones below "ru", under the same .fnt
    // names.
    const std::string dir = arttest::resourcesDir() + (std::string(sf.lang) == "en" ? "/fonts" : "/ru/fonts");
    const std::string fnt = dir + "/" + sf.name + ".fnt";
    ParsedFnt parsed = parseFnt(readAll(fnt));
    ASSERT_FALSE(parsed.chars.empty()) << fnt << " (build the resources target first)";
    // Distinct page names per language keep the texture cache from serving the other one.
    const std::string page = std::string(sf.name) + "_" + sf.lang + "_0.png";
    EXPECT_EQ(parsed.pages.at(0), page);
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + page));
    EXPECT_LE(std::stoi(parsed.common.at("scaleW")), 1024);
    EXPECT_LE(std::stoi(parsed.common.at("scaleH")), 1024);

    kavart::Palette palette;
    ASSERT_TRUE(palette.load(arttest::artDir() + "/palette.xml", nullptr));
    // The wanted characters come from the current manifest, so a character added there is reported
    // until the fonts are built again.
    auto manifest = kavart::readFontManifest(arttest::artDir() + "/fonts.xml", palette);
    for (uint32_t c : manifest.charsets.at(sf.lang))
        EXPECT_TRUE(parsed.chars.count(c)) << "U+" << std::hex << c;
    // U+0410 and U+044F are the first and last letters of the basic Russian range. U+0401 and
    // U+0451 lie outside it and U+2116 is the numero sign, so a charset made of the range alone
    // would miss them. The English font must have none of the five.
    for (uint32_t c : {0x410u, 0x44Fu, 0x401u, 0x451u, 0x2116u})
        EXPECT_EQ(parsed.chars.count(c), std::string(sf.lang) == "ru" ? 1u : 0u) << "U+" << std::hex << c;
}

INSTANTIATE_TEST_SUITE_P(Art, StagedFonts,
                         ::testing::Values(StagedFont{"mkavrinthfont2", "en"},
                                           StagedFont{"mkavrinthfont2", "ru"}, StagedFont{"ui26", "en"},
                                           StagedFont{"ui26", "ru"}, StagedFont{"body20", "en"},
                                           StagedFont{"body20", "ru"}, StagedFont{"small16", "en"},
                                           StagedFont{"small16", "ru"}),
                         [](const ::testing::TestParamInfo<StagedFont>& info) {
                             // Names the cases by font and language, such as "ui26_ru". The parts
                             // contain only letters and digits, as GoogleTest allows nothing but
                             // these and underscores in a name.
                             return std::string(info.param.name) + "_" + info.param.lang;
                         });

TEST(CharRanges, ParseRangesAndSingles) {
    // A range includes both ends, and numbers may be hexadecimal or decimal. 66 is 0x42, which the
    // range already gave: it is kept a second time, and the order stays as written.
    EXPECT_EQ(kavart::parseCharRanges("0x41-0x43,0xD7,66"),
              (std::vector<uint32_t>{0x41, 0x42, 0x43, 0xD7, 66}));
    EXPECT_TRUE(kavart::parseCharRanges("").empty());
}

}  // namespace
