// Labels and particles rendered headless and compared with the reference images.
#include <gtest/gtest.h>

#include <fstream>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/FontTTF.h"
#include "2d/Label.h"
#include "2d/ParticleExamples.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/RandomHelper.h"
#include "engine/support/ImageTest.h"
#include "engine/text/TextFixtures.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

USING_NS_CC;

namespace {

const int kW = 480, kH = 320;

// Renders the fallback TrueType font into a bitmap font (.fnt + page) with the engine's own glyph
// atlas, so the bitmap-font path is shown with real letters.
void writeBitmapFontFromTTF(const std::string& dir, const std::string& name, float size) {
    TTFConfig config(FontTTF::getSystemFontPath(), size);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    std::u32string glyphs;
    for (char32_t c = 32; c < 127; ++c)
        glyphs.push_back(c);
    atlas->prepareLetterDefinitions(glyphs);
    // The description written below declares a single page, so glyphs spread over a second texture
    // could not be found.
    ASSERT_EQ(atlas->getTextureCount(), 1);
    Texture2D* page = atlas->getTexture(0);
    Image image;
    image.initWithRawData(page->getPixelData(), page->getPixelsWide(), page->getPixelsHigh());
    std::filesystem::create_directories(dir + "fonts");
    ASSERT_TRUE(image.saveToFile(dir + "fonts/" + name + ".png"));
    std::ofstream fnt(dir + "fonts/" + name + ".fnt");
    fnt << "info face=\"DejaVu Sans\" size=" << size << "\n";
    // The base is set to the full line height.
    fnt << "common lineHeight=" << atlas->getLineHeight() << " base=" << atlas->getLineHeight()
        << " scaleW=" << page->getPixelsWide() << " scaleH=" << page->getPixelsHigh()
        << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << name << ".png\"\n";
    // Characters without a glyph in the atlas are left out of the file. The cast matters: the
    // format wants the code as a number, so "A" is written as id=65.
    for (char32_t c : glyphs) {
        FontLetterDefinition d;
        if (!atlas->getLetterDefinitionForChar(c, d)) continue;
        fnt << "char id=" << static_cast<int>(c) << " x=" << d.U << " y=" << d.V << " width=" << d.width
            << " height=" << d.height << " xoffset=" << d.offsetX << " yoffset=" << d.offsetY
            << " xadvance=" << d.xAdvance << " page=0\n";
    }
    // Codes 65 and 86 are "A" and "V": that pair is drawn 3 closer together, which the word AVATAR
    // in the title shows.
    fnt << "kerning first=65 second=86 amount=-3\n";
}

// Nodes are added in the order given, which is also their drawing order where they overlap. The
// scene holds them from then on.
Scene* sceneWith(std::initializer_list<Node*> nodes) {
    Scene* scene = Scene::create();
    for (Node* n : nodes)
        scene->addChild(n);
    return scene;
}

// Font caches outlive a single test, so they are emptied on both sides of each one.
class TextImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Glyphs left by an earlier test could change where new ones land in the atlas, and with
        // it the exported page.
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }
    void TearDown() override {
        // The bitmap font is cached under a name whose files vanish with the scratch folder, so
        // its entry must not reach the next test.
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }
};

}  // namespace

TEST_F(TextImageTest, BitmapFontLabel) {
    kavtext::TempDir dir("bmimage");
    // The labels name their font as "fonts/dejavu24.fnt", which is found just while the scratch
    // folder is on the search paths.
    kavtext::SearchPathScope paths({dir.str()});
    writeBitmapFontFromTTF(dir.str(), "dejavu24", 24);
    kavtest::OffscreenStage stage(kW, kH);

    Label* title = Label::createWithBMFont("fonts/dejavu24.fnt", "AVATAR gold @ 1250");
    title->setPosition(kW / 2, 240);
    Label* prices = Label::createWithBMFont("fonts/dejavu24.fnt", "& 30  \\ 45\nsecond line");
    prices->setColor(Color3B(0xFF, 0xC0, 0x0E));
    prices->setPosition(kW / 2, 140);
    // Opacity, scale and rotation are combined in one label so that the picture covers the node's
    // transform and its alpha together.
    Label* faded = Label::createWithBMFont("fonts/dejavu24.fnt", "half transparent, scaled");
    faded->setOpacity(128);
    faded->setScale(0.75f);
    faded->setRotation(-8);
    faded->setPosition(kW / 2, 50);
    stage.run(sceneWith({title, prices, faded}), 2);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "text", "label_bmfont"));
}

TEST_F(TextImageTest, TrueTypeLabel) {
    kavtest::OffscreenStage stage(kW, kH);
    const std::string ttf = FontTTF::getSystemFontPath();
    Label* big = Label::createWithTTF("Kavrinth 50", ttf, 50);
    big->setPosition(kW / 2, 240);
    // Letters beyond ASCII are not in the range exported for the bitmap font, so this covers
    // glyphs fetched from the TrueType font itself.
    Label* cyrillic = Label::createWithTTF("Привет, мир!", ttf, 32);
    cyrillic->setColor(Color3B::GREEN);
    cyrillic->setPosition(kW / 2, 150);
    Label* fallback = Label::create();  // no font: the system font at 12
    fallback->setString("system font, 12 points");
    fallback->setColor(Color3B::RED);
    fallback->setPosition(kW / 2, 70);
    stage.run(sceneWith({big, cyrillic, fallback}), 2);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "text", "label_ttf"));
}

TEST_F(TextImageTest, WrappedRightAlignedLabel) {
    kavtest::OffscreenStage stage(kW, kH);
    Label* label =
        Label::createWithTTF("Towers on the hill keep the road safe while the waves roll in from the east.",
                             FontTTF::getSystemFontPath(), 22);
    label->setMaxLineWidth(260);
    label->setAlignment(TextHAlignment::RIGHT);
    // Anchoring at the top right corner puts that corner at (460, 300), 20 in from both edges,
    // however wide the wrapped text turns out.
    label->setAnchorPoint(Vec2(1, 1));
    label->setPosition(kW - 20, kH - 20);
    stage.run(sceneWith({label}), 2);
    // These checks tell a wrapping fault from a mere difference in pixels: the text must really
    // break, and no line may pass the limit of 260.
    EXPECT_GT(label->getStringNumLines(), 2);
    EXPECT_LE(label->getContentSize().width, 260);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "text", "label_wrapped_right"));
}

TEST_F(TextImageTest, ParticleFireAfterSixtyFrames) {
    kavtest::OffscreenStage stage(kW, kH);
    // Particles take random values at birth, so the seed must be set before the first frame for
    // the picture to repeat.
    RandomHelper::getEngine().seed(20240601);
    ParticleFire* fire = ParticleFire::create();
    fire->setPosition(kW / 2, 40);
    stage.run(sceneWith({fire}), 60);
    // Confirms that a good part of the fire's 250 particles is alive, so a nearly empty picture is
    // reported by its cause.
    EXPECT_GT(fire->getParticleCount(), 50);
    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "text", "particle_fire"));
}
