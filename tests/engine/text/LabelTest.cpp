/*
 * Checks how labels lay out and draw text, mostly with a generated block font whose fixed measures
 * make every size predictable by hand. The fixture writes that font into a temporary folder, puts
 * the folder on the search path and purges the font caches before and after each test. Layout is
 * read through a probe subclass that exposes the glyph quads; drawing is checked by visiting a
 * node, which queues commands, and then calling render, which hands them to a capturing backend. A
 * few tests use the system TrueType font or a shipped font instead, and there mostly compare sizes
 * or counts rather than exact pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "renderer/Texture2D.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/FontTTF.h"
#include "2d/Label.h"
#include "engine/text/TextFixtures.h"
#include "renderer/Renderer.h"

using namespace cocos2d;
using kavtext::BlockFont;

namespace {

// Exposes the laid-out glyph quads.
class LabelProbe : public Label {
public:
    // The pool owns the label, so tests use it without releasing it.
    static LabelProbe* make() {
        auto* l = new LabelProbe();
        l->init();
        l->autorelease();
        return l;
    }
    // Bottom-left and top-right of every glyph, in node space, in layout order per page.
    std::vector<Rect> glyphs() const {
        // Each page has its own batch with four vertices per glyph. The first is the bottom-left
        // corner and the fourth the top-right, so these two give the whole rectangle.
        std::vector<Rect> out;
        for (auto& b : _batches)
            for (size_t k = 0; k + 3 < b.local.size(); k += 4)
                out.emplace_back(b.local[k].x, b.local[k].y, b.local[k + 3].x - b.local[k].x,
                                 b.local[k + 3].y - b.local[k].y);
        return out;
    }
};

class LabelTest : public ::testing::Test {
protected:
    LabelTest() : paths({dir.str()}) {
        // Every test writes its font under the same name but in a folder of its own. Without the
        // purge a test could be served the cached font of an earlier one.
        kavtext::writeBlockFont(dir.str(), "block", 12);
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }
    ~LabelTest() override {
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }
    LabelProbe* blockLabel(const std::string& text) {
        LabelProbe* l = LabelProbe::make();
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(l->setBMFontFilePath("fonts/block.fnt"));
        l->setString(text);
        return l;
    }

    // Declared before `paths`, which is built from its path; members are initialised in the order
    // of declaration.
    kavtext::TempDir dir{"label"};
    kavtext::SearchPathScope paths;
};

}  // namespace

TEST_F(LabelTest, ContentSizeFollowsTheStringAtOnce) {
    // The advance is 7, so "AB" is 14 wide; each line adds 12 to the height. The empty string has
    // no line at all and no size.
    const float a = BlockFont::kAdvance;
    struct Case {
        const char* text;
        float width, height;
        int lines;
    } cases[] = {
        {"AB", 2 * a, 12, 1},
        {"AB\nC", 2 * a, 24, 2},
        {"AV", 2 * a + BlockFont::kKernAV, 12, 1},  // the kerning pair pulls V closer
        {"a b", 2 * a + BlockFont::kSpaceAdvance, 12, 1},
        {"@&\\", 3 * a, 12, 1},  // the currency glyphs are ordinary glyphs
        {"", 0, 0, 0},
    };
    LabelProbe* label = blockLabel("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One label serves all cases, so a size left over from the text before would show. Nothing
        // is visited or drawn before the size is read.
        label->setString(c.text);
        EXPECT_EQ(label->getContentSize(), Size(c.width, c.height));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
    }
    label->setString("@&\\");
    // The width alone would also be right if a glyph were advanced over but not drawn, so the
    // quads are counted too.
    EXPECT_EQ(label->glyphs().size(), 3u);
}

TEST_F(LabelTest, WrapsWordsToTheMaxLineWidth) {
    LabelProbe* label = blockLabel("aaa bbb ccc");
    // Three letters take 21, and a second word would go beyond 30, so each word gets a line: 21
    // wide and 3 * 12 high.
    label->setMaxLineWidth(30);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getContentSize(), Size(21, 36));
    // Zero lifts the limit.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    // A word longer than the line is broken where it overflows.
    label->setMaxLineWidth(30);
    label->setString("aaaaaaaaaa");
    // Four letters take 28 and a fifth would make 35, so ten letters split into 4, 4 and 2.
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_LE(label->getContentSize().width, 30);
}

TEST_F(LabelTest, APathWithoutSpacesBreaksAfterItsSeparators) {
    // Four glyphs fit a line of 30: a folder name stays whole on the line after its separator.
    struct Case {
        const char* text;
        int lines, firstLine;  // glyphs on the top line
    } cases[] = {
        {"ab/cd/ef", 3, 3},
        {"C:\\a\\bc", 2, 3},
        {"abcd/ef", 2, 4},     // no separator within the line: broken where it overflows
        {"ab cd/efgh", 3, 2},  // words still break at their spaces
    };
    LabelProbe* label = blockLabel("");
    label->setMaxLineWidth(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_LE(label->getContentSize().width, 30);
        const std::vector<Rect> glyphs = label->glyphs();
        ASSERT_FALSE(glyphs.empty());
        // The block glyphs are equally tall, so those on the top line share the greatest top edge
        // exactly; counting them gives the length of that line.
        float top = glyphs.front().getMaxY();
        for (const Rect& g : glyphs)
            top = std::max(top, g.getMaxY());
        EXPECT_EQ(
            std::count_if(glyphs.begin(), glyphs.end(), [&](const Rect& g) { return g.getMaxY() == top; }),
            c.firstLine);
    }
}

// The shipped card font, wrapped as the tower cards wrap it: every line keeps each of its letters, the
// capital that opens a line included, and starts at the line's left edge.
TEST_F(LabelTest, AWrappedLineKeepsTheLetterItStartsWith) {
    // A full path to the shipped file, so the block font on the search path plays no part.
    const std::string font = std::string(KAV_RESOURCES_DIR) + "/fonts/body20.fnt";
    const char* const prism = "A heavy beam of sunlight that burns flyers out of the sky. Flyers only.";
    struct Case {
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {365, {"A heavy beam of sunlight that", "burns flyers out of the sky. Flyers", "only."}},
        {240, {"A heavy beam of", "sunlight that burns", "flyers out of the sky.", "Flyers only."}},
    };
    LabelProbe* label = LabelProbe::make();
    ASSERT_TRUE(label->setBMFontFilePath(font));
    label->setString(prism);
    FontAtlas* atlas = label->getFontAtlas();
    ASSERT_TRUE(atlas);
    const float lineHeight = label->getLineHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        label->setMaxLineWidth(c.width);
        ASSERT_EQ(label->getStringNumLines(), static_cast<int>(c.lines.size()));
        const float top = label->getContentSize().height;
        std::vector<std::vector<Rect>> perLine(c.lines.size());
        for (const Rect& g : label->glyphs()) {
            const int line = static_cast<int>((top - g.getMaxY()) / lineHeight);
            ASSERT_GE(line, 0);
            ASSERT_LT(line, static_cast<int>(c.lines.size()));
            perLine[static_cast<size_t>(line)].push_back(g);
        }
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(c.lines[i]);
            const std::string& words = c.lines[i];
            // Spaces make no quad, so a line must have as many quads as it has other characters.
            EXPECT_EQ(perLine[i].size(), static_cast<size_t>(std::count_if(
                                             words.begin(), words.end(), [](char ch) { return ch != ' '; })));
            ASSERT_FALSE(perLine[i].empty());
            // The first quad of a line is compared with the atlas entry of its first letter. The
            // position shows that the line starts at 0 plus the letter's own offset, and the width
            // shows that it is this letter and not the one after it.
            FontLetterDefinition first;
            ASSERT_TRUE(atlas->getLetterDefinitionForChar(static_cast<char32_t>(words.front()), first));
            EXPECT_EQ(perLine[i].front().getMinX(), first.offsetX) << "the line does not start at its edge";
            EXPECT_EQ(perLine[i].front().size.width, first.width);
        }
    }
}

TEST_F(LabelTest, AlignsLinesHorizontallyAndTheBlockVertically) {
    LabelProbe* label = blockLabel("aaaa bb");
    label->setMaxLineWidth(30);  // "aaaa" (28) over "bb" (14)
    ASSERT_EQ(label->getContentSize(), Size(28, 24));
    struct {
        TextHAlignment align;
        // The lines are 28 and 14 wide, so the shorter one has 14 to spare: half of it, 7, when
        // centred, and all of it when aligned right.
        float secondLineX;
    } cases[] = {{TextHAlignment::LEFT, 0}, {TextHAlignment::CENTER, 7}, {TextHAlignment::RIGHT, 14}};
    for (auto& c : cases) {
        label->setAlignment(c.align);
        auto g = label->glyphs();
        ASSERT_EQ(g.size(), 6u);
        EXPECT_EQ(g[0].getMinX(), 0);
        // Quads 0 to 3 are "aaaa", so quad 4 opens the second line.
        EXPECT_EQ(g[4].getMinX(), c.secondLineX) << static_cast<int>(c.align);
        EXPECT_EQ(g[4].getMaxY(), 12 - BlockFont::kYOffset) << "the second line sits one line height lower";
    }
    label->setString("a");
    label->setDimensions(100, 50);
    struct {
        TextVAlignment align;
        // One line of 12 in a box of 50 leaves 38. Measured from the bottom, the line's top is at
        // 50, at 19 + 12 = 31, or at 12.
        float top;
    } vcases[] = {{TextVAlignment::TOP, 50}, {TextVAlignment::CENTER, 31}, {TextVAlignment::BOTTOM, 12}};
    for (auto& c : vcases) {
        label->setAlignment(TextHAlignment::LEFT, c.align);
        EXPECT_EQ(label->getContentSize(), Size(100, 50));
        EXPECT_EQ(label->glyphs().at(0).getMaxY(), c.top - BlockFont::kYOffset);
    }
}

TEST_F(LabelTest, MissingFontLogsItsNameAndLeavesAnEmptyLabel) {
    kavtext::LogCapture log;
    Label* bm = Label::createWithBMFont("fonts/no_such_font.fnt", "Hello");
    ASSERT_NE(bm, nullptr);
    EXPECT_TRUE(log.contains("[fonts/no_such_font.fnt]"));
    EXPECT_EQ(bm->getContentSize(), Size::ZERO);
    // The text survives a failed load.
    EXPECT_EQ(bm->getString(), "Hello");

    Label* ttf = Label::createWithTTF("Hello", "fonts/no_such_font.ttf", 20);
    ASSERT_NE(ttf, nullptr);
    EXPECT_TRUE(log.contains("[fonts/no_such_font.ttf]"));
    EXPECT_EQ(ttf->getContentSize(), Size::ZERO);

    // A page image that is missing is as good as a missing font.
    std::filesystem::remove(dir.path() / "fonts/block.png");
    Label* noPage = Label::createWithBMFont("fonts/block.fnt", "Hello");
    EXPECT_EQ(noPage->getContentSize(), Size::ZERO);
    EXPECT_TRUE(log.contains("block.png]"));

    Renderer renderer;
    kavtext::CaptureBackend backend;
    renderer.setBackend(&backend);
    // All three go through a real visit: a label without a font must submit nothing, not even an
    // empty command.
    for (Label* l : {bm, ttf, noPage})
        l->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_TRUE(backend.drawn.empty());
}

TEST_F(LabelTest, SystemFontIsTheDefaultAndReadsUtf8) {
    ASSERT_FALSE(FontTTF::getSystemFontPath().empty());
    Label* label = Label::create();
    label->setString("Hello");
    Size hello = label->getContentSize();
    EXPECT_GT(hello.width, 10);
    EXPECT_GT(hello.height, 10);
    label->setString("Hello, world");
    EXPECT_GT(label->getContentSize().width, hello.width);

    label->setString("Привет");  // Cyrillic, two bytes a letter
    // The length counts letters, not the 12 bytes.
    EXPECT_EQ(label->getStringLength(), 6);
    EXPECT_GT(label->getContentSize().width, 10);

    label->setString("ok\xff\xfe");  // broken UTF-8 does not stop the label
    // Each of the two invalid bytes counts as one character.
    EXPECT_EQ(label->getStringLength(), 4);
}

TEST_F(LabelTest, TrueTypeSizeAndAnEmptyFontPathThatChangesNothing) {
    const std::string ttf = FontTTF::getSystemFontPath();
    Label* small = Label::createWithTTF("Kavrinth", ttf, 20);
    Label* large = Label::createWithTTF(TTFConfig(ttf, 50), "Kavrinth");
    EXPECT_EQ(small->getLabelType(), Label::LabelType::TTF);
    // The sizes are 20 and 50, a factor of 2.5. Asking for more than 2 leaves room for rounding of
    // the glyph measures.
    EXPECT_GT(large->getContentSize().width, 2 * small->getContentSize().width);
    EXPECT_GT(large->getContentSize().height, 2 * small->getContentSize().height);
    EXPECT_EQ(small->getFontAtlas(), Label::createWithTTF("x", ttf, 20)->getFontAtlas())
        << "one atlas per font";

    Size before = large->getContentSize();
    // An empty path is refused before it touches the label, which keeps its type, size and font.
    EXPECT_FALSE(large->setBMFontFilePath(""));
    EXPECT_EQ(large->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(large->getContentSize(), before);
}

TEST_F(LabelTest, FontPathIsResolvedAgainAfterThePurge) {
    kavtext::TempDir other("label_lang");
    kavtext::writeBlockFont(other.str(), "block", 20);  // the same name, another line height

    LabelProbe* label = blockLabel("A");
    EXPECT_EQ(label->getContentSize().height, 12);
    // Made from the old font and never set again, for the check at the end.
    Label* untouched = blockLabel("A");

    // The order matters: new search path first, then both caches emptied, then the font set again.
    // A load before the purge would find the old font in the cache.
    paths.set({other.str(), dir.str()});  // the language folder goes first
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
    // The label gets the very path it already has, so the setter must not treat an equal path as
    // nothing to do.
    EXPECT_TRUE(label->setBMFontFilePath(label->getBMFontFilePath()));
    EXPECT_EQ(label->getContentSize().height, 20);

    // A label that is not set again keeps its old font and still draws.
    Renderer renderer;
    kavtext::CaptureBackend backend;
    renderer.setBackend(&backend);
    untouched->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(backend.drawn.size(), 1u);
    // One glyph, four vertices: the label's atlas outlives its removal from the cache.
    EXPECT_EQ(backend.drawn[0].vertices.size(), 4u);
}

TEST_F(LabelTest, GlyphsFollowTheDisplayedColourAndOpacity) {
    Node* parent = Node::create();
    // Both cascades are switched on explicitly, so the parent's colour and opacity multiply into
    // the label's.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Label* label = blockLabel("AB");
    parent->addChild(label);
    label->setColor(Color3B(255, 192, 14));
    label->setOpacity(200);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 255, 128));

    Renderer renderer;
    kavtext::CaptureBackend backend;
    renderer.setBackend(&backend);
    parent->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(backend.drawn.size(), 1u);
    // Two glyphs of four vertices, in one command because they share a page.
    ASSERT_EQ(backend.drawn[0].vertices.size(), 8u);
    for (auto& v : backend.drawn[0].vertices) {
        EXPECT_EQ(v.color, Color4B(label->getDisplayedColor(), label->getDisplayedOpacity()));
    }
    // Integer arithmetic that cuts the fraction: 200 * 128 / 255 is 100, and the blue of 14
    // becomes 7. The other channels meet 255 in the parent and stay as they are.
    EXPECT_EQ(label->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(255, 192, 14 * 128 / 255));

    // The vertices are in world space: a moved label draws elsewhere.
    float x0 = backend.drawn[0].vertices[0].x;
    label->setPosition(100, 0);
    // The backend only collects, so the earlier frame is cleared to leave the new one at index 0;
    // `x0` was copied out before that.
    backend.drawn.clear();
    parent->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(backend.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(backend.drawn[0].vertices[0].x, x0 + 100);

    label->setVisible(false);
    backend.drawn.clear();
    parent->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_TRUE(backend.drawn.empty());
}

namespace {
class ShoutingLabel : public Label {
public:
    void setString(const std::string& text) override { Label::setString(text + "!"); }
};
}  // namespace

TEST_F(LabelTest, SetStringThroughTheProtocolReachesTheOverride) {
    // Created without autorelease, so the test owns the label and releases it at the end.
    auto* label = new ShoutingLabel();
    label->init();
    LabelProtocol* protocol = label;
    // Called through the interface, so only virtual dispatch can add the "!". Exactly one of them
    // shows that the override ran once.
    protocol->setString("go");
    EXPECT_EQ(protocol->getString(), "go!");
    label->release();
}

TEST_F(LabelTest, TrueTypeGlyphsSpillOverIntoNewPages) {
    std::string text;
    // The 94 printable ASCII characters without the space, followed by 64 Cyrillic letters. With
    // no space among them every character has a quad, which the counts below rely on. The loop
    // ends at 127, which still fits a signed char.
    for (char c = '!'; c <= '~'; ++c)
        text += c;
    text += "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    LabelProbe* label = LabelProbe::make();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(FontTTF::getSystemFontPath(), 50)));
    label->setString(text);
    FontAtlas* atlas = label->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    // At size 50 the 158 glyphs are too many for one page.
    EXPECT_GE(atlas->getTextureCount(), 2);
    EXPECT_EQ(label->glyphs().size(), static_cast<size_t>(label->getStringLength()));

    // No two glyphs share pixels of one page.
    std::map<int, std::vector<Rect>> used;
    // A sample from both ends of the text, the last two being Cyrillic, so that early and late
    // glyphs are both compared.
    for (char32_t c : std::u32string(U"!~AZaz\u0416\u044F")) {
        FontLetterDefinition d;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, d));
        // U and V are taken as pixels here, not as fractions of the texture, in the same unit as
        // the width and height.
        Rect r(d.U, d.V, d.width, d.height);
        EXPECT_LE(r.getMaxX(), atlas->getTexture(d.textureID)->getPixelsWide());
        EXPECT_LE(r.getMaxY(), atlas->getTexture(d.textureID)->getPixelsHigh());
        // Rectangles that only touch do not count as overlapping: one ending at x = 10 and one
        // starting at 10 are fine.
        for (const Rect& o : used[d.textureID])
            EXPECT_FALSE(r.getMinX() < o.getMaxX() && o.getMinX() < r.getMaxX() &&
                         r.getMinY() < o.getMaxY() && o.getMinY() < r.getMaxY());
        used[d.textureID].push_back(r);
    }

    Renderer renderer;
    kavtext::CaptureBackend backend;
    renderer.setBackend(&backend);
    label->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_GE(backend.drawn.size(), 2u) << "one command per page";
    size_t vertices = 0;
    for (auto& d : backend.drawn)
        vertices += d.vertices.size();
    // Summed over all commands, so a glyph lost or doubled at the change of page would show: 158
    // glyphs make 632 vertices.
    EXPECT_EQ(vertices, 4u * label->getStringLength());
}
