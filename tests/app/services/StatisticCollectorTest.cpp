/*
 * Checks the collector that gathers event parameters by event name and hands them on to the
 * analytics provider. Parameters pile up under their name until a push sends that one event or a
 * flush sends all that are waiting. The fixture records what reaches the provider, and the tests
 * compare it as text, in which parameters stand in name order. The final test runs in a process of
 * its own, because it is about what happens while the program exits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/services/Store.h"
#include "framework/behaviour/EventStatisticAccumulate.h"
#include "framework/foundations/Factory.h"

namespace {

using cocos2d::mlStatistic;
using cocos2d::ParamCollection;

class StatisticCollectorTest : public kavtest::ServicesFixture {
protected:
    mlStatistic* collector = mlStatistic::getInstance();
    // Turns the recorded events into text, so that a failed comparison shows names and values and
    // also covers the sending order.
    std::vector<std::string> sentTexts() const {
        std::vector<std::string> texts;
        for (const ParamCollection& event : sent)
            texts.push_back(event.toString());
        return texts;
    }
};

TEST_F(StatisticCollectorTest, APushSendsOnlyItsOwnEventWithTheLatestValues) {
    collector->accumulate("a", ParamCollection("k:1,x:kept"), false);
    collector->accumulate("b", ParamCollection("m:2"), false);
    // The push first merges into what is pending under "a": k goes from 1 to 3 and x stays. "b" is
    // left waiting for the flush below.
    collector->accumulate("a", ParamCollection("k:3"), true);
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"event:a,k:3,x:kept"}));
    ASSERT_EQ(collector->pending().size(), 1u);
    EXPECT_EQ(collector->pending().count("b"), 1u);
    collector->flush();
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"event:a,k:3,x:kept", "event:b,m:2"}));
    EXPECT_TRUE(collector->pending().empty());
    // A push with nothing pending sends the pushed parameters alone.
    collector->accumulate("c", ParamCollection("n:4"), true);
    EXPECT_EQ(sentTexts().back(), "event:c,n:4");
}

TEST_F(StatisticCollectorTest, AFlushSendsInNameOrderWhateverTheOrderOfAccumulation) {
    // The names sort by character code, capitals before small letters, so "Alpha" comes ahead of
    // "alpha" and is an event of its own.
    for (const char* name : {"zeta", "alpha", "mid", "Alpha"})
        collector->accumulate(name, ParamCollection("v:1"), false);
    collector->flush();
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"event:Alpha,v:1", "event:alpha,v:1", "event:mid,v:1",
                                                     "event:zeta,v:1"}));
    // The first flush emptied the collector, so a second one adds nothing to the four events.
    collector->flush();
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(StatisticCollectorTest, WithoutAnAnalyticsProviderEventsAreDropped) {
    ServicePlugin* front = ServicePlugin::getInstance();
    // Two ways to have no analytics are tried: first no entry for the kind at all, then an entry
    // whose provider does not handle analytics. Both must drop the event quietly.
    front->providers.erase(ServicePlugin::kAnalytics);
    collector->accumulate("a", ParamCollection("k:1"), true);
    front->addProvider(ServicePlugin::kAnalytics, ServicePlugin::kAdvertisingA);  // no analytics service
    collector->accumulate("a", ParamCollection("k:1"), true);
    EXPECT_TRUE(sent.empty());
}

TEST_F(StatisticCollectorTest, TheDataDrivenEventHandsItsParametersToTheCollector) {
    auto event =
        cocos2d::Factory::getInstance()->build<cocos2d::EventStatisticAccumulate>("statistic_accumulate");
    ASSERT_TRUE(event);
    event->setParam("event", "map_opened");
    event->setParam("params", "a:1,b:2");
    event->setParam("params", "b:3");  // merged
    event->execute(nullptr);
    // Without the push parameter the event only accumulates, so the result shows in pending and
    // not in sent.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(collector->pending().at("map_opened").toString(), "a:1,b:3");
    // The name set above does not read back through getParam, although execute has just used it.
    EXPECT_EQ(event->getParam("event"), "");

    event->setParam("push", "yes");
    // The second run merges the same a and b into what is still pending, which changes nothing,
    // and then sends it. The text ends with the event name because "event" sorts after "a" and
    // "b".
    event->execute(nullptr);
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"a:1,b:3,event:map_opened"}));
}

// At exit the collector flushes. It is made here before the service front, as an early event would make
// it, and the front must still be there when the flush reaches it. A purchase still waiting when the main
// loop ends never runs. Under the sanitizer build a flush into a destroyed front fails this test.
TEST(StatisticCollectorDeathTest, TheFlushAtExitReachesALiveFrontAndQueuedAnswersNeverRun) {
    // In this style the child process starts the test program anew instead of continuing from a
    // copy of the parent. Singletons already made by earlier tests therefore do not exist there,
    // and the order of creation in the block below is the real one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Leaving through std::exit runs the destructors of static objects, which is where the flush
    // takes place. The test needs both results: exit code 0, which the aborting purchase callback
    // would spoil, and the event's text on the error output.
    EXPECT_EXIT(
        {
            mlStatistic::getInstance()->accumulate("app_closed", ParamCollection("k:1"), false);
            ServicePlugin::getInstance()->addProvider(ServicePlugin::kAnalytics,
                                                      ServicePlugin::kAnalyticsProvider);
            ServicePlugin::getInstance()->setAnalyticsRecorder([](const ParamCollection& event) {
                // Written to stderr because that is the stream EXPECT_EXIT matches against its
                // pattern.
                std::fprintf(stderr, "[sent %s]", event.toString().c_str());
            });
            inapp::setPurchaseCallback([](const inapp::PurchaseResult&) { std::abort(); });
            inapp::purchaseInProgress = true;
            inapp::purchase("com.zembrik.kavrinth.gold1");
            cocos2d::Director* director = cocos2d::Director::getInstance();
            director->end();
            director->mainLoop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[sent event:app_closed,k:1\\]");
}

}  // namespace
