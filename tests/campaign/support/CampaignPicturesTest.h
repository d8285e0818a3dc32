// A fixture for pictures of the campaign's screens as the game ships them, drawn headless at half size
// from the staged data. The process-wide counters keep the starting grant while a test runs and get
// back what they held before; the rest a screen needs, each test adds between these steps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/data/ScoreCounter.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/quests/QuestManager.h"
#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"

namespace campaigntest {

class CampaignPicturesTest : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Notes where the run started and the gold it had, then enters a program folder named after `area`
    // with a fresh save, the log captured. Wrap the call in ASSERT_NO_FATAL_FAILURE.
    void openFolder(const std::string& area) {
        launchDirectory = std::filesystem::current_path();
        goldBefore = cocos2d::ScoreCounter::getInstance()->get(cocos2d::ScoreCounter::kGold);
        ASSERT_NO_FATAL_FAILURE(openProgramFolder(area, {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
    }

    // The half-size stage in English with the sheets loaded; `probe`, a frame of them, tells that the art
    // is staged. Wrap the call in ASSERT_NO_FATAL_FAILURE.
    void showStage(std::initializer_list<const char*> sheets, const std::string& probe) {
        stage = kavtest::halfSizeStage();
        ASSERT_NE(stage->view(), nullptr);
        useLanguage("en");
        kavtest::loadSheets(sheets);
        ASSERT_TRUE(cocos2d::ImageManager::getInstance()->getSpriteFrame(probe))
            << "the game's art is not staged";
    }

    // The quests and tutorials read anew, and the starting grant in place of whatever other tests left.
    static void startQuests() {
        cocos2d::QuestManager::getInstance()->reset();
        cocos2d::TutorialManager::getInstance()->reset();
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        counters->add(cocos2d::ScoreCounter::kGold, 300 - counters->get(cocos2d::ScoreCounter::kGold));
    }

    // The first of TearDown, once the scene is gone: the stage and its sheets, and the program's own
    // resources and language back.
    void closeStage() {
        stage.reset();
        cocos2d::ImageManager::getInstance()->reset();
        kavtest::useProgramResources();
        cocos2d::Language::getInstance()->onCreate();
        cocos2d::xmlLoader::erase_macro("LOCALE");
        cocos2d::xmlLoader::erase_macro("LOCALE_DIR");
    }

    // The last of TearDown, after ProgramTest's: the quests read anew and the gold as before the test.
    void restoreQuestsAndGold() const {
        cocos2d::QuestManager::getInstance()->reset();
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        counters->add(cocos2d::ScoreCounter::kGold, goldBefore - counters->get(cocos2d::ScoreCounter::kGold));
    }

    static void useLanguage(const std::string& code) { kavtest::useStagedLanguage(code); }

    // A tap at a design point as the window sends it, and one frame.
    void tap(const cocos2d::Vec2& point) {
        cocos2d::InputInjection::touchBegan(7, point);
        cocos2d::InputInjection::touchEnded(7, point);
        stage->run(nullptr, 1, kFrame);
    }
    // A tap where the node stands.
    void tap(cocos2d::Node* node) { tap(onScreen(node)); }

    static cocos2d::Vec2 onScreen(cocos2d::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    std::filesystem::path launchDirectory;
    int goldBefore = 0;
};

}  // namespace campaigntest
