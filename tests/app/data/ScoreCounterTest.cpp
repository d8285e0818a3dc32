#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerDataFixture.h"
#include "framework/foundations/Cipher.h"

using namespace cocos2d;

namespace {

class ScoreCounterTest : public datatest::PlayerDataTest {
protected:
    void TearDown() override {
        counters()->observer(1).remove(kListener);
        PlayerDataTest::TearDown();
    }

    static int storedValue(int counter) {
        const std::string n = std::to_string(counter);
        return static_cast<int>(decipherBlock(store()->get<unsigned int>("scores_L" + n, 0),
                                              store()->get<unsigned int>("scores_R" + n, 0))
                                    .first);
    }

    static constexpr int kListener = 181;
};

TEST_F(ScoreCounterTest, FreshStartReadsZeroAndWritesNothing) {
    for (int n = 0; n < ScoreCounter::kStoredCounters; ++n)
        EXPECT_EQ(counters()->get(n), 0) << n;
    EXPECT_FALSE(saveWritten());
}

TEST_F(ScoreCounterTest, OlderSaveIsRewrittenEncipheredAtItsFirstLoad) {
    store()->set("scores_1", "250");
    store()->set("scores_3", "-40");  // not positive: left without an entry
    store()->flush();                 // no "version": a save of the older format
    restart();

    EXPECT_EQ(counters()->get(1), 250);
    EXPECT_EQ(counters()->get(3), 0);

    mlUserData::unload();
    EXPECT_EQ(store()->get<int>("version", 0), 2);
    EXPECT_EQ(storedValue(1), 250);
    EXPECT_EQ(store()->get("scores_1"), "250");  // left in place, never read again
    EXPECT_EQ(store()->get("scores_L3"), "");

    // Now version 2: the plain key no longer counts.
    store()->set("scores_1", "999");
    store()->flush();
    restart();
    EXPECT_EQ(counters()->get(1), 250);
}

// An older save's plain counter is read whole and held inside an int: one past it, or with text after its
// digits, is no count the rules paid, so the counter starts at 0 rather than near the top of an int.
TEST_F(ScoreCounterTest, AnOlderSavesCounterPastAnIntOrWithTextIsNone) {
    for (const char* stored : {"4294967297", "2147483648", "12abc", "1e12"}) {
        SCOPED_TRACE(stored);
        store()->set("version", "");
        store()->set("scores_L1", "");
        store()->set("scores_R1", "");
        store()->set("scores_1", stored);
        store()->flush();
        restart();
        EXPECT_EQ(counters()->get(1), 0);
    }
}

TEST_F(ScoreCounterTest, AddWithoutSaveChangesOnlyMemory) {
    counters()->add(0, 200);
    counters()->add(0, -300);
    EXPECT_EQ(counters()->get(0), -100);  // no clamping: callers check before spending
    counters()->add(0, -100);
    EXPECT_EQ(counters()->get(0), -200);
    EXPECT_FALSE(saveWritten());
    restart();
    EXPECT_EQ(counters()->get(0), 0);
}

TEST_F(ScoreCounterTest, AddOfZeroWithSaveStillNotifiesAndSaves) {
    std::vector<int> seen;
    counters()->observer(1).add(kListener, [&seen](int value) { seen.push_back(value); });
    counters()->add(1, 0, true);
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_TRUE(saveWritten());
    mlUserData::unload();
    EXPECT_EQ(store()->get<int>("version", 0), 2);
}

TEST_F(ScoreCounterTest, ListenerSeesTheNewValueWhileTheKeysHoldTheOldOne) {
    counters()->add(1, 100, true);
    int counterSeen = 0;
    int storedSeen = 0;
    counters()->observer(1).add(kListener, [&](int value) {
        EXPECT_EQ(value, counters()->get(1));
        counterSeen = value;
        storedSeen = storedValue(1);
    });
    counters()->add(1, 50, true);
    EXPECT_EQ(counterSeen, 150);
    EXPECT_EQ(storedSeen, 100);
    EXPECT_EQ(storedValue(1), 150);
}

TEST_F(ScoreCounterTest, EqualValuesStoreEqualHalves) {
    counters()->add(0, 77, true);
    counters()->add(3, 77, true);
    counters()->add(4, 78, true);
    EXPECT_EQ(store()->get("scores_L0"), store()->get("scores_L3"));
    EXPECT_EQ(store()->get("scores_R0"), store()->get("scores_R3"));
    EXPECT_NE(store()->get("scores_L0") + store()->get("scores_R0"),
              store()->get("scores_L4") + store()->get("scores_R4"));
    // The memory form is the block the save holds: (value, 1) enciphered.
    const CipherBlock block = encipherBlock(77, 1);
    EXPECT_EQ(store()->get<unsigned int>("scores_L0", 0), block.first);
    EXPECT_EQ(store()->get<unsigned int>("scores_R0", 0), block.second);
}

TEST_F(ScoreCounterTest, WrapsAroundAt32Bits) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    const std::vector<Case> cases = {
        {INT_MAX, 1, INT_MIN},
        {INT_MIN, -1, INT_MAX},
        {-5, INT_MIN, INT_MAX - 4},
        {1000, -1000, 0},
    };
    for (const Case& c : cases) {
        // Brought to the start value without overflowing here either.
        counters()->add(
            6, static_cast<int>(static_cast<uint32_t>(c.start) - static_cast<uint32_t>(counters()->get(6))));
        ASSERT_EQ(counters()->get(6), c.start);
        counters()->add(6, c.delta);
        EXPECT_EQ(counters()->get(6), c.expected) << c.start << " + " << c.delta;
    }
}

// A block edited by hand or damaged deciphers to some arbitrary number: only one whose second half
// deciphers to the marker becomes currency. And the enciphered blocks are read whatever "version" holds.
TEST_F(ScoreCounterTest, DamagedBlocksAndVersionsDoNotMakeCurrency) {
    const CipherBlock block = encipherBlock(500, 1);
    const std::string first = std::to_string(block.first), second = std::to_string(block.second);
    struct Case {
        const char* what;
        const char* version;
        std::string first, second;
        int gold;
        const char* logs;  // a text the log holds, or null
    };
    const Case cases[] = {
        {"as the game writes it", "2", first, second, 500, nullptr},
        {"second half changed", "2", first, std::to_string(block.second + 1), 0, "does not decipher"},
        {"first half changed", "2", std::to_string(block.first + 1), second, 0, "does not decipher"},
        {"halves not numbers", "2", "gold", "lots", 0, "[gold,lots]"},
        {"a half missing", "2", first, "", 0, "does not decipher"},
        {"a version not a number", "two", first, second, 500, "[two]"},
        {"a version with a fraction", "2.5", first, second, 500, "[2.5]"},
        {"an older version with blocks", "1", first, second, 500, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store()->clear();
        store()->set("version", c.version);
        store()->set("scores_1", "7");  // a clear value: never read where blocks are
        store()->set("scores_L1", c.first);
        store()->set("scores_R1", c.second);
        store()->flush();
        logLines.clear();
        restart();
        EXPECT_EQ(counters()->get(1), c.gold);
        if (c.logs) {
            EXPECT_TRUE(logged(c.logs));
        }
        // The next change adds to what was read, not to 0.
        counters()->add(1, 10, true);
        restart();
        EXPECT_EQ(counters()->get(1), c.gold + 10);
    }
}

TEST_F(ScoreCounterTest, SavedCountersReadBackAfterRestart) {
    const std::vector<std::pair<int, int>> values = {{0, 12}, {1, 3400}, {2, 20}, {3, 5},
                                                     {4, 61}, {5, 44},   {6, 1}};
    for (auto [counter, value] : values)
        counters()->add(counter, value, true);
    counters()->add(0, -12);  // unsaved: the stored 12 is what the next start sees
    restart();
    for (auto [counter, value] : values)
        EXPECT_EQ(counters()->get(counter), value) << counter;
}

}  // namespace
