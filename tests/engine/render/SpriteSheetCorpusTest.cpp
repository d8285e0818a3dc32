// Every sprite-sheet list of the shared corpus, read in place and checked against expected.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/SpriteSheetPlist.h"
#include "renderer/Texture2D.h"
#include "engine/support/Corpus.h"
#include "engine/support/MiniJson.h"

// Checks the sheet parser and the frame cache, first on the lists of a corpus and then on small
// lists written inline. The corpus index supplies both the file names, which become the test
// parameters, and the facts each file is compared with. One parameterized test looks at the
// parser's raw result, the other at the frames the cache builds from the same file. The inline
// tests need no corpus and pin down rejection, format differences and aliases.
USING_NS_CC;
using kavtest::Json;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, which the calling test asserts against before parsing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Parsed once, on first use, and shared by reference afterwards. The first use comes while
// GoogleTest registers the parameterized tests, before a test body runs.
const Json& corpus() {
    static Json expected = Json::parseFile(std::string(KAV_CORPUS_DIR) + "/expected.json");
    return expected;
}

std::vector<std::string> sheetNames() {
    std::vector<std::string> names;
    for (auto& kv : corpus()["files"].object)
        if (kv.second["kind"].string == "spritesheet") names.push_back(kv.first);
    return names;
}

// Exposes the protected frame map, as the game's own subclass does.
class InspectableCache : public SpriteFrameCache {
public:
    const Map<std::string, SpriteFrame*>& frames() const { return _spriteFrames; }
};

class CorpusSheet : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusSheet);  // no corpus, no sheets

TEST_P(CorpusSheet, FramesMatchTheIndependentParser) {
    const Json& facts = corpus()["files"][GetParam()];
    std::string content = readFile(std::string(KAV_CORPUS_DIR) + "/" + GetParam());
    ASSERT_FALSE(content.empty());

    SpriteSheetPlist sheet;
    ASSERT_TRUE(sheet.parse(content.data(), content.size(), GetParam()));
    EXPECT_EQ(sheet.format, static_cast<int>(facts["format"].num()));
    EXPECT_EQ(sheet.textureFileName,
              facts["texture_file_name"].isNull() ? "" : facts["texture_file_name"].string);
    EXPECT_EQ(sheet.textureSize.width, facts["texture_size"][0].num());
    EXPECT_EQ(sheet.textureSize.height, facts["texture_size"][1].num());
    // The loop below walks the expected frames, so a surplus frame from the parser would show only
    // in this count.
    ASSERT_EQ(sheet.frames.size(), static_cast<size_t>(facts["frame_count"].num()));
    int rotated = 0;
    for (auto& f : sheet.frames)
        rotated += f.rotated ? 1 : 0;
    EXPECT_EQ(rotated, static_cast<int>(facts["rotated_frame_count"].num()));

    for (auto& kv : facts["frames"].object) {
        SCOPED_TRACE(kv.first);
        const Json& want = kv.second;
        // Looked up by name, so the order of frames in the list need not match the order in the
        // index.
        auto it = std::find_if(sheet.frames.begin(), sheet.frames.end(),
                               [&](const SpriteSheetPlist::Frame& f) { return f.name == kv.first; });
        ASSERT_NE(it, sheet.frames.end());
        EXPECT_EQ(it->rect.origin.x, want["rect"][0].num());
        EXPECT_EQ(it->rect.origin.y, want["rect"][1].num());
        EXPECT_EQ(it->rect.size.width, want["rect"][2].num());
        EXPECT_EQ(it->rect.size.height, want["rect"][3].num());
        EXPECT_EQ(it->rotated, want["rotated"].boolean);
        EXPECT_FLOAT_EQ(it->offset.x, static_cast<float>(want["offset"][0].num()));
        EXPECT_FLOAT_EQ(it->offset.y, static_cast<float>(want["offset"][1].num()));
        // Some tools write negative original sizes; the loader keeps the magnitude.
        EXPECT_EQ(it->originalSize.width, std::fabs(want["original_size"][0].num()));
        EXPECT_EQ(it->originalSize.height, std::fabs(want["original_size"][1].num()));
    }
}

TEST_P(CorpusSheet, CacheHoldsEveryFrameOnTheGivenTexture) {
    const Json& facts = corpus()["files"][GetParam()];
    int w = static_cast<int>(facts["texture_size"][0].num());
    int h = static_cast<int>(facts["texture_size"][1].num());
    // The corpus ships no images: a blank texture of the declared size stands in.
    auto* texture = new Texture2D();
    std::vector<unsigned char> blank(static_cast<size_t>(w) * h * 4, 0);
    ASSERT_TRUE(texture->initWithData(blank.data(), w, h));

    auto* cache = new InspectableCache();
    ASSERT_TRUE(cache->init());
    // The texture is passed in, so the frames are tied to it and not to the image file the list
    // names.
    cache->addSpriteFramesWithFile(std::string(KAV_CORPUS_DIR) + "/" + GetParam(), texture);
    EXPECT_EQ(cache->frames().size(), static_cast<ssize_t>(facts["frame_count"].num()));
    for (auto& kv : cache->frames()) {
        EXPECT_EQ(kv.second->getTexture(), texture);
        const Rect& r = kv.second->getRect();
        // A rotated frame lies turned in the texture: its height runs along the texture's x.
        float spanX = kv.second->isRotated() ? r.size.height : r.size.width;
        float spanY = kv.second->isRotated() ? r.size.width : r.size.height;
        // A rotated 40x30 frame at x 46 must end at 46 + 30 = 76, not at 86. Without the swap of
        // width and height, valid frames near the right edge could fail.
        EXPECT_LE(r.origin.x + spanX, w) << kv.first;
        EXPECT_LE(r.origin.y + spanY, h) << kv.first;
    }
    delete cache;  // the game destroys its temporary instance the same way
    // Only the test's own reference may be left. A higher count would mean that a frame outlived
    // the cache or did not release its texture.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusSheet, ::testing::ValuesIn(sheetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Drops everything up to the first slash. Without a slash, find
                             // returns npos and npos + 1 wraps to 0, so the whole name stays.
                             // GoogleTest needs unique names of letters, digits and underscores:
                             // "dir/a-b.plist" becomes "a_b_plist".
                             std::string name = info.param.substr(info.param.find('/') + 1);
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SpriteSheetPlist, CorpusListsEverySheet) {
    KAV_SKIP_WITHOUT_CORPUS();
    EXPECT_EQ(sheetNames().size(), 6u);
}

TEST(SpriteSheetPlist, RejectsWhatIsNoSheet) {
    const char* cases[] = {
        "", "not xml at all",
        "<plist><dict><key>metadata</key><dict/></dict></plist>",  // no frames
        "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>7</integer>"
        "</dict></dict></plist>",  // unknown format
    };
    for (const char* c : cases) {
        SpriteSheetPlist sheet;
        // A rejected list must also leave no frames behind, so a caller cannot pick up half a
        // result.
        EXPECT_FALSE(sheet.parse(c, std::strlen(c), "case")) << c;
        EXPECT_TRUE(sheet.frames.empty());
    }
}

TEST(SpriteSheetPlist, FormatOneAndMissingOriginalSize) {
    // Format 1 has no rotation; a frame without a source size takes its rect's size.
    const std::string xml =
        "<plist><dict><key>frames</key><dict>"
        "<key>a.png</key><dict><key>frame</key><string>{{4,8},{16,32}}</string>"
        "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
        "<key>sourceSize</key><string>{20,40}</string></dict>"
        "<key>b.png</key><dict><key>frame</key><string>{ { 1 , 2 } , { 3 , 4 } }</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>";
    SpriteSheetPlist sheet;
    ASSERT_TRUE(sheet.parse(xml.data(), xml.size(), "inline"));
    ASSERT_EQ(sheet.frames.size(), 2u);
    EXPECT_TRUE(sheet.frames[0].rect.equals(Rect(4, 8, 16, 32)));
    // The list does say rotated is true for this frame; format 1 has to ignore it.
    EXPECT_FALSE(sheet.frames[0].rotated);
    EXPECT_EQ(sheet.frames[0].offset, Vec2(1, -2));
    EXPECT_EQ(sheet.frames[0].originalSize, Size(20, 40));
    // The source text has spaces inside and around the braces, which the parser must skip.
    EXPECT_TRUE(sheet.frames[1].rect.equals(Rect(1, 2, 3, 4)));
    EXPECT_EQ(sheet.frames[1].originalSize, Size(3, 4));
}

TEST(SpriteFrameCache, AliasesFindTheirFrame) {
    const std::string xml =
        "<plist><dict><key>frames</key><dict><key>hero.png</key><dict>"
        "<key>aliases</key><array><string>hero_alias.png</string></array>"
        "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{8,8}</string>"
        "<key>spriteSourceSize</key><string>{8,8}</string><key>textureRect</key><string>{{0,0},{8,8}}</"
        "string>"
        "<key>textureRotated</key><false/></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>";
    auto* texture = new Texture2D();
    std::vector<unsigned char> px(8 * 8 * 4, 255);
    texture->initWithData(px.data(), 8, 8);
    SpriteFrameCache cache;
    cache.init();
    cache.addSpriteFramesWithFileContent(xml, texture);
    ASSERT_NE(cache.getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("hero_alias.png"), cache.getSpriteFrameByName("hero.png"));
    cache.removeSpriteFrameByName("hero_alias.png");
    // Removing by alias takes away the frame itself, not just the second name.
    EXPECT_EQ(cache.getSpriteFrameByName("hero.png"), nullptr);
    texture->release();
}

}  // namespace
