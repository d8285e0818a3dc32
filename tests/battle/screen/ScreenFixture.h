// A private program folder with the units' tables, the board's fixture level folder and the screen's
// fixtures over them
// ("Resources/"), the staged game data (fonts, sheets) behind them on the search path, a fresh director
// with a 1024 x 768 design view, fresh player data and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "battle/screen/GameLayer.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/documents/DataBase.h"
#include "framework/resources/Language.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/ProgramTest.h"

namespace screentest {

class ScreenTest : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("screen", {.enter = true, .savesInside = true}));
        const std::filesystem::path fixtures = std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures";
        const auto options =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        // The units' balance and gear tables first.
        std::filesystem::copy(fixtures / "ini", root / "Resources" / "ini", options);
        std::filesystem::copy(fixtures / "maps", root / "Resources", options);
        std::filesystem::copy(fixtures / "screen", root / "Resources", options);
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->addSearchPath(std::string(KAV_RESOURCES_DIR) + "/");
        files->purgeCachedEntries();
        showDesignView(DirectorUse::Fresh);
        kavtest::showDesignView(director, 1024, 768);
        captureLog();
        freshUserData();
        // The tables and texts of these folders, whatever an earlier test read.
        cocos2d::DataBase::getInstance()->onCreate();
        cocos2d::Language::getInstance()->onCreate();
        cocos2d::ScoreCounter::getInstance()->reload();
        cocos2d::Collection::getInstance()->load();
        cocos2d::Achievements::getInstance()->clear();
        cocos2d::Achievements::getInstance()->load();
        battletest::registerGameTypes();
        generator()->reset();
        cocos2d::ImageManager::getInstance()->dropLevelScopes();
        // The sheets the battle's screens name, as the title has loaded them.
        cocos2d::ImageManager::getInstance()->load("images/title.plist", "title");
        cocos2d::ImageManager::getInstance()->load("images/game.plist", "game");
    }

    void TearDown() override {
        generator()->reset();
        generator()->setRunning(true);
        cocos2d::Achievements::getInstance()->clear();
        cocos2d::ImageManager::getInstance()->dropLevelScopes();
        ProgramTest::TearDown();
        cocos2d::ScoreCounter::getInstance()->reload();
        cocos2d::Collection::getInstance()->load();
    }

    static cocos2d::WaveGenerator* generator() { return cocos2d::WaveGenerator::getInstance(); }
    static float timeScale() { return cocos2d::Director::getInstance()->getScheduler()->getTimeScale(); }
    static int counter(int index) { return cocos2d::ScoreCounter::getInstance()->get(index); }
    static void setCounter(int index, int value) {
        cocos2d::ScoreCounter::getInstance()->add(index, value - counter(index));
    }

    // Frames of the current layer; a wave waiting for its icon's tap is started as the tap would.
    static void play(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            if (!generator()->isRunning()) generator()->setRunning(true);
            if (cocos2d::GameLayer* layer = cocos2d::GameLayer::current) layer->update(dt);
        }
    }

    void writeResource(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }
};

// The text a label node shows; empty for a node that is no label.
inline std::string textOf(cocos2d::Node* node) {
    auto* label = dynamic_cast<cocos2d::LabelProtocol*>(node);
    return label ? label->getString() : std::string();
}

}  // namespace screentest
