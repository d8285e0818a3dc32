// The stage of the box, shop and tutorial tests: a private program folder holding the items' fixtures
// under "Resources/", fresh player data, the log caught, the cooldown item registered, and a running
// scene on a headless 1024 x 768 design view whose frames are stepped by hand. A recording game layer
// named "gamelayer" with an "interface" node (and a "first" node in it) stands in for the battle.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RecordingGameLayer.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/widgets/MenuItemCooldown.h"

namespace battletest {

class ItemsTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        using namespace cocos2d;
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("items", {.enter = true, .savesInside = true}));
        std::filesystem::copy(
            std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures" / "items", root / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // The staged game art and fonts after the fixtures, so labels have their fonts.
        cocos2d::FileUtils::getInstance()->addSearchPath(std::string(KAV_RESOURCES_DIR) + "/");
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFNT::purgeCachedData();
        captureLog();
        freshUserData();
        // The texts as the game has them, whatever an earlier test left loaded.
        Language::getInstance()->onCreate();
        ScoreCounter::getInstance()->reload();
        Factory::getInstance()->registerType<MenuItemCooldown>("menuitemcooldown");
        // The two fixture items' tables, whatever an earlier test read.
        DataBase::getInstance()->onCreate();

        Director::destroyInstance();
        director = Director::getInstance();
        struct DesignView : GLView {};
        auto* view = new DesignView();
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release();
        scene = ::create<SmartScene>();
        layer = RecordingGameLayer::make();
        layer->setName("gamelayer");
        interface = Node::create();
        interface->setName("interface");
        layer->addChild(interface, 9);
        Node* first = Node::create();
        first->setName("first");
        first->setPosition(200, 300);
        interface->addChild(first);
        scene->resetMainLayer(layer);
        director->runWithScene(scene.get());
        frame(0);
        TutorialManager::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
    }

    void TearDown() override {
        using namespace cocos2d;
        // The manager outlives the test: its tutorial and tables go, and it reads the file of the
        // next test's folder anew.
        TutorialManager::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        interface = nullptr;
        layer.reset();
        scene.reset();
        Director::destroyInstance();
        // The screen anchors ("frame:", "right:") were measured on this view.
        resetScreenSizeOfPoints();
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }

    // A resource written anew: the data caches of the folder go with it, so nothing stale is read in
    // its place. The staged game stands behind the fixtures, so a file is made unreadable, not removed.
    void writeResource(const std::string& relative, const std::string& content) {
        folder().writeFile("Resources/" + relative, content);
        forgetCaches();
    }
    void forgetCaches() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.path().extension() == ".dat" && entry.path().parent_path().filename() != "save")
                std::filesystem::remove(entry.path());
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    void frame(float dt) { director->drawScene(dt); }
    void frames(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds; t += dt)
            frame(dt);
    }

    static cocos2d::UserData* data() { return cocos2d::UserData::getInstance(); }
    static int currency() { return cocos2d::ScoreCounter::getInstance()->get(1); }
    static void setCounter(int counter, int value) {
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        counters->add(counter, value - counters->get(counter), false);
    }

    IntrusivePtr<cocos2d::SmartScene> scene;
    IntrusivePtr<RecordingGameLayer> layer;
    cocos2d::Node* interface = nullptr;
};

}  // namespace battletest
