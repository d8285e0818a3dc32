/*
 * Checks rewarded videos through the service front, from the question whether one is ready to the
 * finish and the event sent to analytics. Listeners write each notice as a text into one list, so
 * a single comparison covers the notices, their values and their order. Asking for availability is
 * not a pure query: with adcolony and no video ready it also queues a loading, and the tests count
 * on that. The other providers are covered by a table of cases answered without any waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace {

using cocos2d::ParamCollection;
using ms = std::chrono::milliseconds;

class RewardedVideoTest : public kavtest::ServicesFixture {
protected:
    // The base comes first, since it resets the emulations and fills the provider table. The
    // listeners capture this test object and are added under kListener, the key the base's
    // TearDown removes, so they do not outlive the test.
    void SetUp() override {
        kavtest::ServicesFixture::SetUp();
        front->videoStarted.add(kListener, [this] { heard.push_back("started"); });
        front->videoFinished.add(kListener, [this](bool success, int amount) {
            heard.push_back(std::string("finished ") + (success ? "true " : "false ") +
                            std::to_string(amount));
        });
        front->videoAvailability.add(kListener, [this](bool available) {
            heard.push_back(std::string("available ") + (available ? "true" : "false"));
        });
    }

    // The availability question starts the loading and 2000 ms complete it. The list is cleared
    // afterwards so that a test sees only the notices of its own steps, not the "available true"
    // from here.
    void makeVideoReady() {
        front->isRewardedVideoAvailable();
        advance(ms(2000));
        heard.clear();
    }

    ServicePlugin* front = ServicePlugin::getInstance();
    std::vector<std::string> heard;
};

TEST_F(RewardedVideoTest, AfterStartNoVideoIsReadyAndOneIsLoadedTwoSecondsLater) {
    EXPECT_FALSE(front->isRewardedVideoAvailable());
    // The question just asked has queued this entry; nothing else was requested.
    EXPECT_EQ(MainLoopQueue::getInstance()->pending(), 1u);  // the loading
    advance(ms(1999));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(front->isRewardedVideoAvailable());
    advance(ms(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"available true"}));
    EXPECT_TRUE(front->isRewardedVideoAvailable());
    EXPECT_TRUE(sent.empty());
}

TEST_F(RewardedVideoTest, AShownVideoFinishesWithFiftyAndTheNextLoadsAtOnce) {
    makeVideoReady();
    front->showRewardedVideo();
    EXPECT_EQ(heard, (std::vector<std::string>{"started"}));
    advance(ms(999));
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(sent.empty());
    advance(ms(1));
    // The finish comes first, with its reward of 50, and only then the notice that no video is
    // ready any more. The same moment starts the next loading, so 1999 ms later there is still no
    // fourth notice and 1 ms after that it arrives.
    EXPECT_EQ(heard, (std::vector<std::string>{"started", "finished true 50", "available false"}));
    EXPECT_FALSE(adcolony::videoLoaded);
    advance(ms(1999));
    EXPECT_EQ(heard.size(), 3u);
    advance(ms(1));
    EXPECT_EQ(heard.back(), "available true");

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].toString(), "ad:adcolony,event:ad_rewardervideo,finished:yes,started:yes");
    // The event went straight out and left nothing accumulated in the collector.
    EXPECT_TRUE(cocos2d::mlStatistic::getInstance()->pending().empty());
}

// Requests answered at once, by the provider the start-up or a build registers for rewarded video.
TEST_F(RewardedVideoTest, ImmediateAnswers) {
    struct Case {
        const char* what;
        std::vector<int> providers;
        bool available;
        std::vector<std::string> heard;
        const char* event;
        // The first row expects 2: one loading from the availability question and another from the
        // show that found no video ready.
        size_t loadings;  // entries left waiting
    };
    const Case cases[] = {
        {"adcolony, none ready",
         {ServicePlugin::kAdcolony},
         false,
         {"finished false 0"},
         "ad:adcolony,event:ad_rewardervideo,finished:yes,started:no",
         2},
        {"unityads",
         {ServicePlugin::kUnityads},
         true,
         {"started", "finished true 0"},
         "ad:unityads,event:ad_rewardervideo,finished:yes,started:yes",
         0},
        {"a kind without providers",
         {},
         false,
         {"finished false 0"},
         "ad,event:ad_rewardervideo,finished:yes,started:no",
         0},
        {"an advertising network",
         {ServicePlugin::kAdvertisingA},
         false,
         {"finished false 0"},
         "ad,event:ad_rewardervideo,finished:yes,started:no",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the two loadings left by the first row would still be waiting in the
        // second, which expects 0.
        resetServiceEmulations();
        heard.clear();
        sent.clear();
        // The fixture has already registered adcolony for this kind. Erasing the whole entry makes
        // each row's list the complete one, and leaves the kind absent for the row with no
        // providers.
        front->providers.erase(ServicePlugin::kRewardedVideo);
        for (int provider : c.providers)
            front->addProvider(ServicePlugin::kRewardedVideo, provider);

        EXPECT_EQ(front->isRewardedVideoAvailable(), c.available);
        front->showRewardedVideo();
        EXPECT_EQ(heard, c.heard);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].toString(), c.event);
        EXPECT_EQ(MainLoopQueue::getInstance()->pending(), c.loadings);
    }
    // Without providers a video never becomes available, however long one waits.
    advance(ms(10000));
    EXPECT_FALSE(front->isRewardedVideoAvailable());
    // The setup of the last row is still in force, so the list holds just that row's one answer.
    EXPECT_EQ(heard, (std::vector<std::string>{"finished false 0"}));
}

TEST_F(RewardedVideoTest, AnInterstitialShowsAndSendsNothing) {
    front->showInterstitial();
    // Longer than a video's loading and showing together, 2000 and 1000 ms, so a delayed notice
    // would have arrived by now.
    advance(ms(5000));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(MainLoopQueue::getInstance()->pending(), 0u);
}

}  // namespace
