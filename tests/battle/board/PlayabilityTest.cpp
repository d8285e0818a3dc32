// The first level as shipped, played on the board to its end: three lantern-towers on its open places
// (two Bolt Throwers and a mortar, what its starting coppers buy) hold the road; with nothing built the
// Murk get through. Catches a balance or battle change that makes the first level unwinnable or free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../support/RecordingGameLayer.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/ProgramTest.h"

using namespace cocos2d;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class Playability : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("play", {.enter = true, .savesInside = true}));
        FileUtils::getInstance()->addSearchPath(std::string(KAV_RESOURCES_DIR) + "/");
        FileUtils::getInstance()->purgeCachedEntries();
        captureLog();
        freshUserData();
        // The balance tables are not read here: they stay the suite's, and the shipped units and towers
        // carry the same values in their own files (the content checker holds the two equal).
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
        Achievements::getInstance()->clear();
        WaveGenerator::getInstance()->reset();
        layer = battletest::RecordingGameLayer::make();
        layer->getScroller()->setContentSize(Size(1366, 768));
    }
    void TearDown() override {
        layer.reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }

    // The places of the level file that a tower can stand on.
    static std::vector<Vec2> openPlaces(int level) {
        pugi::xml_document map;
        const std::string path =
            std::string(KAV_RESOURCES_DIR) + "/ini/maps/map" + std::to_string(level) + ".xml";
        std::vector<Vec2> places;
        if (!map.load_file(path.c_str())) return places;
        for (pugi::xml_node place : map.document_element().child("towerplaces").children("place"))
            if (std::string(place.attribute("active").as_string()) == "yes")
                places.emplace_back(place.attribute("x").as_float(), place.attribute("y").as_float());
        return places;
    }

    // Plays the level to its end with the towers of the plan; the result handed to the layer.
    LevelResult play(int level, const std::vector<std::string>& plan) {
        GameBoard& board = layer->getBoard();
        board.loadLevel(level, 0);
        board.startGame();
        const std::vector<Vec2> places = openPlaces(level);
        for (size_t i = 0; i < plan.size() && i < places.size(); ++i) {
            IntrusivePtr<Unit> tower = ::create<Unit>(plan[i] + "1.xml", nullptr);
            EXPECT_TRUE(tower) << plan[i];
            if (!tower) continue;
            tower->placeAt(places[i]);
            board.addUnit(tower);
        }
        for (int frame = 0; frame < 30 * 900 && !board.isFinished(); ++frame)
            board.update(kFrame);
        EXPECT_TRUE(board.isFinished());
        return layer->results.empty() ? LevelResult() : layer->results.front();
    }

    IntrusivePtr<battletest::RecordingGameLayer> layer;
};

}  // namespace

TEST_F(Playability, TheFirstLevelIsWonByThreeTowersOnItsPlaces) {
    const LevelResult result = play(0, {"bolter", "mortar", "bolter"});
    EXPECT_GT(result.livesAtEnd, 0);
    EXPECT_GE(result.stars, 1);
}

TEST_F(Playability, TheFirstLevelIsLostWithNothingBuilt) {
    const LevelResult result = play(0, {});
    EXPECT_LE(result.livesAtEnd, 0);
    EXPECT_EQ(result.stars, 0);
}
