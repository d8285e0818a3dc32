// The bitmap-font loader against real .fnt files and the facts an independent parser took from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "2d/FontFNT.h"
#include "engine/support/Corpus.h"
#include "engine/support/MiniJson.h"

using namespace cocos2d;

namespace {

// Parsed on first use and then kept. When the file is missing the value is null, and lookups in it
// yield empty strings, zeros and empty containers instead of failing.
const kavtest::Json& expected() {
    static kavtest::Json v = kavtest::Json::parseFile(std::string(KAV_CORPUS_DIR) + "/expected.json");
    return v;
}

std::vector<std::string> fontFiles() {
    std::vector<std::string> names;
    // The keys are paths relative to the corpus folder, in map order. Without a corpus the object
    // is empty and so is the list, which matters because the list is built before any test can
    // skip itself.
    for (auto& [name, facts] : expected()["files"].object)
        if (facts["kind"].string == "bmfont-text") names.push_back(name);
    return names;
}

std::string baseName(const std::string& path) {
    // For "fonts/din.fnt" this gives "din.fnt". Without a slash find_last_of returns npos, and
    // npos + 1 wraps to 0, so the whole string is kept.
    return path.substr(path.find_last_of('/') + 1);
}

// The parameter is one path from `fontFiles`, used both to open the font and to look up its facts.
class FontCorpus : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FontCorpus);  // no corpus, no files

}  // namespace

TEST(FontCorpusList, HasEveryFontOfTheCorpus) {
    KAV_SKIP_WITHOUT_CORPUS();
    // A fixed count guards the list itself: were it to come out empty, the parameterized suite
    // would have no tests and nothing would fail.
    EXPECT_EQ(fontFiles().size(), 4u);
}

TEST_P(FontCorpus, MatchesTheExpectedFacts) {
    const std::string full = std::string(KAV_CORPUS_DIR) + "/" + GetParam();
    const auto& facts = expected()["files"][GetParam()];
    // Numbers in the facts are doubles while the font holds mostly integers. The comparisons below
    // can still be exact, since a double holds every 32-bit integer without rounding.
    BMFontConfiguration* config = BMFontConfiguration::create(full);
    ASSERT_NE(config, nullptr);

    EXPECT_EQ(config->face, facts["face"].string);
    EXPECT_EQ(config->fontSize, facts["size"].number);
    EXPECT_EQ(config->lineHeight, facts["line_height"].number);
    EXPECT_EQ(config->base, facts["base"].number);
    EXPECT_EQ(config->scaleW, facts["scale"][0].number);
    EXPECT_EQ(config->scaleH, facts["scale"][1].number);
    EXPECT_EQ(config->pagesDeclared, facts["pages_declared"].number);

    // Must be an ASSERT: the loop indexes `page_files` by position, and an index past its end
    // throws.
    ASSERT_EQ(config->pageFiles.size(), facts["page_count"].number);
    size_t page = 0;
    // Keeps the slash, so "/c/fonts/a.fnt" gives "/c/fonts/" and the page name can be appended
    // directly.
    const std::string folder = full.substr(0, full.find_last_of('/') + 1);
    for (auto& [id, file] : config->pageFiles) {
        // The ids have to run 0, 1, 2 without a gap.
        EXPECT_EQ(id, static_cast<int>(page));
        EXPECT_EQ(file, folder + facts["page_files"][page].string) << "pages are relative to the .fnt folder";
        ++page;
    }

    // The count a file declares and the number of glyphs actually read are separate facts, so a
    // file whose header disagrees with its content can still be described.
    EXPECT_EQ(config->charsDeclared, facts["chars_count_declared"].number);
    EXPECT_EQ(config->fontDefDictionary.size(), facts["char_count"].number);
    // Null in the facts means that the file declares no kerning count, which the loader reports as
    // -1, distinct from a declared 0.
    int kernDeclared =
        facts["kernings_count_declared"].isNull() ? -1 : int(facts["kernings_count_declared"].number);
    EXPECT_EQ(config->kerningsDeclared, kernDeclared);
    EXPECT_EQ(config->kerningDictionary.size(), facts["kerning_count"].number);

    for (auto& [idText, c] : facts["chars"].object) {
        SCOPED_TRACE("char " + idText);
        // JSON keys are strings, so the character code is turned back into a number for the
        // lookup.
        auto it = config->fontDefDictionary.find(static_cast<uint32_t>(std::stoul(idText)));
        ASSERT_NE(it, config->fontDefDictionary.end());
        const BMFontDef& def = it->second;
        EXPECT_EQ(def.rect.origin.x, c["x"].number);
        EXPECT_EQ(def.rect.origin.y, c["y"].number);
        EXPECT_EQ(def.rect.size.width, c["width"].number);
        EXPECT_EQ(def.rect.size.height, c["height"].number);
        EXPECT_EQ(def.xOffset, c["xoffset"].number);
        EXPECT_EQ(def.yOffset, c["yoffset"].number);
        EXPECT_EQ(def.xAdvance, c["xadvance"].number);
        EXPECT_EQ(def.page, c["page"].number);
    }
    // Each example is a triple: first character, second character, amount.
    for (auto& k : facts["kerning_examples"].array) {
        EXPECT_EQ(config->getKerning(static_cast<uint32_t>(k[0].number), static_cast<uint32_t>(k[1].number)),
                  k[2].number);
    }
    EXPECT_EQ(config->getKerning(1, 2), 0) << "pairs not listed do not kern";
}

INSTANTIATE_TEST_SUITE_P(Corpus, FontCorpus, ::testing::ValuesIn(fontFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "din.fnt" becomes "din_fnt". The folder is dropped, so fonts in
                             // different folders need different file names, or their test names
                             // would clash.
                             std::string n = baseName(info.param);
                             for (auto& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(FontParser, QuotedValuesEndAtAQuoteBeforeWhiteSpace) {
    // Codes 34 and 92 are the quote and the backslash, written raw as `letter="""` and
    // `letter="\"`. Ending at the first quote would cut the former short, and reading the
    // backslash as an escape would swallow the end of the latter. The last glyph shows that
    // parsing goes on properly after both.
    const std::string text =
        "info face=\"Two Words\" size=10\n"
        "common lineHeight=12 base=9 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"sub/page one.png\"\n"
        "char id=34 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=0 letter=\"\"\"\n"
        "char id=92 x=7 y=8 width=9 height=10 xoffset=0 yoffset=0 xadvance=11 page=0 letter=\"\\\"\n"
        "char id=64 x=20 y=20 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n";
    // The path passed here only supplies the folder for the page names; no file is opened under
    // it, so "/f" need not exist.
    BMFontConfiguration config;
    ASSERT_TRUE(
        config.initWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "/f/x.fnt"));
    EXPECT_EQ(config.face, "Two Words");
    EXPECT_EQ(config.pageFiles.at(0), "/f/sub/page one.png");
    EXPECT_EQ(config.fontDefDictionary.at(34).xAdvance, 6);
    EXPECT_EQ(config.fontDefDictionary.at(92).xAdvance, 11);
    EXPECT_EQ(config.fontDefDictionary.at(64).rect.origin.x, 20)
        << "the currency glyph @ is an ordinary glyph";
}

TEST(FontParser, RejectsWhatIsNoFont) {
    // In turn: no data, plain words, a glyph without a `common` line, a `common` line without
    // pages or glyphs, and a binary signature with version 2 and nothing behind it. The explicit
    // length 4 makes the last one exactly those four bytes.
    const std::vector<std::string> bad = {"", "hello world", "info face=\"x\"\nchar id=65 x=0\n",
                                          "common lineHeight=10\n", std::string("BMF\x02", 4)};
    for (auto& text : bad) {
        BMFontConfiguration config;
        EXPECT_FALSE(
            config.initWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "/f/x.fnt"))
            << text;
    }
}

namespace {
// Writes a configuration in the binary BMFont layout (version 3).
std::vector<unsigned char> toBinary(const BMFontConfiguration& c) {
    std::vector<unsigned char> out = {'B', 'M', 'F', 3};
    auto put8 = [&](std::vector<unsigned char>& b, int v) { b.push_back(static_cast<unsigned char>(v)); };
    // Low byte first. Negative values come out in two's complement, -1 as FF FF, which offsets and
    // kerning amounts rely on.
    auto put16 = [&](std::vector<unsigned char>& b, int v) {
        put8(b, v & 0xff);
        put8(b, (v >> 8) & 0xff);
    };
    auto put32 = [&](std::vector<unsigned char>& b, uint32_t v) {
        put16(b, v & 0xffff);
        put16(b, v >> 16);
    };
    // A block is its type, the length of its content and the content. The length leaves out the
    // five bytes of type and length themselves.
    auto block = [&](int type, const std::vector<unsigned char>& b) {
        put8(out, type);
        put32(out, static_cast<uint32_t>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    };
    std::vector<unsigned char> info;
    put16(info, c.fontSize);
    // Zeros fill the rest of the fixed 14 bytes, so that the face name starts where the layout
    // puts it; a zero byte ends the name.
    for (int i = 0; i < 12; ++i)
        put8(info, 0);
    info.insert(info.end(), c.face.begin(), c.face.end());
    put8(info, 0);
    block(1, info);
    std::vector<unsigned char> common;
    put16(common, c.lineHeight);
    put16(common, c.base);
    put16(common, c.scaleW);
    put16(common, c.scaleH);
    // The page count tells a reader how many names to expect in the page block.
    put16(common, static_cast<int>(c.pageFiles.size()));
    for (int i = 0; i < 5; ++i)
        put8(common, 0);
    block(2, common);
    std::vector<unsigned char> pages;
    for (auto& [id, file] : c.pageFiles) {
        // Only the file name is written, since the loader puts the font's folder in front again.
        // The ids are not stored either: a page's position is its id, so they must start at 0 and
        // have no gaps.
        std::string name = file.substr(file.find_last_of('/') + 1);
        pages.insert(pages.end(), name.begin(), name.end());
        put8(pages, 0);
    }
    block(3, pages);
    std::vector<unsigned char> chars;
    // One record has 20 bytes: the id with 4, seven 16-bit fields, then page and channel with one
    // byte each. A reader gets the glyph count by dividing the block length by 20, so the size
    // must stay exact.
    for (auto& [id, d] : c.fontDefDictionary) {
        put32(chars, id);
        put16(chars, int(d.rect.origin.x));
        put16(chars, int(d.rect.origin.y));
        put16(chars, int(d.rect.size.width));
        put16(chars, int(d.rect.size.height));
        put16(chars, d.xOffset);
        put16(chars, d.yOffset);
        put16(chars, d.xAdvance);
        put8(chars, d.page);
        put8(chars, 15);
    }
    block(4, chars);
    std::vector<unsigned char> kern;
    for (auto& [key, amount] : c.kerningDictionary) {
        // The key packs both characters, the first in the upper 32 bits and the second in the
        // lower: 0x0000004100000056 is the pair 65, 86. With the amount a record has 10 bytes.
        put32(kern, static_cast<uint32_t>(key >> 32));
        put32(kern, static_cast<uint32_t>(key & 0xffffffffu));
        put16(kern, amount);
    }
    block(5, kern);
    return out;
}
}  // namespace

TEST(FontParser, BinaryFontReadsAsItsTextForm) {
    KAV_SKIP_WITHOUT_CORPUS();
    const std::string full = std::string(KAV_CORPUS_DIR) + "/fonts/din.fnt";
    BMFontConfiguration* text = BMFontConfiguration::create(full);
    ASSERT_NE(text, nullptr);
    // The text parser supplies the data and the binary parser has to give the same back, so no
    // binary font is needed in the corpus.
    std::vector<unsigned char> bytes = toBinary(*text);
    BMFontConfiguration binary;
    // The same path is passed as for the text form, or the page names would resolve to another
    // folder and differ.
    ASSERT_TRUE(binary.initWithData(bytes.data(), bytes.size(), full));
    EXPECT_EQ(binary.face, text->face);
    EXPECT_EQ(binary.lineHeight, text->lineHeight);
    EXPECT_EQ(binary.base, text->base);
    EXPECT_EQ(binary.pageFiles, text->pageFiles);
    // Equal sizes, together with each text glyph being found below, mean that both fonts hold the
    // same glyphs.
    ASSERT_EQ(binary.fontDefDictionary.size(), text->fontDefDictionary.size());
    for (auto& [id, d] : text->fontDefDictionary) {
        const BMFontDef& b = binary.fontDefDictionary.at(id);
        EXPECT_TRUE(b.rect.equals(d.rect) && b.xOffset == d.xOffset && b.yOffset == d.yOffset &&
                    b.xAdvance == d.xAdvance && b.page == d.page)
            << id;
    }
    EXPECT_EQ(binary.kerningDictionary, text->kerningDictionary);

    bytes.resize(bytes.size() - 3);  // a cut block is refused, not read past its end
    // The kerning block is written last and takes at least five bytes, so the cut falls inside it
    // while the blocks before it stay whole.
    BMFontConfiguration cut;
    EXPECT_FALSE(cut.initWithData(bytes.data(), bytes.size(), full));
}
