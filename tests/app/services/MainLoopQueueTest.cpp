#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/services/Store.h"

namespace {

using kavtest::ServicesFixture;
using ms = std::chrono::milliseconds;

class MainLoopQueueTest : public ServicesFixture {
protected:
    MainLoopQueue* queue = MainLoopQueue::getInstance();
    std::vector<std::string> ran;
    void post(int delay, const std::string& name) {
        queue->post(ms(delay), [this, name] { ran.push_back(name); });
    }
};

TEST_F(MainLoopQueueTest, RunsEntriesInDueOrderOnceTheirTimeHasCome) {
    post(300, "c");
    post(100, "a");
    post(200, "b1");
    post(200, "b2");  // same time: posting order
    advance(ms(99));
    EXPECT_TRUE(ran.empty());
    advance(ms(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    advance(ms(250));  // two due at once: in due order within the frame
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b1", "b2", "c"}));
    EXPECT_EQ(queue->pending(), 0u);
    frame();
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(MainLoopQueueTest, WhatATaskPostsWaitsForALaterFrame) {
    queue->post(ms(10), [this] {
        ran.push_back("first");
        post(0, "posted inside");
    });
    advance(ms(10));
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted inside"}));
}

TEST_F(MainLoopQueueTest, TheBattleSpeedAndTheFrameTimeDoNotShortenADelay) {
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    scheduler->setTimeScale(2.0f);
    post(1000, "answer");
    clock += ms(999);
    scheduler->update(5.0f);  // a long frame at double speed
    EXPECT_TRUE(ran.empty());
    clock += ms(1);
    scheduler->update(0.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"answer"}));
}

TEST_F(MainLoopQueueTest, ATaskCanDropWhatIsStillWaiting) {
    queue->post(ms(10), [this] {
        ran.push_back("drops");
        queue->dropAll();
    });
    post(10, "dropped");
    advance(ms(10));
    EXPECT_EQ(ran, (std::vector<std::string>{"drops"}));
    EXPECT_EQ(queue->pending(), 0u);
}

// The end of the main loop: the director purges itself at the next loop step after end(), and the
// scheduler lets the drain go. A purchase still waiting then never runs, on that scheduler or a later one.
TEST_F(MainLoopQueueTest, AnswersStillWaitingWhenTheLoopEndsAreDroppedUnrun) {
    cocos2d::Director::destroyInstance();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    int delivered = 0;
    inapp::purchaseInProgress = true;
    inapp::setPurchaseCallback([&delivered](const inapp::PurchaseResult&) { ++delivered; });
    inapp::purchase("com.zembrik.kavrinth.gold1");
    post(500, "waiting");
    EXPECT_TRUE(queue->isDrainRegistered());

    director->end();
    director->mainLoop();
    EXPECT_EQ(queue->pending(), 0u);
    EXPECT_FALSE(queue->isDrainRegistered());
    advance(ms(5000));
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(ran.empty());

    // A director made afterwards (tests do this) runs only what is posted to it.
    cocos2d::Director::destroyInstance();
    post(100, "after");
    advance(ms(100));
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    EXPECT_EQ(delivered, 0);

    post(100, "with the director");
    cocos2d::Director::destroyInstance();  // its scheduler goes, and the drain with it
    EXPECT_EQ(queue->pending(), 0u);
    advance(ms(100));
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

}  // namespace
