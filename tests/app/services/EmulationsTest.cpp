/*
 * Checks the emulated outside services against a clock that moves only when a test advances it.
 * Each test makes its requests, steps the time with advance, which also runs one frame of the main
 * loop, and then looks at what the callbacks recorded or at the services' own flags. The steps
 * stop one millisecond short of a due time and then reach it, so both an early and a late answer
 * would fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/services/Store.h"

namespace {

using ms = std::chrono::milliseconds;

class EmulationsTest : public kavtest::ServicesFixture {};

TEST_F(EmulationsTest, EveryConnectCallsEachConnectedListenerOnceInRegistrationOrder) {
    std::vector<std::string> calls;
    playservices::addConnectedListener([&calls] { calls.push_back("first"); });
    playservices::addConnectedListener([&calls] { calls.push_back("second"); });
    playservices::connect();
    // The connects are 500 ms apart, so their answers fall due at 1000 and 1500 ms. The 499 ms
    // step ends at 999, where nothing may have been heard yet.
    advance(ms(500));
    playservices::connect();
    advance(ms(499));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(playservices::connected);
    advance(ms(1));
    EXPECT_TRUE(playservices::connected);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    advance(ms(500));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST_F(EmulationsTest, TheOfferWallAlwaysAnswersZeroAndDropsTheAnswerWithoutACallback) {
    std::vector<int> points;
    tapjoy::pointsCallback = [&points](int amount) { points.push_back(amount); };
    tapjoy::requestPoints();
    tapjoy::requestPoints();
    advance(ms(1000));
    EXPECT_EQ(points, (std::vector<int>{0, 0}));

    tapjoy::pointsCallback = nullptr;
    // With no callback set the request still queues an answer. It has to leave the queue when due,
    // without calling the empty function.
    tapjoy::requestPoints();
    advance(ms(1000));
    EXPECT_EQ(MainLoopQueue::getInstance()->pending(), 0u);
}

TEST_F(EmulationsTest, ThePromotionRequestNeverCallsBack) {
    int offers = 0;
    for (int i = 0; i < 2; ++i)
        appgratis::requestOffer([&offers](const appgratis::Offer&) { ++offers; });
    advance(ms(60000));
    EXPECT_EQ(offers, 0);
    appgratis::Offer empty;
    EXPECT_EQ(empty.id, 0);
    EXPECT_TRUE(empty.amounts.empty() && empty.params.empty() && empty.name.empty());
}

// Each delayed answer: nothing is seen one millisecond before its delay, the answer at it.
TEST_F(EmulationsTest, NoAnswerComesBeforeItsDelay) {
    struct Case {
        const char* what;
        ms delay;
        std::function<void()> request;
        std::function<bool()> answered;
    };
    // Starts at -1 because the answer itself is 0, and a start at 0 would look answered from the
    // beginning.
    int points = -1;
    bool purchased = false;
    tapjoy::pointsCallback = [&points](int amount) { points = amount; };
    inapp::setPurchaseCallback([&purchased](const inapp::PurchaseResult&) { purchased = true; });
    const Case cases[] = {
        {"video load", ms(2000), [] { adcolony::loadVideo(); }, [] { return adcolony::videoLoaded; }},
        {"video show", ms(1000),
         [] {
             // The flag is set by hand so that this row has a video to show whatever ran before
             // it. The answer is the flag going back to false.
             adcolony::videoLoaded = true;
             adcolony::showVideo();
         },
         [] { return !adcolony::videoLoaded; }},
        {"connect", ms(1000), [] { playservices::connect(); }, [] { return playservices::connected; }},
        {"points", ms(1000), [] { tapjoy::requestPoints(); }, [&points] { return points == 0; }},
        {"purchase", ms(1000), [] { inapp::purchase("com.zembrik.kavrinth.gold2"); },
         [&purchased] { return purchased; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.request();
        advance(c.delay - ms(1));
        EXPECT_FALSE(c.answered());
        advance(ms(1));
        EXPECT_TRUE(c.answered());
        // Whatever a row leaves waiting is dropped, so it cannot answer in the middle of the next
        // row.
        MainLoopQueue::getInstance()->dropAll();
    }
}

}  // namespace
