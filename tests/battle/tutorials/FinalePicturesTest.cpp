// The story's screens as the player sees them, drawn headless at half size from the staged game data
// over the last level's picture and compared with the pictures in reference/: the Warden's choice and
// both endings, in English and Russian, each started by the event the game sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data/UserData.h"
#include "battle/tutorials/TutorialManager.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../battle/tutorials";

class FinalePictures : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        launchDirectory = std::filesystem::current_path();
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("finalepictures", {.enter = true, .savesInside = true}));
        freshUserData();
        stage = std::make_unique<kavtest::OffscreenStage>(683, 384, 1366, 768);
        ASSERT_NE(stage->view(), nullptr);
        useLanguage("en");
        ImageManager* images = ImageManager::getInstance();
        images->reset();
        images->load("images/images.plist", "images");
        ASSERT_TRUE(images->getSpriteFrame("images::ch/elder.png")) << "the game's art is not staged";
    }

    void TearDown() override {
        TutorialManager::getInstance()->reset();
        scene.reset();
        stage.reset();
        useLanguage("en");
        ImageManager::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths({"Resources/"});
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
        ProgramTest::TearDown();
        TutorialManager::getInstance()->reset();
    }

    void useLanguage(const std::string& code) {
        const std::string staged = std::string(KAV_RESOURCES_DIR) + "/";
        std::vector<std::string> paths;
        if (code != "en") paths.push_back(staged + code + "/");
        paths.push_back(staged);
        FileUtils::getInstance()->setSearchPaths(paths);
        FileUtils::getInstance()->purgeCachedEntries();
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage(code);
    }

    // The last level's battle picture (its lower part) under the layers a tutorial pushes.
    void showField() {
        Layer* field = Layer::create();
        if (Sprite* map = Sprite::create("images/maps/map30.jpg")) {
            map->setAnchorPoint(Vec2::ZERO);
            map->setScale(1366.0f / map->getContentSize().width);
            field->addChild(map);
        }
        scene = ::create<SmartScene>(IntrusivePtr<Layer>(field));
        stage->run(scene.get(), 1);
    }

    // The tutorial the event starts, over a fresh field, with every tutorial unseen.
    Tutorial* start(const std::string& event) {
        showField();
        for (const char* name : {"t_story", "t_end1", "t_end2"})
            UserData::getInstance()->set<int>(std::string("tutorial") + name, 0);
        TutorialManager* manager = TutorialManager::getInstance();
        manager->reset();
        if (!manager->dispatch(event)) return nullptr;
        Tutorial* shown = manager->getCurrent();
        return shown && scene->getGroups().size() == 2 && scene->getGroups().back().back() == shown ? shown
                                                                                                    : nullptr;
    }

    // The frame against reference/; a differing frame is written under the test's own working directory,
    // not the program folder that goes with the test.
    ::testing::AssertionResult matches(const std::string& name) const {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(launchDirectory);
        ::testing::AssertionResult result = kavtest::matchesReference(stage->view(), kArea, name);
        std::filesystem::current_path(here);
        return result;
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<SmartScene> scene;
    std::filesystem::path launchDirectory;
};

}  // namespace

TEST_F(FinalePictures, TheChoiceAndBothEndingsInBothLanguages) {
    struct Screen {
        const char* event;
        const char* picture;
        int seconds;  // long enough for every line to have faded in
    };
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        for (const Screen& s : {Screen{"level_start_29", "story", 1}, Screen{"theend1", "end1", 4},
                                Screen{"theend2", "end2", 4}}) {
            SCOPED_TRACE(s.picture);
            ASSERT_TRUE(start(s.event));
            // Frames of a quarter second: the actions end where a player's frames end them.
            stage->run(nullptr, 4 * s.seconds, 0.25f);
            EXPECT_TRUE(matches(std::string(s.picture) + "_" + language));
        }
    }
}
