/*
 * Routes each service request to the first provider registered for its kind and passes the results
 * on to listeners. A rewarded video begins in showRewardedVideo; the emulation then reports back
 * through onRewardedVideoStarted and onRewardedVideoFinished, which add to the statistics before
 * they notify. With no usable provider the request ends as a failure, so a waiting screen still
 * gets its answer.
 */
#include "app/services/ServicePlugin.h"

#include "app/services/ServiceEmulations.h"
#include "app/services/mlStatistic.h"

USING_NS_CC;

namespace {
const char* const kVideoEvent = "ad_rewardervideo";
}

void ServicePlugin::addProvider(int kind, int provider) {
    providers[kind].push_back(provider);
}

int ServicePlugin::firstProvider(int kind) const {
    // Looks up with find because operator[] would add an empty list for an unknown kind and does
    // not compile in a const method.
    auto found = providers.find(kind);
    if (found == providers.end() || found->second.empty()) return -1;
    return found->second.front();
}

void ServicePlugin::showInterstitial() {
    // What a build with a real advertising provider would report; nothing is shown to send it for.
    ParamCollection statistic;
    statistic["event"] = "ad_interstitial";
    statistic["successful"] = "no";
}

void ServicePlugin::showRewardedVideo() {
    const int provider = firstProvider(kRewardedVideo);
    // The defaults go first, so the start and finish reports override them.
    ParamCollection params;
    params["ad"] = provider == kAdcolony ? "adcolony" : provider == kUnityads ? "unityads" : "";
    params["started"] = "no";
    params["finished"] = "no";
    mlStatistic::getInstance()->accumulate(kVideoEvent, params, false);

    if (provider == kAdcolony) {
        if (adcolony::videoLoaded) {
            adcolony::showVideo();
        } else {
            // The load serves a later request; this one fails at once, and its "started" stays
            // "no".
            adcolony::loadVideo();
            onRewardedVideoFinished(true, 0);
        }
    } else if (provider == kUnityads) {
        // Start and finish are both reported before this call returns, so listeners must be
        // registered before the video is requested.
        unityads::showVideo();
    } else {
        onRewardedVideoFinished(true, 0);
    }
}

bool ServicePlugin::isRewardedVideoAvailable() {
    switch (firstProvider(kRewardedVideo)) {
        case kAdcolony:
            if (adcolony::videoLoaded) return true;
            adcolony::loadVideo();
            return false;
        case kUnityads:
            return true;
        default:
            return false;
    }
}

void ServicePlugin::onRewardedVideoStarted() {
    mlStatistic::getInstance()->accumulate(kVideoEvent, ParamCollection("started:yes"), false);
    videoStarted.notify();
}

void ServicePlugin::onRewardedVideoFinished(bool failed, int amount) {
    mlStatistic::getInstance()->accumulate(kVideoEvent, ParamCollection("finished:yes"), true);
    // Listeners receive success, the reverse of the parameter: a report of (false, 50) reaches
    // them as (true, 50).
    videoFinished.notify(!failed, amount);
}

void ServicePlugin::sendAnalytics(const ParamCollection& event) {
    // The analytics provider transmits nothing on this platform; any other provider is not analytics.
    if (firstProvider(kAnalytics) != kAnalyticsProvider) return;
    if (_analyticsRecorder) _analyticsRecorder(event);
}
