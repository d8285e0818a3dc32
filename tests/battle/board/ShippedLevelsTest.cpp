// Every shipped level loads in both modes without a failure line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/StagedLevels.h"
#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/support/ProgramTest.h"

using namespace cocos2d;

namespace {

class ShippedLevels : public kavtest::ProgramTest {
protected:
    void TearDown() override {
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }
};

}  // namespace

TEST_F(ShippedLevels, EachLoadsInBothModesWithoutAFailureLine) {
    const std::filesystem::path resources = KAV_RESOURCES_DIR;
    const std::vector<int> levels = battletest::stagedLevels(resources);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << resources / "ini" / "maps";
    ASSERT_NO_FATAL_FAILURE(openProgramFolder("shipped-levels", {.enter = true, .savesInside = true}));
    std::filesystem::remove_all(root / "Resources");
    std::filesystem::create_directory_symlink(resources, root / "Resources");
    freshUserData();
    ScoreCounter::getInstance()->reload();
    for (int level : levels)
        for (int mode : {0, 1}) {
            SCOPED_TRACE("level " + std::to_string(level) + " mode " + std::to_string(mode));
            captureLog();
            {
                IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
                layer->getBoard().loadLevel(level, mode);
                EXPECT_FALSE(layer->getBoard().getRoutes().empty());
            }
            for (const char* failure :
                 {"cannot parce", "Node not found", "duplicate routes", "cannot create unit",
                  "names no route", "cannot load xmlfile by path [ini/units/"})
                EXPECT_FALSE(logged(failure)) << failure;
            kavtest::stopLog();
            logLines.clear();
            WaveGenerator::getInstance()->reset();
        }
}
