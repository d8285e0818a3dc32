/*
 * Checks the loading layer, which counts textures and sheets as they arrive, moves its progress
 * bar and calls a completion function when the count reaches the total. Some tests call
 * onTextureLoaded() by hand to fix the order of arrivals, while others write real files and step
 * frames until the engine has delivered them. The fixture counts the completion calls, so a
 * missing call shows up as well as a repeated one. Timing matters throughout: when everything is
 * cached or nothing is listed, completion waits for the next frame, so that the maker can still
 * add sheets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "cocos2d.h"
#include "framework/resources/ImageManager.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/resources/LayerLoader.h"

using namespace cocos2d;

namespace {

class LayerLoaderTest : public restest::ResourcesTest {
protected:
    // Reports of missing files wait for the next frame, and a load may still be under way: both would
    // reach this test's loader in the next test, while the autorelease pool still holds it. The
    // missing ones are delivered here, the rest forgotten.
    void TearDown() override {
        tick();
        Director::getInstance()->getTextureCache()->unbindAllImageAsync();
        restest::ResourcesTest::TearDown();
    }

    static bool cached(const std::string& path) {
        // The texture cache uses full paths as keys, so the name has to be resolved before the
        // lookup.
        return Director::getInstance()->getTextureCache()->getTextureForKey(
                   FileUtils::getInstance()->fullPathForFilename(path)) != nullptr;
    }

    std::function<void()> counter() {
        // The function holds a pointer to the fixture, so no loader may call it once the test
        // object is gone; TearDown() sees to that.
        return [this] { ++completions; };
    }

    int completions = 0;
};

}  // namespace

TEST_F(LayerLoaderTest, BarRunsOneTextureAheadAndCompletionFiresAtTheLast) {
    IntrusivePtr<LayerLoader> loader(LayerLoader::create({"t1.png", "t2.png", "t3.png"}, counter()));
    ASSERT_TRUE(loader);
    // The bar counts one more than has arrived: (1 + 1) / 3 gives 66.67 percent, (2 + 1) / 3 gives
    // 100, and the third arrival is held at 100. A null texture counts like a real one.
    loader->onTextureLoaded(nullptr, "t1.png");
    EXPECT_NEAR(loader->getProgressBar()->getPercentage(), 66.67f, 0.01f);
    EXPECT_EQ(completions, 0);
    loader->onTextureLoaded(nullptr, "t2.png");
    EXPECT_FLOAT_EQ(loader->getProgressBar()->getPercentage(), 100.0f);
    EXPECT_EQ(completions, 0);
    loader->onTextureLoaded(nullptr, "t3.png");
    EXPECT_FLOAT_EQ(loader->getProgressBar()->getPercentage(), 100.0f);
    EXPECT_EQ(completions, 1);

    // The engine's own reports of the three missing files change nothing more.
    EXPECT_TRUE(tickUntil([&] { return loader->getLoadedCount() == 6; }));
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerLoaderTest, SheetsAddedAfterCompletionCallBackAgainAtTheNewTotal) {
    IntrusivePtr<LayerLoader> loader(LayerLoader::create({"t1.png"}, counter()));
    ASSERT_TRUE(loader);
    loader->onTextureLoaded(nullptr, "t1.png");
    EXPECT_EQ(completions, 1);
    // The total grows from 1 to 3 while one item has arrived, so the first sheet brings the count
    // to 2 and only the second completes again.
    loader->addAtlases({{"s1.plist", "s1"}, {"s2.plist", "s2"}});
    loader->onTextureLoaded(nullptr, "s1");
    EXPECT_EQ(completions, 1);
    loader->onTextureLoaded(nullptr, "s2");
    EXPECT_EQ(completions, 2);
}

TEST_F(LayerLoaderTest, TexturesAndSheetsLoadInTheBackgroundAndCompleteOnce) {
    writePng("images/back.png", 16, 16);
    writeSheet("sheets/towers", {"archer.png", "mage.png"});
    writeSheet("sheets/units", {"orc.png"});
    IntrusivePtr<LayerLoader> loader(LayerLoader::create({"images/back.png"}, counter()));
    loader->addAtlases(
        {{"sheets/towers.plist", "towers"}, {"sheets/units.plist", ""}, {"sheets/notes.txt", "x"}});
    // One texture and two sheets; "sheets/notes.txt" is not a plist and is left out of the total,
    // which would otherwise never be reached.
    EXPECT_EQ(loader->getTextureCount(), 3u);
    EXPECT_EQ(completions, 0);

    ASSERT_TRUE(tickUntil([&] { return completions > 0; }));
    EXPECT_EQ(loader->getLoadedCount(), 3);
    EXPECT_FLOAT_EQ(loader->getProgressBar()->getPercentage(), 100.0f);
    EXPECT_TRUE(cached("images/back.png"));
    ImageManager* images = ImageManager::getInstance();
    EXPECT_NE(images->getSpriteFrame("towers::mage.png"), nullptr);
    // A sheet without a name is entered under its plist path.
    EXPECT_NE(images->getSpriteFrame("sheets/units.plist::orc.png"), nullptr);

    // Gives a surplus completion five more frames in which to show itself.
    tick(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerLoaderTest, TexturesAlreadyCachedCompleteInTheNextFrameAfterTheSheetsAdded) {
    writePng("a.png", 4, 4);
    writeSheet("s", {"f.png"});
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Both textures are put in the cache beforehand, so the loader finds them there and counts
    // them inside create() and addAtlases(), without waiting for a frame.
    ASSERT_TRUE(cache->addImage("a.png"));
    ASSERT_TRUE(cache->addImage("s.png"));

    IntrusivePtr<LayerLoader> loader(LayerLoader::create({"a.png"}, counter()));
    EXPECT_EQ(loader->getLoadedCount(), 1);
    loader->addAtlases({{"s.plist", "s"}});
    EXPECT_EQ(loader->getLoadedCount(), 2);
    EXPECT_NE(ImageManager::getInstance()->getSpriteFrame("s::f.png"), nullptr);
    // Both items have arrived, yet nothing is called before the next frame. A call from within
    // create() would have come before the sheet was added.
    EXPECT_EQ(completions, 0);
    tick();
    EXPECT_EQ(completions, 1);
    tick(3);
    EXPECT_EQ(completions, 1);
}

// A screen that lists nothing to load (its list damaged, or its files gone) goes on at once: a bar that
// waits for nothing would hold the title for ever.
TEST_F(LayerLoaderTest, NothingToLoadCompletesInTheNextFrameOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> sheets;
    } cases[] = {{"no list at all", {}}, {"only a sheet that is no sheet", {{"readme.txt", "r"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would carry over from the case before.
        completions = 0;
        IntrusivePtr<LayerLoader> loader(LayerLoader::create({}, counter()));
        loader->addAtlases(c.sheets);
        EXPECT_EQ(completions, 0) << "not while its maker may still add sheets";
        tick();
        EXPECT_EQ(completions, 1);
        tick(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(loader->getTextureCount(), 0u);
    }
}

TEST_F(LayerLoaderTest, TexturesArrivingAfterTheLayerIsGoneTouchNothing) {
    // Several pictures make it likely that some are still being loaded when the layer goes.
    for (int i = 0; i < 6; ++i)
        writePng("late" + std::to_string(i) + ".png", 64, 64);
    {
        IntrusivePtr<LayerLoader> loader(LayerLoader::create(
            {"late0.png", "late1.png", "late2.png", "late3.png", "late4.png", "late5.png", "missing.png"},
            counter()));
        ASSERT_TRUE(loader);
        // create() leaves a reference in the autorelease pool. Clearing the pool drops it, so that
        // the layer dies at the end of this block and not some frames later; a count above 1 would
        // mean that a pending load keeps it alive.
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(loader->getReferenceCount(), 1u);  // ours alone: the layer goes with the pointer
    }
    // The last picture in the cache shows that loading went on without the layer; the frames after
    // it leave time for late reports, the one for the missing file included.
    ASSERT_TRUE(tickUntil([] { return cached("late5.png"); }));
    tick(3);
    EXPECT_EQ(completions, 0);
}

TEST_F(LayerLoaderTest, BarSitsBelowTheCentreAndFillsFromTheLeft) {
    writeSheet("images/title", {"progbar1.png", "progbar2.png"});
    // The sheet must be loaded before the layer is created, because the bar looks up its images at
    // creation.
    ImageManager::getInstance()->load("images/title.plist", "title");
    IntrusivePtr<LayerLoader> loader(LayerLoader::create({}, nullptr));
    EXPECT_EQ(loader->getPosition(), Vec2(W / 2, H / 2));
    ProgressTimer* bar = loader->getProgressBar();
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
    // A midpoint at x = 0 with a change rate of (1, 0) makes the bar grow from its left edge in
    // width only.
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    ASSERT_NE(bar->getSprite(), nullptr);
    EXPECT_EQ(bar->getSprite()->getSpriteFrame()->getRect(), Rect(8, 0, 8, 8));
    Node* holder = bar->getParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getParent(), loader.get());
    // The position is relative to the layer at H / 2, so the bar stands at H / 2 - H / 4 = H / 4
    // above the bottom.
    EXPECT_EQ(holder->getPosition(), Vec2(0, -0.25f * H));
    EXPECT_EQ(bar->getLocalZOrder(), 1);
    EXPECT_FALSE(logged("not created"));
}

TEST_F(LayerLoaderTest, MissingBarImagesAreLoggedAndTheLayerStillWorks) {
    IntrusivePtr<LayerLoader> loader(LayerLoader::create({"x.png"}, counter()));
    ASSERT_TRUE(loader);
    EXPECT_TRUE(logged("Sprite with resource [title::progbar1.png] not created."));
    EXPECT_TRUE(logged("Sprite with resource [title::progbar2.png] not created."));
    // The missing "x.png" also counts as arrived, so completion comes even with no picture at all.
    ASSERT_TRUE(tickUntil([&] { return completions == 1; }));
}
