// The front of the platform services that the screens call: advertisements, and the analytics through
// which statistics leave the program. It knows which provider serves which kind of service (the start-up
// fills the table) and publishes the rewarded-video events. On the desktop every provider is a local
// emulation (ServiceEmulations.h).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/Singlton.h"

class ServicePlugin : public Singlton<ServicePlugin> {
public:
    // Service kinds.
    static constexpr int kInterstitial = 0;
    static constexpr int kLoadingScreenAdvert = 1;
    static constexpr int kRewardedVideo = 2;
    static constexpr int kAnalytics = 3;
    // Providers: 0 and 1 are advertising networks without an emulation, 2 the analytics service, 3 and 4
    // the two rewarded-video emulations.
    static constexpr int kAdvertisingA = 0;
    static constexpr int kAdvertisingB = 1;
    static constexpr int kAnalyticsProvider = 2;
    static constexpr int kAdcolony = 3;
    static constexpr int kUnityads = 4;

    // Listener lists: screens add and remove themselves by id.
    Observer<> videoStarted;
    // (success, amount): amount is the reward the provider grants.
    Observer<bool, int> videoFinished;
    // True when a rewarded video becomes ready, false when the ready one has been used.
    Observer<bool> videoAvailability;

    // Service kind -> provider ids in registration order; only the first of a kind is used.
    std::map<int, std::vector<int>> providers;

    // Appends the provider to the kind's list (the start-up does this once per pair).
    void addProvider(int kind, int provider);
    // The first provider of the kind, or -1 when the kind has none.
    int firstProvider(int kind) const;

    // Builds its statistic but shows nothing and sends nothing on this platform.
    void showInterstitial();
    // The outcome arrives through videoStarted and videoFinished, one statistics event
    // "ad_rewardervideo" for the whole video.
    void showRewardedVideo();
    // With the adcolony provider, false starts the loading of a video.
    bool isRewardedVideoAvailable();

    // The providers' reports; not for screens.
    void onRewardedVideoStarted();
    void onRewardedVideoFinished(bool failed, int amount);

    // Hands a finished event (it carries its own "event") to the analytics provider, the first of kind 3;
    // dropped when the kind has none.
    void sendAnalytics(const cocos2d::ParamCollection& event);

    // What reaches the analytics provider. The provider sends nothing on this platform; a recorder set
    // here (tests, a debugging build) sees every event it receives.
    using AnalyticsRecorder = std::function<void(const cocos2d::ParamCollection&)>;
    void setAnalyticsRecorder(AnalyticsRecorder recorder) { _analyticsRecorder = std::move(recorder); }

private:
    friend class Singlton<ServicePlugin>;
    ServicePlugin() = default;
    ~ServicePlugin() = default;

    AnalyticsRecorder _analyticsRecorder;
};
