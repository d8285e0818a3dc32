// The fixture level played headless from its first wave to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "framework/documents/AtomicFile.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

// Plays the fixture level headless through BoardTest, which supplies the board, the recording
// layer and the progress store the checks read.
class LevelPlay : public BoardTest {
protected:
    // Equality covers every field, so the same-seed test fails on a difference in any one of them.
    struct Outcome {
        int frames = 0;
        int livesAtEnd = 0, stars = 0, goldFromKills = 0, kills = 0;
        bool operator==(const Outcome&) const = default;
    };

    // The seed is set before the load so that random draws made while loading repeat as well. The
    // life change comes after the load, which sets the lives: with -19 the 20 lives become 1, and
    // the first loss ends the level.
    Outcome play(unsigned seed, int lifeChange = 0) {
        srand(seed);
        load(0);
        if (lifeChange) ScoreCounter::getInstance()->add(ScoreCounter::kLives, lifeChange);
        Outcome outcome;
        outcome.frames = runToEnd(60 * 120);
        // A non-fatal check: a level that has not ended fails the test here but still returns an
        // outcome, with the result fields left at 0 if the layer was handed no result.
        EXPECT_TRUE(board().isFinished());
        if (!layer->results.empty()) {
            outcome.livesAtEnd = layer->results[0].livesAtEnd;
            outcome.stars = layer->results[0].stars;
            outcome.goldFromKills = layer->results[0].goldFromKills;
        }
        outcome.kills = layer->count("onUnitKilled");
        return outcome;
    }
};

}  // namespace

TEST_F(LevelPlay, TheBaseAddsItsLivesAndThePlacedTowerWaitsForTheFirstWave) {
    load(0);
    // 15 from "healths" 5, 5 from the base's "levelhealth".
    EXPECT_EQ(lives(), 20);
    EXPECT_EQ(board().findUnitByName("sentry"), nullptr);
    EXPECT_TRUE(logged("unit [runner] names no route: routeindex[9]"));
    // The frames before the first wave do not count down the tower's delay.
    layer->startWavesOnIcon = false;
    for (int i = 0; i < 60 * 5; ++i)
        board().update(kFrame);
    EXPECT_EQ(board().findUnitByName("sentry"), nullptr);
    // The waves are started by hand here. The tower is still missing 120 frames later and stands
    // by frame 240, so its delay runs out between the two and counts from this point, not from the
    // load.
    generator()->setRunning(true);
    for (int i = 0; i < 60 * 2; ++i)
        board().update(kFrame);
    EXPECT_EQ(board().findUnitByName("sentry"), nullptr);
    for (int i = 0; i < 60 * 2; ++i)
        board().update(kFrame);
    EXPECT_NE(board().findUnitByName("sentry"), nullptr);
}

TEST_F(LevelPlay, AVictoryPaysEveryKillOnceAndScoresStars) {
    const Outcome outcome = play(7);
    EXPECT_GT(outcome.kills, 0);
    EXPECT_GT(outcome.livesAtEnd, 0);
    // Each kill paid once, its reward to the gold and the result alike; the tower credited once per kill.
    EXPECT_EQ(outcome.goldFromKills, gold() - 121);
    IntrusivePtr<Unit> sentry = board().findUnitByName("sentry");
    ASSERT_NE(sentry, nullptr);
    // The counts agree only because the sentry makes every kill of this level; a second tower in
    // the fixture would split them.
    EXPECT_EQ(sentry->getKills(), outcome.kills);
    EXPECT_EQ(progressOf("killer"), outcome.kills);
    // Stars follow the lives left: 15 give three, 14 give two, 5 give one, and a win with 4 gives
    // none.
    const int expectedStars = outcome.livesAtEnd >= 15   ? 3
                              : outcome.livesAtEnd >= 10 ? 2
                              : outcome.livesAtEnd >= 5  ? 1
                                                         : 0;
    EXPECT_EQ(outcome.stars, expectedStars);
    EXPECT_EQ(layer->count("finishLevel"), 1);
    EXPECT_GE(layer->count("revealWaveIcons"), 1);
}

TEST_F(LevelPlay, ADefeatEndsAtOnceWithNoStars) {
    const Outcome outcome = play(7, -19);
    EXPECT_LE(outcome.livesAtEnd, 0);
    EXPECT_EQ(outcome.stars, 0);
    EXPECT_EQ(layer->count("finishLevel"), 1);
    EXPECT_EQ(progressOf("loser"), 1);
}

// A won level's end changes the result, the stars, the awards and the score, and saves them once: with
// every write after that save refused, a start finds the whole of it.
TEST_F(LevelPlay, ALevelsEndIsSavedInOnePiece) {
    // The steps of play() are written out because the write hook has to go in after the load and
    // before the end of the level.
    srand(7);
    load(0);
    int saves = 0;
    // Returning false refuses a step. A save is counted at its folder sync, and once one has got
    // that far every later open is refused, so anything left to a second save never reaches the
    // disk.
    cocos2d::setFileWriteFault([&saves](cocos2d::FileWriteStep step) {
        if (step == cocos2d::FileWriteStep::Open && saves > 0) return false;
        if (step == cocos2d::FileWriteStep::SyncFolder) ++saves;
        return true;
    });
    runToEnd(60 * 120);
    ASSERT_TRUE(board().isFinished());
    ASSERT_FALSE(layer->results.empty());
    cocos2d::setFileWriteFault({});
    // Without a star there would be nothing to tell a saved result from a lost one.
    ASSERT_GT(layer->results[0].stars, 0);
    EXPECT_EQ(saves, 1);
    UserData* user = UserData::getInstance();
    const std::string stars = user->get("levelstars_0");
    const std::string score = user->get("totalscores");
    const int glimmers = ScoreCounter::getInstance()->get(ScoreCounter::kGold);
    const int starCounter = ScoreCounter::getInstance()->get(ScoreCounter::kStars);
    // The values held in memory are dropped and read again, so the comparisons below see what the
    // one save wrote and not what the level left in memory.
    cocos2d::mlUserData::unload();
    ScoreCounter::getInstance()->reload();
    EXPECT_TRUE(user->isLevelComplete(0));
    EXPECT_EQ(user->get("levelstars_0"), stars);
    EXPECT_EQ(user->get("totalscores"), score);
    EXPECT_EQ(ScoreCounter::getInstance()->get(ScoreCounter::kGold), glimmers);
    EXPECT_EQ(ScoreCounter::getInstance()->get(ScoreCounter::kStars), starCounter);
}

// freshStart() clears what the first play left behind, so that both start alike. The lower limit
// on the frames keeps two levels that end at once from passing as equal.
TEST_F(LevelPlay, TheSameSeedPlaysTheSameLevel) {
    const Outcome first = play(1234);
    freshStart();
    const Outcome second = play(1234);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.frames, 60);
}
