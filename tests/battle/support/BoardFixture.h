// A private program folder with the fixture level under "Resources/", fresh player data, the log
// captured and a recording game layer whose board plays the level frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RecordingGameLayer.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/documents/DataBase.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/ProgramTest.h"

namespace battletest {

class BoardTest : public kavtest::ProgramTest {
protected:
    // The frame of the scripted runs: 60 per second.
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("board", {.enter = true, .savesInside = true}));
        const std::filesystem::path source =
            std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures" / "maps";
        std::filesystem::copy(
            source, root / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        captureLog();
        freshUserData();
        // The folder's own tables and tutorials (none unless a test writes them), whatever an earlier
        // test read.
        cocos2d::DataBase::getInstance()->onCreate();
        cocos2d::TutorialManager::getInstance()->reset();
        cocos2d::ScoreCounter::getInstance()->reload();
        cocos2d::Collection::getInstance()->load();
        cocos2d::Achievements::getInstance()->clear();
        cocos2d::Achievements::getInstance()->load();
        generator()->reset();
        layer = RecordingGameLayer::make();
        if (layer->getScroller()) layer->getScroller()->setContentSize(cocos2d::Size(1024, 768));
    }

    void TearDown() override {
        layer.reset();
        generator()->reset();
        generator()->setRunning(true);
        cocos2d::Achievements::getInstance()->clear();
        ProgramTest::TearDown();
        cocos2d::ScoreCounter::getInstance()->reload();
        cocos2d::Collection::getInstance()->load();
    }

    // A new layer on a first start's player data, as a second play from nothing.
    void freshStart() {
        layer.reset();
        generator()->reset();
        cocos2d::mlUserData::unload();
        std::filesystem::remove_all(root / "save");
        cocos2d::mlUserData::unload();
        cocos2d::ScoreCounter::getInstance()->reload();
        cocos2d::Collection::getInstance()->load();
        cocos2d::Achievements::getInstance()->clear();
        cocos2d::Achievements::getInstance()->load();
        layer = RecordingGameLayer::make();
        if (layer->getScroller()) layer->getScroller()->setContentSize(cocos2d::Size(1024, 768));
    }

    cocos2d::GameBoard& board() { return layer->getBoard(); }
    static cocos2d::WaveGenerator* generator() { return cocos2d::WaveGenerator::getInstance(); }
    static int counter(int index) { return cocos2d::ScoreCounter::getInstance()->get(index); }
    static int gold() { return counter(cocos2d::ScoreCounter::kBattleMoney); }
    static int lives() { return counter(cocos2d::ScoreCounter::kLives); }

    // The level as the real layer loads it: the board's part, then the start of play.
    void load(int level, int mode = 0) {
        board().loadLevel(level, mode);
        board().startGame();
    }

    // Frames until the board is finished (or the limit); the number of frames run.
    int runToEnd(int limit = 60 * 600) {
        int frames = 0;
        while (!board().isFinished() && frames < limit) {
            board().update(kFrame);
            ++frames;
        }
        return frames;
    }

    // Under Resources/.
    void writeResource(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }

    // Progress of an achievement of the fixture list (one per event it counts).
    static int progressOf(const std::string& achievement) {
        const auto& all = cocos2d::Achievements::getInstance()->getAchievements();
        auto found = all.find(achievement);
        return found == all.end() ? -1 : found->second.progress;
    }

    IntrusivePtr<RecordingGameLayer> layer;
};

}  // namespace battletest
