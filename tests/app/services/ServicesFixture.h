// The services' fixture: a fake monotonic clock that only the test moves, the start-up's provider table,
// and a recorder of what reaches the analytics provider. Frames are plain scheduler steps. On a plain test,
// or on the player data's fixture for services that read and write the user data.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/services/MainLoopQueue.h"
#include "app/services/ServiceEmulations.h"
#include "app/services/ServicePlugin.h"
#include "app/services/mlStatistic.h"
#include "cocos2d.h"

namespace kavtest {

template <typename Base>
class ServicesOn : public Base {
protected:
    using ms = std::chrono::milliseconds;

    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        resetServiceEmulations();
        cocos2d::mlStatistic::getInstance()->clear();
        ServicePlugin* front = ServicePlugin::getInstance();
        // As the start-up fills it.
        front->providers.clear();
        front->addProvider(ServicePlugin::kAnalytics, ServicePlugin::kAnalyticsProvider);
        front->addProvider(ServicePlugin::kLoadingScreenAdvert, ServicePlugin::kAdvertisingA);
        front->addProvider(ServicePlugin::kInterstitial, ServicePlugin::kAdvertisingB);
        front->addProvider(ServicePlugin::kInterstitial, ServicePlugin::kAdvertisingA);
        front->addProvider(ServicePlugin::kRewardedVideo, ServicePlugin::kAdcolony);
        front->setAnalyticsRecorder([this](const cocos2d::ParamCollection& event) { sent.push_back(event); });
        MainLoopQueue::getInstance()->setClock([this] { return clock; });
    }

    void TearDown() override {
        ServicePlugin* front = ServicePlugin::getInstance();
        front->setAnalyticsRecorder(nullptr);
        front->videoStarted.remove(kListener);
        front->videoFinished.remove(kListener);
        front->videoAvailability.remove(kListener);
        cocos2d::mlStatistic::getInstance()->clear();
        resetServiceEmulations();
        MainLoopQueue::getInstance()->setClock(nullptr);
        cocos2d::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        Base::TearDown();
    }

    // One frame of the main loop.
    void frame() { cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60); }
    // Time passes, then a frame runs.
    void advance(ms step) {
        clock += step;
        frame();
    }

    static constexpr int kListener = 7001;
    ms clock{100000};
    std::vector<cocos2d::ParamCollection> sent;
};

using ServicesFixture = ServicesOn<::testing::Test>;

}  // namespace kavtest
