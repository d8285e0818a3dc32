// The fresh player's fixture puts the process back as it found it without a word in the log: what it reads
// again it reads from the game's data, and what only the program folder held it forgets without reading.
// It enters a fresh player, so it runs only where KAV_FRESH_TEARDOWN is set, in a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FreshPlayerTest.h"
#include "framework/support/LogLines.h"

namespace {

class FreshPlayerTeardown : public playertest::FreshPlayerTest {
protected:
    void TearDown() override {
        kavtest::LogCapture capture;
        FreshPlayerTest::TearDown();
        if (!_entered) return;
        for (const std::string& line : capture.lines)
            ADD_FAILURE() << "the tear-down logged: " << line;
    }

    bool _entered = false;
};

TEST_F(FreshPlayerTeardown, LogsNothing) {
    if (!std::getenv("KAV_FRESH_TEARDOWN")) GTEST_SKIP() << "run by the fresh_player_teardown test alone";
    ASSERT_TRUE(enterFreshPlayer("fresh-teardown", 1));
    _entered = true;
}

}  // namespace
