/*
 * Exercises sheet loading and frame lookup through the one ImageManager instance. Each test writes
 * small sheets or pictures with the fixture's helpers, loads them by plist path and alias, and
 * asks for frames by a key of alias, two colons and frame name. Some tests also read the scopes
 * directly to see what a load recorded and in which scope. The manager is reached as a singleton,
 * so the expected counts of scopes and frames hold only if every test begins with a single empty
 * scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "ResourcesFixture.h"
#include "cocos2d.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;

namespace {

class ImageManagerTest : public restest::ResourcesTest {
protected:
    ImageManager* images() { return ImageManager::getInstance(); }
};

}  // namespace

TEST_F(ImageManagerTest, FramesAreFoundByAliasAndFrameName) {
    writeSheet("images/title", {"progbar1.png", "progbar2.png", "logo.png"});
    images()->load("images/title.plist", "title");

    SpriteFrame* bar = images()->getSpriteFrame("title::progbar2.png");
    ASSERT_NE(bar, nullptr);
    // The sheet helper lays its 8 by 8 frames side by side in list order, so the second one starts
    // at x = 1 * 8 = 8 and the third at 2 * 8 = 16.
    EXPECT_EQ(bar->getRect(), Rect(8, 0, 8, 8));
    EXPECT_EQ(images()->getSpriteFrame("title::logo.png")->getRect(), Rect(16, 0, 8, 8));
    // The bare frame name and other separators are no names of ours.
    EXPECT_EQ(images()->getSpriteFrame("progbar2.png"), nullptr);
    EXPECT_EQ(images()->getSpriteFrame("title:progbar2.png"), nullptr);
    // The engine's shared cache is left alone.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("progbar2.png"), nullptr);

    const ImageManager::Scope& scope = images()->scopes().front();
    EXPECT_EQ(scope.sheets.at("title"), "images/title.plist");
    // The scope keeps the texture under the plist path, not the alias; the comparison after this
    // shows that the frame draws from that very texture object.
    ASSERT_TRUE(scope.textures.at("images/title.plist"));
    EXPECT_EQ(scope.textures.at("images/title.plist").get(), bar->getTexture());
}

TEST_F(ImageManagerTest, AliasesKeepSheetsApartAndLoadEachOnce) {
    writeSheet("a", {"same.png"});
    writeSheet("b", {"other.png", "same.png"});
    images()->load("a.plist", "first");
    images()->load("b.plist", "second");
    SpriteFrame* first = images()->getSpriteFrame("first::same.png");
    SpriteFrame* second = images()->getSpriteFrame("second::same.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    // Again under the same alias: nothing new; under a new alias: a second set of names.
    images()->load("a.plist", "first");
    // Comparing pointers shows that the repeated load kept the existing frame object instead of
    // putting an equal one in its place.
    EXPECT_EQ(images()->getSpriteFrame("first::same.png"), first);
    images()->load("a.plist", "third");
    EXPECT_NE(images()->getSpriteFrame("third::same.png"), nullptr);
    // One key from "first", two from "second" and one from "third" make 1 + 2 + 1 = 4; the
    // repeated load added none.
    EXPECT_EQ(images()->scopes().front().frames.size(), 4u);

    // Without an alias the plist path stands in.
    images()->load("b.plist", "");
    EXPECT_NE(images()->getSpriteFrame("b.plist::other.png"), nullptr);
}

TEST_F(ImageManagerTest, LaterScopesHoldTheirFramesButTheLookupSeesTheFirst) {
    writeSheet("title", {"t.png"});
    writeSheet("level", {"l.png"});
    images()->load("title.plist", "title");
    images()->pushScope();
    images()->load("level.plist", "level");
    ASSERT_EQ(images()->scopes().size(), 2u);
    EXPECT_EQ(images()->scopes().back().frames.count("level::l.png"), 1u);
    // The scope behind holds this frame, yet the lookup answers null because it consults the front
    // scope.
    EXPECT_EQ(images()->getSpriteFrame("level::l.png"), nullptr);
    EXPECT_NE(images()->getSpriteFrame("title::t.png"), nullptr);

    // Each scope loads a sheet of its own once.
    images()->load("title.plist", "title");
    EXPECT_EQ(images()->scopes().back().frames.count("title::t.png"), 1u);
}

TEST_F(ImageManagerTest, UnreadableSheetIsMarkedLoadedWithoutFrames) {
    writeFile("broken.plist", "this is no property list");
    images()->load("broken.plist", "broken");
    const ImageManager::Scope& scope = images()->scopes().front();
    // The alias is recorded although the file gave no frames, so a recorded sheet is no proof that
    // its frames exist.
    EXPECT_EQ(scope.sheets.count("broken"), 1u);
    EXPECT_TRUE(scope.frames.empty());
    EXPECT_TRUE(scope.textures.empty());

    // Fixed later, the same key in the same scope still loads nothing.
    writeSheet("broken", {"x.png"});
    // Drops the engine's cache of resolved paths, so that the null below comes from the manager's
    // own record and not from a stale file lookup.
    FileUtils::getInstance()->purgeCachedEntries();
    images()->load("broken.plist", "broken");
    EXPECT_EQ(images()->getSpriteFrame("broken::x.png"), nullptr);
}

TEST_F(ImageManagerTest, SpritesComeFromFramesThenFilesThenNothingWithALogLine) {
    writeSheet("ui", {"button.png"});
    writePng("images/plain.png", 6, 3);
    images()->load("ui.plist", "ui");

    IntrusivePtr<Sprite> fromFrame(createSpriteFromFrameOrFile("ui::button.png"));
    ASSERT_TRUE(fromFrame);
    EXPECT_EQ(fromFrame->getSpriteFrame()->getRect(), Rect(0, 0, 8, 8));

    IntrusivePtr<Sprite> fromFile(createSpriteFromFrameOrFile("images/plain.png"));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getContentSize(), Size(6, 3));
    // This has to stand before the failing calls below, because they write the very line whose
    // absence is checked here.
    EXPECT_FALSE(logged("not created"));

    EXPECT_EQ(createSpriteFromFrameOrFile("ui::missing.png"), nullptr);
    EXPECT_TRUE(logged("Sprite with resource [ui::missing.png] not created."));
    EXPECT_EQ(createSpriteFromFrameOrFile(""), nullptr);
    EXPECT_TRUE(logged("Sprite with resource [] not created."));
}
