/*
 * Checks the emulated leaderboard, whose record is a plain number in the player's store and whose
 * window is a logged message. Submitting a score changes the store in memory only, so the tests
 * restart to see what had really been saved.
 */
#include <gtest/gtest.h>

#include "PlayerServicesFixture.h"

namespace {

using kavtest::PlayerServicesTest;

class LeaderboardTest : public PlayerServicesTest {};

TEST_F(LeaderboardTest, TheRecordKeepsTheBestScoreUnsaved) {
    EXPECT_EQ(playservices::recordKey(), "PlayServises_Leaderboard_recordKAVRINTHRECORDS001");
    struct Case {
        int stored;
        int score;
        int kept;
    };
    // A negative stored value means that no record exists yet. Then even a score of 0 is written,
    // which the default of -1 tells apart from a missing key.
    for (const Case& c : {Case{300, 120, 300}, Case{80, 120, 120}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.score);
        if (c.stored >= 0) store()->set<int>(playservices::recordKey(), c.stored);
        store()->save();
        playservices::submitScore(c.score);
        EXPECT_EQ(store()->get<int>(playservices::recordKey(), -1), c.kept);
        // The restart goes back to the last save: 120 submitted over a saved 80 reads 120 before
        // it and 80 after it.
        restart();
        EXPECT_EQ(store()->get<int>(playservices::recordKey(), -1), c.stored < 0 ? -1 : c.stored);
        wipeSave();
    }
}

TEST_F(LeaderboardTest, TheLeaderboardShowsTheStoredRecordConnectedOrNot) {
    playservices::showLeaderboard();
    EXPECT_TRUE(logged("MessageBox [KAVRINTHRECORDS001]: Current record: 0"));
    playservices::submitScore(120);
    playservices::connect();
    advance(ms(1000));
    playservices::showLeaderboard();
    EXPECT_TRUE(logged("MessageBox [KAVRINTHRECORDS001]: Current record: 120"));
}

}  // namespace
