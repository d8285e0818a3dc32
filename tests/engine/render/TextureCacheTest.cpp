// The texture cache: loads through the search paths, caching by full path, the loader thread
// with completions on the main thread, and the sheet cache's texture path rules.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Console.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "desktop/FileUtils.h"
#include "framework/support/WaitFor.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

// These tests write real image and sheet files into a temporary resource tree, ask the texture
// cache for them, and compare the textures, counts and log lines that come back. The fixture
// points the file lookup at that tree before a test and restores it afterwards. Synchronous loads
// can be checked at once, while results from the loader thread need scheduler updates on the main
// thread, which pumpUntil supplies. The sheet tests build plists from one template and check which
// cached texture their frames end up sharing.
USING_NS_CC;
namespace fs = std::filesystem;

namespace {

class TextureFiles : public ::testing::Test {
protected:
    // Files must be written below Resources/, since that is the search path set here relative to
    // the temporary root.
    void SetUp() override {
        // mkdtemp replaces the X characters inside the buffer itself, so the pattern has to be a
        // writable string rather than a literal.
        std::string pattern = (fs::temp_directory_path() / "kavtex-XXXXXX").string();
        // The trailing slash matters because the root is used as a prefix for the relative search
        // path.
        root = std::string(::mkdtemp(pattern.data())) + "/";
        files = FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths({"Resources/"});
        cache = Director::getInstance()->getTextureCache();
        ASSERT_NE(cache, nullptr);
        // The sink captures this fixture, so it has to be taken out again before the fixture
        // object goes.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink goes first, so that messages logged while the director shuts down don't reach this
    // object. The director goes before the files, because its cache may still have loads under way
    // from the temporary folder.
    void TearDown() override {
        setLogSink(nullptr);
        Director::destroyInstance();
        files->setDefaultResourceRootPath(savedRoot);
        files->setSearchPaths({});
        // With an error code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A w x h PNG whose pixel colour encodes its position.
    std::string png(const std::string& relative, int w, int h) {
        fs::path p = fs::path(root) / relative;
        fs::create_directories(p.parent_path());
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        // Red is the column times 10 and green the row times 10. In a 4 x 3 image, pixel 5 is
        // column 5 % 4 = 1 and row 5 / 4 = 1, giving 10 and 10. The cast wraps above 255, so in
        // wide images the colours repeat: column 26 gives 260, stored as 4.
        for (int i = 0; i < w * h; ++i) {
            px[i * 4] = static_cast<unsigned char>(i % w * 10);
            px[i * 4 + 1] = static_cast<unsigned char>(i / w * 10);
            px[i * 4 + 2] = 200;
            px[i * 4 + 3] = 255;
        }
        Image image;
        image.initWithRawData(px.data(), w, h);
        EXPECT_TRUE(image.saveToFile(p.string()));
        return p.string();
    }

    // Runs frames of the scheduler until the condition holds, the loader thread given real time.
    bool pumpUntil(const std::function<bool()>& done) {
        // A time step of 0 lets the scheduler deliver finished loads without moving game time
        // forward.
        return kavtest::stepUntil(
            done, [] { Director::getInstance()->getScheduler()->update(0); }, std::chrono::milliseconds(1));
    }

    // Looks for a part of a line, so tests can check the bracketed name without fixing the rest of
    // the message.
    bool logged(const std::string& text) const {
        for (auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    FileUtils* files = nullptr;
    // Borrowed from the director: once Director::destroyInstance() has run, this pointer must not
    // be used.
    TextureCache* cache = nullptr;
    std::string root, savedRoot;
    std::vector<std::string> logLines;
};

TEST_F(TextureFiles, AddImageCachesByFullPath) {
    std::string full = png("Resources/images/a.png", 4, 3);
    Texture2D* t = cache->addImage("images/a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    EXPECT_EQ(t->getContentSize(), Size(4, 3));
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    // Byte offset 4 * 5 is pixel 1 * 4 + 1 = 5 at four bytes a pixel.
    EXPECT_EQ(t->getPixelData()[4 * 5 + 0], 10);  // pixel (1, 1): red encodes x, green y
    EXPECT_EQ(t->getPixelData()[4 * 5 + 1], 10);
    // The relative name and the full path have to resolve to one key; otherwise the count below
    // would be 2.
    EXPECT_EQ(cache->addImage("images/a.png"), t);
    EXPECT_EQ(cache->addImage(full), t);  // the same file by its full path
    EXPECT_EQ(cache->getTextureForKey(full), t);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// JPEG is lossy, hence the tolerance of 4 on red, and it stores no alpha, so the loader has to
// fill in 255.
TEST_F(TextureFiles, ReadsJpegToo) {
    fs::path p = fs::path(root) / "Resources/images/maps/map1.jpg";
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SaveJPG(s, p.c_str(), 95), 0);
    SDL_FreeSurface(s);
    Texture2D* t = cache->addImage("images/maps/map1.jpg");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_NEAR(t->getPixelData()[0], 200, 4);
    EXPECT_EQ(t->getPixelData()[3], 255);
}

// Covers a file that isn't there and one that is there but can't be decoded. A failed load must
// leave no entry behind, which the final count checks.
TEST_F(TextureFiles, FailuresLogTheNameAndGiveNull) {
    fs::create_directories(fs::path(root) / "Resources/images");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load.
    std::ofstream(fs::path(root) / "Resources/images/broken.png") << "this is no image";
    const char* names[] = {"images/none.png", "images/broken.png", ""};
    for (const char* n : names) {
        // Cleared for each name, so a message from an earlier round can't satisfy the check.
        logLines.clear();
        EXPECT_EQ(cache->addImage(n), nullptr) << n;
        EXPECT_TRUE(logged(std::string("[") + n + "]")) << n;
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureFiles, RemoveUnusedKeepsTexturesHeldElsewhere) {
    png("Resources/a.png", 2, 2);
    png("Resources/b.png", 2, 2);
    Texture2D* kept = cache->addImage("a.png");
    cache->addImage("b.png");
    // This second reference is what marks the texture as used; b.png has just the cache's own.
    kept->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), kept);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    // From here the cache holds the last reference, so kept may not be touched after the next
    // removal.
    kept->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureFiles, AsyncCompletesOnTheMainThread) {
    png("Resources/big.png", 300, 200);
    const auto mainThread = std::this_thread::get_id();
    std::vector<Texture2D*> got;
    std::vector<std::thread::id> threads;
    auto callback = [&](Texture2D* t) {
        // The vectors need no lock as long as the callbacks run on the main thread, which is what
        // the test verifies.
        got.push_back(t);
        threads.push_back(std::this_thread::get_id());
    };
    cache->addImageAsync("big.png", callback);
    cache->addImageAsync("big.png", callback);  // a second request for the same file while loading
    EXPECT_TRUE(got.empty()) << "never called from inside addImageAsync for a new file";
    // Both requests must be answered, each through its own callback but with one shared texture.
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0], cache->getTextureForKey("big.png"));
    EXPECT_EQ(got[0]->getPixelsWide(), 300);
    for (auto id : threads)
        EXPECT_EQ(id, mainThread);

    // Already cached: reported at once, and the synchronous path finds the same texture.
    got.clear();
    // No pumping follows: for a cached file the callback has to run before addImageAsync returns.
    cache->addImageAsync("big.png", callback);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], cache->addImage("big.png"));
}

TEST_F(TextureFiles, AsyncFailureIsReportedWithNull) {
    fs::create_directories(fs::path(root) / "Resources");
    std::ofstream(fs::path(root) / "Resources/bad.png") << "garbage";
    int calls = 0;
    // A pointer value no texture has, so that null afterwards proves the callback passed null and
    // it isn't just the starting value.
    Texture2D* got = reinterpret_cast<Texture2D*>(1);
    auto callback = [&](Texture2D* t) {
        ++calls;
        got = t;
    };
    cache->addImageAsync("bad.png", callback);
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(got, nullptr);
    // Accepts the requested name or a full path ending in it.
    EXPECT_TRUE(logged("[bad.png]") || logged("bad.png]"));

    calls = 0;
    got = reinterpret_cast<Texture2D*>(1);
    cache->addImageAsync("missing.png", callback);
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(logged("[missing.png]"));
}

TEST_F(TextureFiles, CacheGoingAwayWithLoadsPendingIsHarmless) {
    for (int i = 0; i < 8; ++i)
        png("Resources/p" + std::to_string(i) + ".png", 256, 256);
    int calls = 0;
    for (int i = 0; i < 8; ++i)
        cache->addImageAsync("p" + std::to_string(i) + ".png", [&](Texture2D*) { ++calls; });
    // No scheduler update has run since the requests, so no completion has been delivered yet and
    // all eight are dropped with the director.
    Director::destroyInstance();  // takes the cache and its loader with it
    // getInstance() makes a new director here; its scheduler must not receive the old cache's
    // completions. TearDown destroys this one.
    Director::getInstance()->getScheduler()->update(0);
    EXPECT_EQ(calls, 0);
}

// Opens the protected frame map to the tests, so they can look at frames without going through the
// cache's public lookup.
class FrameSheet : public SpriteFrameCache {
public:
    SpriteFrame* frame(const std::string& name) { return _spriteFrames.at(name); }
    ssize_t count() const { return _spriteFrames.size(); }
};

std::string sheetXml(const std::string& textureFileName) {
    std::string meta = "<key>format</key><integer>2</integer>";
    // Left out when no name is given, which sends the sheet down the path that derives the texture
    // from the plist's name.
    if (!textureFileName.empty())
        meta += "<key>textureFileName</key><string>" + textureFileName + "</string>";
    return "<plist><dict><key>frames</key><dict><key>one.png</key><dict><key>frame</key><string>{{0,0},{2,2}}"
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
           "<string>{2,2}</string></dict></dict><key>metadata</key><dict>" +
           meta + "</dict></dict></plist>";
}

TEST_F(TextureFiles, SheetTextureIsFoundBesideThePlistOrByItsName) {
    // With textureFileName: relative to the plist's own folder.
    fs::create_directories(fs::path(root) / "Resources/images/sub");
    std::ofstream(fs::path(root) / "Resources/images/title.plist") << sheetXml("sub/title_atlas.png");
    // This folder lies under images/, not directly under the search path, so looking up
    // "sub/title_atlas.png" there would fail. It is found only by starting from the plist's
    // folder.
    std::string atlas = png("Resources/images/sub/title_atlas.png", 4, 4);
    // Without: the plist path with ".plist" replaced by ".png", through the search paths.
    std::ofstream(fs::path(root) / "Resources/images/game.plist") << sheetXml("");
    png("Resources/images/game.png", 4, 4);

    // Both sheets define "one.png", so each gets its own cache; in a shared one the first sheet's
    // frame could pass for the second's.
    FrameSheet sheets;
    sheets.init();
    sheets.addSpriteFramesWithFile("images/title.plist");
    ASSERT_NE(sheets.frame("one.png"), nullptr);
    EXPECT_EQ(sheets.frame("one.png")->getTexture(), cache->getTextureForKey(atlas));

    FrameSheet game;
    game.init();
    // A texture preloaded asynchronously is the one the sheet uses.
    Texture2D* preloaded = nullptr;
    cache->addImageAsync("images/game.png", [&](Texture2D* t) { preloaded = t; });
    // A failed load would leave preloaded null, so the wait can't succeed on one.
    ASSERT_TRUE(pumpUntil([&] { return preloaded != nullptr; }));
    game.addSpriteFramesWithFile("images/game.plist");
    ASSERT_NE(game.frame("one.png"), nullptr);
    EXPECT_EQ(game.frame("one.png")->getTexture(), preloaded);
}

// The three names fail at different stages: no file, XML that stops halfway, and a well-formed
// sheet whose texture is missing. The last shows that frames must not be registered before their
// texture is there. One cache serves all three, so a leftover frame would also fail the later
// rounds.
TEST_F(TextureFiles, UnreadableSheetsGiveNoFrames) {
    fs::create_directories(fs::path(root) / "Resources");
    std::ofstream(fs::path(root) / "Resources/broken.plist") << "<plist><dict><key>frames</key>";
    std::ofstream(fs::path(root) / "Resources/notexture.plist") << sheetXml("nothere.png");
    FrameSheet sheets;
    sheets.init();
    const char* names[] = {"missing.plist", "broken.plist", "notexture.plist"};
    for (const char* n : names) {
        logLines.clear();
        sheets.addSpriteFramesWithFile(n);
        EXPECT_EQ(sheets.count(), 0) << n;
        EXPECT_FALSE(logLines.empty()) << n;
    }
}

}  // namespace
