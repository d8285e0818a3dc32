/*
 * Drives a Scheduler by hand: a test registers callbacks, calls update(dt) once for each pretended
 * frame and compares what ran, in which order and with which dt. Targets are mostly addresses of
 * plain integers, since the scheduler uses them to tell entries apart. Time comes from the dt
 * values alone, so no test waits for a clock. Many tests change the schedule from inside a
 * callback, to settle whether the change counts in the running frame and how long the callable
 * stays alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cocos2d.h"

USING_NS_CC;

namespace {

// Sets a flag when the last copy of the callable that holds it goes away.
struct Tracker {
    explicit Tracker(bool* destroyed) : destroyed(destroyed) {}
    ~Tracker() { *destroyed = true; }
    bool* destroyed;
};

// Stands in for the action manager: anything with update(float).
struct FakeActions {
    std::vector<std::string>* log;
    float lastDt = -1;
    void update(float dt) {
        lastDt = dt;
        log->push_back("actions");
    }
};

// A target with member functions, for the calls that take a selector or an object instead of a
// callable. Both functions end in the same counter, so ticks adds up timer firings and per-frame
// updates.
struct Ticker : Ref {
    int ticks = 0;
    float lastDt = 0;
    void tick(float dt) {
        ++ticks;
        lastDt = dt;
    }
    void update(float dt) { tick(dt); }
};

class SchedulerTest : public ::testing::Test {
protected:
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            scheduler.update(dt);
    }
    // The fixture outlives the local variables of a test body. A callable still scheduled at the
    // end of a test must therefore not touch such locals in its destructor.
    Scheduler scheduler;
    int targetA = 0, targetB = 0;  // addresses used as plain targets
};

// One timer setting and the frames it must fire on. The repeat value counts the firings after the
// first, so 0 means one firing and 2 means three.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    std::vector<int> firingFrames;  // 1-based frame numbers
};

class TimerTiming : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTiming, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    int target = 0;
    // The callback reads this variable by reference. It stays 0 until the loop starts, so a firing
    // during schedule() itself would show up as frame 0.
    int frame = 0;
    std::vector<int> fired;
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, c.interval, c.repeat, c.delay, false,
                       "k");
    for (frame = 1; frame <= c.frames; ++frame)
        scheduler.update(c.dt);
    EXPECT_EQ(fired, c.firingFrames);
}

// The delay takes the place of the first interval: with a delay of 0.1, an interval of 0.3 and
// frames of 0.1 s, the timer fires on frame 1 and then on 4 and 7. Without a delay the first
// firing waits a whole interval, as in 2, 4, 6 for 0.2 s. At 60 frames a second, rounding in the
// sum must not move a firing to the next frame. A frame of 0.35 s holds three intervals of 0.1 s,
// but gives one firing.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerTiming,
    ::testing::Values(
        TimerCase{"OneShotAfterDelay", 0.0f, 0, 0.5f, 0.1f, 10, {5}},
        TimerCase{"OneShotNoDelayNextFrame", 0.0f, 0, 0.0f, 0.1f, 3, {1}},
        TimerCase{"EverySecondAt60Fps", 1.0f, CC_REPEAT_FOREVER, 0.0f, 1.0f / 60.0f, 180, {60, 120, 180}},
        TimerCase{"RepeatTwiceMeansThreeFirings", 0.2f, 2, 0.0f, 0.1f, 10, {2, 4, 6}},
        TimerCase{"DelayThenInterval", 0.3f, CC_REPEAT_FOREVER, 0.1f, 0.1f, 8, {1, 4, 7}},
        TimerCase{"ZeroIntervalEveryFrame", 0.0f, CC_REPEAT_FOREVER, 0.0f, 0.1f, 3, {1, 2, 3}},
        TimerCase{"LongFrameFiresOnceNotInABurst", 0.1f, CC_REPEAT_FOREVER, 0.0f, 0.35f, 2, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, RepeatingTimerPassesTheTimeSinceItsLastFiring) {
    std::vector<float> passed;
    scheduler.schedule([&](float dt) { passed.push_back(dt); }, &targetA, 0.25f, false, "k");
    frames(6, 0.1f);
    // Due at 0.25 and 0.5 s: fired at 0.3 and 0.5 s, the overshoot counting towards the next firing.
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_NEAR(passed[0], 0.3f, 1e-5);
    EXPECT_NEAR(passed[1], 0.2f, 1e-5);
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyUpdatesItsInterval) {
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &targetA, 1.0f, false, "gear");
    frames(2, 0.25f);
    scheduler.schedule([&](float) { ++second; }, &targetA, 0.5f, false, "gear");
    EXPECT_TRUE(scheduler.isScheduled("gear", &targetA));
    // The 0.5 s counted so far grows to 0.75 and fires, leaving 0.25. The next frame makes it 0.5
    // and fires again, and the two frames after that bring the third firing.
    frames(4, 0.25f);
    // One timer, the old callable, the new interval, and the 0.5 s already counted kept:
    // firings after 0.75, 1.0 and 1.5 s.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 3);
}

TEST_F(SchedulerTest, KeysAreToldApartByTarget) {
    int a = 0, b = 0;
    scheduler.schedule([&](float) { ++a; }, &targetA, 0.0f, false, "same");
    scheduler.schedule([&](float) { ++b; }, &targetB, 0.0f, false, "same");
    frames(2, 0.1f);
    scheduler.unschedule("same", &targetA);
    // Both counters stand at 2 here, and b alone goes on to 4.
    frames(2, 0.1f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(scheduler.isScheduled("same", &targetA));
    EXPECT_TRUE(scheduler.isScheduled("same", &targetB));
}

TEST_F(SchedulerTest, OneShotIsNoLongerScheduledAfterFiringAndMayScheduleItsKeyAgain) {
    int fired = 0;
    // A named function object, so that the lambda can refer to itself and pass itself to
    // schedule() again. It must outlive the timers made from it.
    std::function<void(float)> again = [&](float) {
        ++fired;
        // The key is still that of the timer now firing. This has to make a new timer, not just
        // set the interval of one that is about to end.
        if (fired < 3) scheduler.schedule(again, &targetA, 0.0f, 0, 0.1f, false, "once");
    };
    scheduler.schedule(again, &targetA, 0.0f, 0, 0.1f, false, "once");
    frames(10, 0.1f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(scheduler.isScheduled("once", &targetA));
}

TEST_F(SchedulerTest, TimerUnschedulingItselfKeepsItsCallableAliveUntilItReturns) {
    bool destroyed = false;
    bool aliveAfterUnschedule = false;
    int calls = 0;
    {
        // The local pointer goes at the end of the block, which leaves the scheduler's copy of the
        // callable as the one owner of the tracker.
        auto holder = std::make_shared<Tracker>(&destroyed);
        scheduler.schedule(
            [&, holder](float) {
                ++calls;
                // Removes the timer whose callable is running. Destroying the callable right here
                // would take the captured holder away before the next statement uses it.
                scheduler.unschedule("step", &targetA);
                // The callable holds the last reference: it must still be intact here.
                aliveAfterUnschedule = !destroyed && holder->destroyed == &destroyed;
            },
            &targetA, 0.0f, false, "step");
    }
    frames(1, 0.1f);
    EXPECT_TRUE(aliveAfterUnschedule);
    // The callable has to be gone once the frame is over, not just some time later.
    EXPECT_TRUE(destroyed);
    frames(2, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, PerFrameUpdateUnschedulingItsOwnTargetIsSafe) {
    bool destroyed = false;
    bool alive = false;
    int calls = 0;
    {
        auto holder = std::make_shared<Tracker>(&destroyed);
        scheduler.schedulePerFrame(
            [&, holder](float) {
                ++calls;
                // Drops the running per-frame update together with the timers of the same target,
                // so the "other" timer below must go too.
                scheduler.unscheduleAllForTarget(&targetA);
                alive = !destroyed;
            },
            &targetA, 0, false);
    }
    scheduler.schedule([](float) {}, &targetA, 0.0f, false, "other");
    frames(3, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(scheduler.isScheduled("other", &targetA));
}

TEST_F(SchedulerTest, UnschedulingBetweenFramesReleasesTheCallableAtOnce) {
    bool destroyed = false;
    // The tracker is created inside the capture, so the test holds no pointer that would keep it
    // alive.
    scheduler.schedule([holder = std::make_shared<Tracker>(&destroyed)](float) {}, &targetA, 1.0f, false,
                       "k");
    EXPECT_FALSE(destroyed);
    // No callback is running, so nothing calls for a delayed destruction: the callable goes within
    // this call.
    scheduler.unschedule("k", &targetA);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, CallbackUnschedulingAnotherTimerStopsItInTheSameFrame) {
    int other = 0;
    // This timer is registered first and runs first, so it removes "later" before that one has its
    // turn in the same frame. In the second frame the key is no longer there, and removing it
    // again must change nothing.
    scheduler.schedule([&](float) { scheduler.unschedule("later", &targetB); }, &targetA, 0.0f, false,
                       "first");
    scheduler.schedule([&](float) { ++other; }, &targetB, 0.0f, false, "later");
    frames(2, 0.1f);
    EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, WhatACallbackSchedulesStartsWithTheNextFrame) {
    std::vector<int> log;
    int frame = 0;
    scheduler.schedulePerFrame(
        [&](float) {
            if (frame != 1) return;
            scheduler.schedule([&](float) { log.push_back(frame); }, &targetB, 0.0f, false, "spawned");
            // Priority -5 comes before the running update at 0. The new entry must not get a late
            // turn in this frame, and from the next frame on it runs ahead.
            scheduler.schedulePerFrame([&](float) { log.push_back(100 + frame); }, &targetB, -5, false);
        },
        &targetA, 0, false);
    for (frame = 1; frame <= 3; ++frame)
        scheduler.update(0.1f);
    // Nothing is logged for frame 1. In frames 2 and 3 the per-frame update comes first, as 102
    // and 103, and then the timer, as 2 and 3.
    EXPECT_EQ(log, (std::vector<int>{102, 2, 103, 3}));
}

TEST_F(SchedulerTest, FrameOrderIsActionsThenUpdatesByPriorityThenTimersThenQueue) {
    std::vector<std::string> log;
    FakeActions actions{&log};
    scheduler.setActionManager(&actions);
    // Separate targets, because a target holds one per-frame update: a second one would not be
    // added beside the first.
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    // The timer is registered first but expected after all updates, so the order of registration
    // cannot pass for the right one. It does decide between p0a and p0b, which share a priority.
    scheduler.schedule([&](float) { log.push_back("timer"); }, &t1, 0.0f, false, "k");
    scheduler.schedulePerFrame([&](float) { log.push_back("p1"); }, &t2, 1, false);
    scheduler.schedulePerFrame([&](float) { log.push_back("p0a"); }, &t3, 0, false);
    scheduler.schedulePerFrame([&](float) { log.push_back("p-1"); }, &t4, -1, false);
    scheduler.schedulePerFrame([&](float) { log.push_back("p0b"); }, &t5, 0, false);
    scheduler.performFunctionInCocosThread([&] { log.push_back("queued"); });
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"actions", "p-1", "p0a", "p0b", "p1", "timer", "queued"}));
    // The scheduler must also run without an action manager; the list then starts with the lowest
    // priority.
    scheduler.setActionManager(nullptr);
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(log.front(), "p-1");
}

TEST_F(SchedulerTest, ReschedulingPerFrameWithTheSamePriorityDoesNotDuplicate) {
    int calls = 0;
    scheduler.schedulePerFrame([&](float) { ++calls; }, &targetA, 0, false);
    scheduler.schedulePerFrame([&](float) { ++calls; }, &targetA, 0, false);
    // Two frames give two calls. A duplicate entry would give four.
    frames(2, 0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDt) {
    std::vector<std::string> log;
    FakeActions actions{&log};
    scheduler.setActionManager(&actions);
    float updateDt = 0;
    int timerFirings = 0;
    scheduler.schedulePerFrame([&](float dt) { updateDt = dt; }, &targetA, 0, false);
    scheduler.schedule([&](float) { ++timerFirings; }, &targetB, 1.0f, false, "k");
    scheduler.setTimeScale(2.0f);
    EXPECT_FLOAT_EQ(scheduler.getTimeScale(), 2.0f);
    frames(5, 0.1f);
    EXPECT_FLOAT_EQ(updateDt, 0.2f);
    EXPECT_FLOAT_EQ(actions.lastDt, 0.2f);
    // Five frames of 0.1 s at scale 2 make up the full second that the timer waits for.
    EXPECT_EQ(timerFirings, 1);  // 0.5 s of wall time at double speed
    scheduler.setTimeScale(1.0f);
    frames(1, 0.1f);
    EXPECT_FLOAT_EQ(updateDt, 0.1f);
}

TEST_F(SchedulerTest, AFixedStepRunsAsManyPassesAsTheScaledFrameHoldsWholeSteps) {
    // Every pass gets exactly the step: what runs depends on the time passed, not on the frame length.
    std::vector<std::string> log;
    FakeActions actions{&log};
    scheduler.setActionManager(&actions);
    std::vector<float> dts;
    scheduler.schedulePerFrame([&](float dt) { dts.push_back(dt); }, &targetA, 0, false);
    constexpr float kStep = 1.0f / 60;
    scheduler.setFixedStep(kStep);
    EXPECT_FLOAT_EQ(scheduler.getFixedStep(), kStep);
    // The counter is not reset by setFixedStep, so the sum over all cases is taken as a
    // difference.
    const unsigned long long before = scheduler.getStepsRun();
    struct Case {
        float frame, scale;
        size_t passes;  // over 36 frames
    };
    // The passes are 36 frames times the frame length times the scale, divided by the step. For
    // 1/144 s that is 36 * 60 / 144 = 15, and for 1/30 s at double scale it is 36 * 4 = 144.
    for (const Case& c : {Case{1.0f / 60, 1, 36}, Case{1.0f / 30, 1, 72}, Case{1.0f / 60, 2, 72},
                          Case{1.0f / 144, 1, 15}, Case{1.0f / 30, 2, 144}}) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " at x" << c.scale);
        // Switching the step off and on discards what the case before left over. Starting at half
        // a step keeps the sum away from a whole number: the 1/144 case ends near 15.5 steps, so
        // rounding cannot add or lose a pass.
        scheduler.setFixedStep(0);
        scheduler.setFixedStep(kStep);  // gathers from half a step again
        scheduler.setTimeScale(c.scale);
        dts.clear();
        frames(36, c.frame);
        EXPECT_EQ(dts.size(), c.passes);
        for (float dt : dts)
            EXPECT_EQ(dt, kStep);
        // Compared exactly, since a pass has to get the step itself and not a sum or product close
        // to it.
        EXPECT_EQ(actions.lastDt, kStep);
    }
    scheduler.setTimeScale(1);
    EXPECT_EQ(scheduler.getStepsRun() - before, 36u + 72 + 72 + 15 + 144);
    // A stall runs no more than kMaxStepsPerFrame passes and drops the rest.
    dts.clear();
    // Five seconds hold 300 steps, far more than may run in one frame.
    frames(1, 5.0f);
    EXPECT_EQ(dts.size(), static_cast<size_t>(Scheduler::kMaxStepsPerFrame));
    dts.clear();
    frames(1, kStep);
    // A single pass shows that the surplus is gone. Had it been kept, this short frame would run a
    // whole batch again.
    EXPECT_EQ(dts.size(), 1u);
    // A frame of no time runs once, with dt 0.
    dts.clear();
    // No whole step fits into zero time, yet one pass has to run, so that a frame without time
    // still reaches the callbacks.
    frames(1, 0);
    ASSERT_EQ(dts.size(), 1u);
    EXPECT_EQ(dts[0], 0.0f);
    // No step: once a frame with the frame's scaled length again.
    scheduler.setFixedStep(0);
    dts.clear();
    frames(1, 0.1f);
    ASSERT_EQ(dts.size(), 1u);
    EXPECT_FLOAT_EQ(dts[0], 0.1f);
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    int updates = 0, firings = 0;
    scheduler.schedulePerFrame([&](float) { ++updates; }, &targetA, 0, true);
    scheduler.schedule([&](float) { ++firings; }, &targetA, 0.3f, true, "k");
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    // Half a second passes while paused, longer than the interval of 0.3 s, and none of it may
    // count.
    frames(5, 0.1f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(firings, 0);
    scheduler.resumeTarget(&targetA);
    // Three frames make 0.3 s counted from the resume, enough for one firing.
    frames(3, 0.1f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(firings, 1);
    scheduler.pauseTarget(&targetA);
    frames(3, 0.1f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(firings, 1);
}

TEST_F(SchedulerTest, AFreshTargetTakesThePauseFlagOfItsFirstSchedule) {
    int calls = 0;
    scheduler.schedule([](float) {}, &targetA, 1.0f, true, "k");
    // With its last entry gone, the target is forgotten together with its pause flag. The next
    // schedule call then decides anew, here with false.
    scheduler.unschedule("k", &targetA);
    scheduler.schedulePerFrame([&](float) { ++calls; }, &targetA, 0, false);
    frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, SelectorTimersAndScheduleUpdateCallTheTarget) {
    Ticker ticker;
    scheduler.schedule(CC_SCHEDULE_SELECTOR(Ticker::tick), &ticker, 0.2f, false);
    EXPECT_TRUE(scheduler.isScheduled(CC_SCHEDULE_SELECTOR(Ticker::tick), &ticker));
    frames(4, 0.1f);
    // An interval of 0.2 s fires on the second and fourth of the four frames.
    EXPECT_EQ(ticker.ticks, 2);
    scheduler.unschedule(CC_SCHEDULE_SELECTOR(Ticker::tick), &ticker);
    EXPECT_FALSE(scheduler.isScheduled(CC_SCHEDULE_SELECTOR(Ticker::tick), &ticker));

    scheduler.scheduleUpdate(&ticker, 0, false);
    frames(3, 0.1f);
    // Two ticks from the timer and three from the updates, which reach the same counter through
    // update().
    EXPECT_EQ(ticker.ticks, 5);
    EXPECT_FLOAT_EQ(ticker.lastDt, 0.1f);
    scheduler.unscheduleUpdate(&ticker);
    frames(1, 0.1f);
    EXPECT_EQ(ticker.ticks, 5);
}

TEST_F(SchedulerTest, UnscheduleAllStopsEverything) {
    int calls = 0;
    scheduler.schedulePerFrame([&](float) { ++calls; }, &targetA, 0, false);
    scheduler.schedule([&](float) { ++calls; }, &targetB, 0.0f, false, "k");
    scheduler.unscheduleAll();
    frames(2, 0.1f);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, CrossThreadQueueRunsFifoOncePerFrame) {
    constexpr int kTasks = 2000;
    // Needs no lock: the tasks are queued by the other thread but run inside update(), on this
    // one.
    std::vector<int> order;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kTasks; ++i)
            scheduler.performFunctionInCocosThread([&order, i] { order.push_back(i); });
        // Set after the last task is queued, so once the loop sees it, no further task can follow.
        done = true;
    });
    while (!done)
        scheduler.update(0.0f);
    producer.join();
    // Picks up tasks queued after the last update in the loop had taken its share.
    scheduler.update(0.0f);
    ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i)
        ASSERT_EQ(order[i], i);
}

TEST_F(SchedulerTest, TaskQueuedByATaskWaitsForTheNextFrame) {
    int ran = 0;
    scheduler.performFunctionInCocosThread([&] {
        ++ran;
        // Queued while the queue is being worked off. It must wait for the next update; otherwise
        // a task that queues itself again would keep one frame from ending.
        scheduler.performFunctionInCocosThread([&] { ++ran; });
    });
    scheduler.update(0.1f);
    EXPECT_EQ(ran, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(ran, 2);
}

TEST(SchedulerLifetime, QueuedTasksAreDroppedAndCallablesReleasedWithTheScheduler) {
    // Declared outside the block, because the tracker writes its flag while the scheduler is being
    // destroyed.
    bool taskRan = false, destroyed = false;
    {
        Scheduler scheduler;
        int target = 0;
        scheduler.performFunctionInCocosThread([&] { taskRan = true; });
        scheduler.schedule([holder = std::make_shared<Tracker>(&destroyed)](float) {}, &target, 1.0f, false,
                           "k");
    }
    EXPECT_FALSE(taskRan);
    EXPECT_TRUE(destroyed);
}

}  // namespace
