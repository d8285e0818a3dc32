#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "cocos2d.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ActionStrings.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/LayerLoader.h"

using namespace cocos2d;

namespace {

class ResourceNamesTest : public restest::ResourcesTest {};

// Every loader of files named by data refuses a name that climbs out of "Resources/", although the
// file it names is there (beside "Resources/", in the program folder).
TEST_F(ResourceNamesTest, NamesThatLeaveTheResourceFoldersAreRefusedAndLogged) {
    folder().writeFile("secret.xml", "<secret/>");
    writePng("../outside.png", 8, 8);
    writeSheet("../sheet", {"a.png"});
    writeWav("../boom.wav", 50);
    // With these a data file under "ini/" gets a cache, which for this name would land beside the
    // program folder.
    folder().makeFolder("Resources/ini");
    folder().makeFolder("dat");
    const std::filesystem::path strayCache = root.parent_path() / "secret.dat";

    struct Row {
        const char* what;
        std::string name;
        std::function<bool(const std::string&)> loads;  // whether the file was used
    };
    const std::vector<Row> rows = {
        {"document", "../secret.xml",
         [](const std::string& n) { return static_cast<bool>(loadXmlDocument(n)->document_element()); }},
        {"document with a cache", "ini/../../secret.xml",
         [&](const std::string& n) {
             const bool read = static_cast<bool>(loadXmlDocument(n)->document_element());
             return std::filesystem::remove(strayCache) || read;
         }},
        {"sheet", "../sheet.plist",
         [](const std::string& n) {
             ImageManager::getInstance()->load(n, "outside");
             return ImageManager::getInstance()->getSpriteFrame("outside::a.png") != nullptr;
         }},
        {"sprite", "../outside.png",
         [](const std::string& n) {
             return IntrusivePtr<Sprite>(createSpriteFromFrameOrFile(n)) != nullptr;
         }},
        {"animation frame", "../outside.png",
         [](const std::string& n) { return createAnimation(1, {n}) != nullptr; }},
        {"image property", "../outside.png",
         [](const std::string& n) {
             IntrusivePtr<Sprite> sprite(Sprite::create());
             xmlLoader::set_property(sprite, "image", n);
             return sprite->getTexture() != nullptr && sprite->getContentSize().width == 8;
         }},
        {"sound", "../boom.wav",
         [](const std::string& n) {
             AudioEngine::getInstance()->setSoundEnabled(true);
             return AudioEngine::getInstance()->playEffect(n, false) >= 0;
         }},
        {"preloaded texture", "../outside.png",
         [](const std::string& n) {
             int done = 0;
             IntrusivePtr<LayerLoader> loader(LayerLoader::create({n}, [&done] { ++done; }));
             // The refused texture counts as arrived, so the loader still completes.
             EXPECT_TRUE(tickUntil([&] { return done > 0; }));
             return Director::getInstance()->getTextureCache()->getTextureForKey(
                        FileUtils::getInstance()->fullPathForFilename(n)) != nullptr;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        logLines.clear();
        EXPECT_FALSE(row.loads(row.name));
        EXPECT_TRUE(logged("resource name leaves the resource folders [" + row.name + "]"));
        tick();  // a new frame for the sound
    }
}

}  // namespace
