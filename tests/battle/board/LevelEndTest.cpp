/*
 * Plays small levels to their end and checks what the board reports and stores: lives, stars, the
 * saved result and the progress counters. Each test writes its map as text, loads it and steps the
 * board frame by frame, while the recording layer gathers the calls the board makes on it. The
 * layer's startWavesOnIcon flag decides whether a wave starts as soon as its icon is offered or
 * waits for the generator to be set running, so it has to be set before the frames that depend on
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "app/data/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

class LevelEnd : public BoardTest {
protected:
    // A level of unit-less waves: it ends on the first frames with the lives it starts with.
    void playEmptyLevel(const std::string& params, int waves = 1, int level = 21) {
        // The parameters become attributes of the root, which the board reads when the map has no
        // element for the mode.
        std::string text = "<map " + params + "><waves>";
        for (int i = 0; i < waves; ++i)
            text += R"(<wave template="ini/waves/none.xml"/>)";
        text += "</waves></map>";
        writeResource("ini/maps/map" + std::to_string(level) + ".xml", text);
        load(level);
        runToEnd(600);
    }
};

}  // namespace

TEST_F(LevelEnd, StarsComeFromTheLivesLeftAndADefeatEarnsNone) {
    struct Case {
        const char* what;
        const char* params;
        int livesAtEnd, stars;
        const char* lastResult;
    };
    // Lives are 10 plus healths, as these waves cost none, and each threshold reached gives a
    // star: 12 lives reach 5 and 10 but not 15, so 2 stars. Zero lives would reach three
    // thresholds of 0 as well, yet a defeat gives none. The stored result is "2" for a victory
    // even without stars, and "1" for a defeat.
    const std::vector<Case> cases = {
        {"15 lives, thresholds 5, 10, 15", R"(healths="5" star1="5" star2="10" star3="15")", 15, 3, "2"},
        {"12 lives", R"(healths="2" star1="5" star2="10" star3="15")", 12, 2, "2"},
        {"below every threshold", R"(healths="-6" star1="5" star2="10" star3="15")", 4, 0, "2"},
        {"default thresholds 0: a victory has 3", R"(healths="0")", 10, 3, "2"},
        {"default thresholds 0 and 0 lives: a defeat has none", R"(healths="-10")", 0, 0, "1"},
    };
    int level = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old layer goes before the new one is made, so that two layers never compete for
        // GameLayer::current.
        layer.reset();
        layer = battletest::RecordingGameLayer::make();
        // Each case plays a level of its own, 31 to 35, so the stars stored by one cannot pass for
        // those of another.
        playEmptyLevel(c.params, 1, ++level);
        ASSERT_TRUE(board().isFinished());
        ASSERT_EQ(layer->results.size(), 1u);
        EXPECT_EQ(layer->results[0].livesAtEnd, c.livesAtEnd);
        EXPECT_EQ(layer->results[0].stars, c.stars);
        EXPECT_EQ(UserData::getInstance()->get("lastgameresult"), c.lastResult);
        EXPECT_EQ(UserData::getInstance()->getLevelStars(level, 0), c.stars);
    }
    // Only the last of the five cases is a defeat.
    EXPECT_EQ(progressOf("loser"), 1);
}

TEST_F(LevelEnd, TheResultIsHandedOverOnceAndTheEndKeepsRunning) {
    playEmptyLevel(R"(healths="5")");
    // The board is stepped on past its end: a finished level must stand further updates without
    // handing over a second result.
    for (int i = 0; i < 30; ++i)
        board().update(kFrame);
    EXPECT_EQ(layer->count("finishLevel"), 1);
    EXPECT_EQ(layer->results[0].livesAtStart, 15);
    EXPECT_TRUE(UserData::getInstance()->isLevelComplete(21));
    EXPECT_TRUE(folder().exists("save/savedata.dat"));
}

TEST_F(LevelEnd, TheReplayCountGrowsOncePerPlay) {
    playEmptyLevel("", 4);
    EXPECT_EQ(layer->count("onWaveStarted"), 4);
    // Four waves started, but the play counts once.
    EXPECT_EQ(UserData::getInstance()->getLevelReplay(21, 0), 1);
}

TEST_F(LevelEnd, NothingMovesBeforeTheFirstWaveStarts) {
    layer->startWavesOnIcon = false;
    writeResource("ini/maps/map21.xml",
                  R"(<map><routes><r name="0"><main><p x="1" y="300"/><p x="900" y="300"/></main></r></routes>
        <waves><wave name="runner" count="1" healthrate="1" routesubtype="main"/></waves></map>)");
    load(21);
    for (int i = 0; i < 120; ++i)
        board().update(kFrame);
    // The icon was offered, but nothing has started its wave, so the level can neither move nor
    // end.
    EXPECT_EQ(layer->count("addWaveIcon"), 1);
    EXPECT_EQ(layer->count("onWaveStarted"), 0);
    EXPECT_FALSE(board().isFinished());
    generator()->setRunning(true);
    // Without healths the level has 10 lives. The runner costs 2 when it gets through, which
    // leaves 8.
    runToEnd(60 * 30);
    EXPECT_TRUE(board().isFinished());
    // The creep walked through: its life cost, no reward.
    EXPECT_EQ(layer->results.at(0).livesAtEnd, 8);
    EXPECT_EQ(layer->results.at(0).goldFromKills, 0);
    EXPECT_EQ(progressOf("skipper"), 1);
    EXPECT_EQ(layer->count("onUnitKilled"), 0);
    // A creep that walks off the end was created but does not count as killed.
    EXPECT_EQ(layer->count("onUnitCreated"), 1);
}

TEST_F(LevelEnd, ACreepThroughCostsItsLivesAndRunsTheBasesEvents) {
    writeResource("ini/maps/map22.xml",
                  R"(<map><routes><r name="0"><main><p x="1" y="300"/><p x="300" y="300"/></main></r></routes>
        <units><u name="fixture_base"/></units>
        <waves><wave name="runner" count="1" healthrate="1" score="9" routesubtype="main"/></waves></map>)");
    load(22);
    Unit* base = nullptr;
    // The objects node may hold other nodes than units, hence the cast before the type is asked
    // for.
    for (Node* child : layer->getObjects()->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->getUnitType() == UNIT_TYPE_BASE)
            base = unit;
    ASSERT_NE(base, nullptr);
    // Its own lives ran the events too, with 15 lives left.
    EXPECT_EQ(base->getName(), "damaged");
    // The map gives no healths, which alone means 10 lives; the base brings the other 5.
    EXPECT_EQ(lives(), 15);
    layer->startWavesOnIcon = true;
    int frames = 0;
    // Stops at the update that takes the first lives, so the checks below see the board right
    // after the loss. The frame limit turns a creep that never arrives into a failure instead of
    // an endless loop.
    while (lives() == 15 && frames++ < 60 * 20)
        board().update(kFrame);
    EXPECT_EQ(lives(), 13);
    EXPECT_EQ(base->getName(), "damaged_13");
    EXPECT_EQ(progressOf("skipper"), 1);
    // The wave's score of 9 is paid for a kill only, and this creep got through.
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(layer->count("onUnitKilled"), 0);
    EXPECT_EQ(layer->count("revealWaveIcons"), 1);
    EXPECT_EQ(layer->count("finishLevel"), 1);
}
