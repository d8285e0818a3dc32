// Every shipped level loads in both modes without a failure line, and every tower place reaches a road.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/StagedLevels.h"
#include "app/data/ScoreCounter.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/foundations/TextConvert.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/ProgramTest.h"

using namespace cocos2d;

namespace {

// Runs the board on the staged game data instead of the fixture level, inside a program folder of
// its own.
class ShippedLevels : public kavtest::ProgramTest {
protected:
    // The wave generator and the score counter are shared by the whole test program, so both are
    // put back for the next test. The counter is reloaded after the base teardown so that it does
    // not keep values read while this test's folder was open.
    void TearDown() override {
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }

    // The staged game data as the program folder's "Resources".
    void openWithStagedResources(const std::string& name) {
        // A fatal failure leaves only this helper, so its callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NO_FATAL_FAILURE(openProgramFolder(name, {.enter = true, .savesInside = true}));
        // The folder has to go first, since a link cannot be made over an existing path. Whatever
        // is written below "Resources" afterwards lands in the staged data itself.
        std::filesystem::remove_all(root / "Resources");
        std::filesystem::create_directory_symlink(KAV_RESOURCES_DIR, root / "Resources");
        freshUserData();
        ScoreCounter::getInstance()->reload();
    }
};

}  // namespace

TEST_F(ShippedLevels, EachLoadsInBothModesWithoutAFailureLine) {
    const std::filesystem::path resources = KAV_RESOURCES_DIR;
    const std::vector<int> levels = battletest::stagedLevels(resources);
    // With no levels staged the loop would pass without checking anything, so the test reports
    // itself as skipped.
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << resources / "ini" / "maps";
    ASSERT_NO_FATAL_FAILURE(openWithStagedResources("shipped-levels"));
    for (int level : levels)
        for (int mode : {0, 1}) {
            SCOPED_TRACE("level " + std::to_string(level) + " mode " + std::to_string(mode));
            captureLog();
            {
                // The layer lives in a block of its own so that it is let go before the log is
                // searched, and lines logged on its way out count too.
                IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
                layer->getBoard().loadLevel(level, mode);
                EXPECT_FALSE(layer->getBoard().getRoutes().empty());
            }
            // Each text has to match the program's log wording letter for letter: one that is
            // never logged passes unnoticed.
            for (const char* failure :
                 {"cannot parce", "Node not found", "duplicate routes", "cannot create unit",
                  "names no route", "cannot load xmlfile by path [ini/units/"})
                EXPECT_FALSE(logged(failure)) << failure;
            kavtest::stopLog();
            // Emptied for each level and mode, so that a failure line is not blamed on the next
            // one as well.
            logLines.clear();
            WaveGenerator::getInstance()->reset();
        }
}

// A place no tower can shoot a road from is a trap: with the shortest-ranged tower the level lets the
// player build standing on it, the board's own targeting aims at a Murk somewhere on a Murk road (the
// glimcart's road carries no Murk). The probe is an earth Murk, which every such tower hits: which roads a
// tower's shots reach by layer is the player's choice of tower.
TEST_F(ShippedLevels, EveryPlaceReachesARoadWithTheShortestRangedTowerTheLevelBuilds) {
    const std::filesystem::path resources = KAV_RESOURCES_DIR;
    const std::vector<int> levels = battletest::stagedLevels(resources);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << resources / "ini" / "maps";
    ASSERT_NO_FATAL_FAILURE(openWithStagedResources("place-reach"));
    // The list of towers is shared and may have been read from another folder, so it is emptied
    // and read again from the staged data.
    mlTowersInfo::getInstance()->clear();
    mlTowersInfo::getInstance()->onCreate();
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        pugi::xml_document file;
        ASSERT_TRUE(
            file.load_file((resources / "ini" / "maps" / ("map" + std::to_string(level) + ".xml")).c_str()));
        const pugi::xml_node map = file.document_element();
        IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
        // The board aims at nothing near the edge of the painted map.
        IntrusivePtr<Sprite> picture = Sprite::create("images/maps/map" + std::to_string(level + 1) + ".jpg");
        // Level files count from 0 and pictures from 1: level 0 pairs map0.xml with map1.jpg.
        ASSERT_TRUE(picture);
        layer->getScroller()->setContentSize(picture->getContentSize());
        GameBoard& board = layer->getBoard();
        board.loadLevel(level, 0);

        const std::vector<std::string> excluded =
            splitToVector(map.child("normal").attribute("exclude").as_string(), ',');
        IntrusivePtr<Unit> tower;
        // Picks the first-grade tower with the smallest radius among those the level number and
        // the exclude list allow. The first of two equal ones stays, and a tower that cannot be
        // created is passed over.
        for (const auto& [name, info] : mlTowersInfo::getInstance()->getTowers()) {
            if (name.empty() || info.minlevel > level) continue;
            if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
            IntrusivePtr<Unit> candidate = ::create<Unit>(name + "1.xml", static_cast<Unit*>(nullptr));
            if (candidate && (!tower || candidate->getRadius() < tower->getRadius())) tower = candidate;
        }
        ASSERT_TRUE(tower);
        // Kept apart because the loop overwrites the tower's radius. With a range of 100, places
        // with factors 1.2 and 1 get 120 and 100; scaling the tower's current radius would give
        // 120 twice.
        const float range = tower->getRadius();

        std::vector<const Route*> roads;
        // The cart's road is known by its last point alone, so every road that ends there is left
        // out. Without a cart, or with one that has no route, all roads stay.
        const Unit* cart = nullptr;
        for (const IntrusivePtr<Unit>& unit : board.getUnits())
            if (unit->getName() == "glimcart") cart = unit.get();
        for (const Route& route : board.getRoutes())
            if (!cart || cart->getMover().getRoute().empty() ||
                cart->getMover().getRoute().back().position != route.main.back().position)
                roads.push_back(&route);
        IntrusivePtr<Unit> probe = ::create<Unit>(std::string("ini/units/"), "pebbling.xml", nullptr);
        ASSERT_TRUE(probe);
        // A unit without health is never a target. Neither the probe nor the tower is added to the
        // board: canTarget judges the two units it is handed.
        probe->setHealth(10);

        int places = 0;
        for (pugi::xml_node place : map.child("towerplaces").children("place")) {
            ++places;
            const Vec2 at(place.attribute("x").as_float(), place.attribute("y").as_float());
            tower->setPosition(at);
            tower->setRadius(range * place.attribute("radius").as_float(1));
            bool reaches = false;
            for (const Route* road : roads)
                for (size_t i = 1; i < road->main.size() && !reaches; ++i) {
                    const Vec2 a = road->main[i - 1].position, b = road->main[i].position;
                    // Samples the segment about every 2 px: 100 px give 50 steps and 51 points. At
                    // least one step keeps the division below from dividing by zero when two
                    // points coincide.
                    const int steps = std::max(1, static_cast<int>(a.distance(b) / 2));
                    for (int s = 0; s <= steps && !reaches; ++s) {
                        probe->setPosition(a.lerp(b, static_cast<float>(s) / static_cast<float>(steps)));
                        reaches = board.canTarget(probe.get(), tower.get());
                    }
                }
            EXPECT_TRUE(reaches) << "the place [" << at.x << "x" << at.y << "] reaches no road with the "
                                 << tower->getName() << "'s " << tower->getRadius();
        }
        // A map whose places were not found would otherwise pass without a single check.
        EXPECT_GT(places, 0);
        WaveGenerator::getInstance()->reset();
    }
}
