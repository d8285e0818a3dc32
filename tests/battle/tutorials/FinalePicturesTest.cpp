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
#include "framework/support/StagedGame.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../battle/tutorials";

class FinalePictures : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        launchDirectory = std::filesystem::current_path();
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("finalepictures", {.enter = true, .savesInside = true}));
        freshUserData();
        stage = kavtest::halfSizeStage();
        ASSERT_NE(stage->view(), nullptr);
        kavtest::useStagedLanguage("en");
        kavtest::loadSheets({"images"});
        ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("images::ch/elder.png"))
            << "the game's art is not staged";
    }

    void TearDown() override {
        TutorialManager::getInstance()->reset();
        scene.reset();
        stage.reset();
        kavtest::useStagedLanguage("en");
        ImageManager::getInstance()->reset();
        kavtest::useProgramResources();
        ProgramTest::TearDown();
        TutorialManager::getInstance()->reset();
    }

    // The last level's battle picture (its lower part) under the layers a tutorial pushes.
    void showField() {
        scene = kavtest::pictureScene("images/maps/map30.jpg");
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

    ::testing::AssertionResult matches(const std::string& name) const {
        return kavtest::matchesReferenceFrom(launchDirectory, stage->view(), kArea, name);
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
        kavtest::useStagedLanguage(language);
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
