/*
 * Prepares the global state that tests of the shipped screens draw from, and the stages and scenes
 * they draw on. The search paths, the file lookup cache, the font caches, the language table and
 * the loaded sheets belong to process-wide singletons or static caches, so what one test sets here
 * stays until another call replaces it. Paths are therefore set first, caches dropped next, and
 * texts or sheets read last. The drawing helpers keep no state of their own.
 */
#include "StagedGame.h"

#include <pugixml.hpp>

#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"

#ifndef KAV_RESOURCES_DIR
// Used when the build names no folder; being relative, it then depends on the working directory.
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace kavtest {

namespace fs = std::filesystem;
using namespace cocos2d;

fs::path stagedData() {
    return KAV_RESOURCES_DIR;
}

bool stagedArt() {
    return fs::is_directory(stagedData() / "images");
}

std::vector<std::string> guideCards() {
    pugi::xml_document guide;
    std::vector<std::string> cards;
    // A guide that is absent or malformed gives an empty list, not an error.
    if (!guide.load_file((stagedData() / "ini/layers/wiki_units.xml").c_str())) return cards;
    // Searches the whole tree, so the grid may move within the layout. Without a match the node is
    // null, and the loop below runs zero times.
    const pugi::xml_node grid = guide.find_node([](const pugi::xml_node& node) {
        return std::string_view(node.attribute("name").value()) == "units2";
    });
    for (const pugi::xml_node& item : grid.child("items").children("item"))
        cards.push_back(item.attribute("name").value());
    return cards;
}

void linkStagedData(const fs::path& root) {
    // <root>/Resources must exist and hold none of these names yet: create_symlink throws
    // otherwise.
    for (const fs::directory_entry& entry : fs::directory_iterator(stagedData()))
        if (entry.path().filename() != "pc")
            fs::create_symlink(entry.path(), root / "Resources" / entry.path().filename());
    FileUtils::getInstance()->purgeCachedEntries();
}

void useStagedLanguage(const std::string& code, bool programFirst) {
    const std::string staged = stagedData().string() + "/";
    std::vector<std::string> paths;
    // Earlier paths win, so a language's own file hides the common one; "en" has no folder of its
    // own in the list.
    if (programFirst) paths.push_back("Resources/");
    if (code != "en") paths.push_back(staged + code + "/");
    paths.push_back(staged);
    FileUtils::getInstance()->setSearchPaths(paths);
    FileUtils::getInstance()->purgeCachedEntries();
    // The font caches are separate from the file lookups and would go on serving the previous
    // language's fonts.
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
    Language::getInstance()->onCreate();
    Language::getInstance()->setLanguage(code);
}

void useProgramResources() {
    FileUtils::getInstance()->setSearchPaths({"Resources/"});
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}

void loadSheets(std::initializer_list<const char*> names) {
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (const char* name : names)
        images->load(std::string("images/") + name + ".plist", name);
}

std::unique_ptr<OffscreenStage> halfSizeStage() {
    return std::make_unique<OffscreenStage>(683, 384, 1366, 768);
}

void runFor(OffscreenStage& stage, float seconds, float dt) {
    // The half frame of slack keeps rounding from adding a frame: 1 second at 0.25 runs at t = 0,
    // 0.25, 0.5 and 0.75, four frames.
    for (float t = 0; t + dt / 2 < seconds; t += dt)
        stage.run(nullptr, 1, dt);
}

IntrusivePtr<SmartScene> pictureScene(const std::string& image) {
    Layer* field = Layer::create();
    if (Sprite* picture = Sprite::create(image)) {
        picture->setAnchorPoint(Vec2::ZERO);
        // One factor for both axes: a picture 683 wide is doubled, its height with it. If the
        // picture can't be made, the scene's layer stays empty.
        picture->setScale(1366.0f / picture->getContentSize().width);
        field->addChild(picture);
    }
    return ::create<SmartScene>(IntrusivePtr<Layer>(field));
}

::testing::AssertionResult matchesReferenceFrom(const fs::path& directory, GLViewImpl* view,
                                                const std::string& area, const std::string& name,
                                                int tolerance, double maxDifferingFraction) {
    // The working directory is shared by the whole process, so it is put back before the result is
    // handed on.
    const fs::path here = fs::current_path();
    fs::current_path(directory);
    ::testing::AssertionResult result = matchesReference(view, area, name, tolerance, maxDifferingFraction);
    fs::current_path(here);
    return result;
}

}  // namespace kavtest
