/*
 * Prepares and clears the surroundings of a measured screen, largely through the game's
 * singletons. The constructor drops cached file lookups and the loaded save store before it opens
 * the view and loads the texts, so these start from the new search paths. Between setup and
 * closeView, callers load sheets and draw frames on the shared director.
 */
#include "bench/support/BenchScreen.h"

#include <cstdlib>

#include "framework/documents/mlUserData.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/LogLines.h"

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

USING_NS_CC;

namespace kavbench {

BenchScreen::BenchScreen(const std::string& name, bool programFirst)
    : _folder(name + "-bench", {.enter = true, .savesInside = true}) {
    if (!_folder.ok()) std::abort();
    kavtest::silenceLog();
    FileUtils* files = FileUtils::getInstance();
    const std::string staged = std::string(KAV_RESOURCES_DIR) + "/";
    if (programFirst)
        files->setSearchPaths({"Resources/", staged});
    else
        files->setSearchPaths({staged});
    files->purgeCachedEntries();
    mlUserData::unload();
    _view = GLViewImpl::createOffscreen(name, 1366, 768);
    if (!_view) std::abort();
    // This object's own reference, given back by the release in closeView.
    _view->retain();
    Director::getInstance()->setOpenGLView(_view);
    _view->setDesignResolutionSize(1366, 768, ResolutionPolicy::SHOW_ALL);
    Language::getInstance()->onCreate();
}

BenchScreen::~BenchScreen() {
    closeView();
    mlUserData::unload();
    kavtest::stopLog();
}

void BenchScreen::closeView() {
    // The pointer doubles as the done flag: after an explicit call, the destructor's call does
    // nothing here.
    if (!_view) return;
    Director* director = Director::getInstance();
    director->purgeDirector();
    director->setOpenGLView(nullptr);
    _view->end();
    _view->release();
    _view = nullptr;
    Director::destroyInstance();
    ImageManager::getInstance()->reset();
}

void BenchScreen::frames(int count) {
    for (int i = 0; i < count; ++i)
        Director::getInstance()->drawScene(1.0f / 60.0f);
}

void BenchScreen::loadSheets(std::initializer_list<const char*> names) {
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (const char* name : names)
        images->load(std::string("images/") + name + ".plist", name);
}

}  // namespace kavbench
