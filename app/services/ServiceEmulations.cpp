#include "app/services/ServiceEmulations.h"

#include <vector>

#include "app/services/MainLoopQueue.h"
#include "app/services/ServicePlugin.h"
#include "app/services/Store.h"
#include "cocos2d.h"

namespace {

void later(std::chrono::milliseconds delay, std::function<void()> task) {
    MainLoopQueue::getInstance()->post(delay, std::move(task));
}

// Never emptied by the game: the start-up adds its listener once.
std::vector<std::function<void()>>& connectedListeners() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

bool g_offerRequested = false;

}  // namespace

namespace adcolony {

void loadVideo() {
    later(serviceDelays::kVideoLoad, [] {
        videoLoaded = true;
        ServicePlugin::getInstance()->videoAvailability.notify(true);
    });
}

void showVideo() {
    ServicePlugin::getInstance()->onRewardedVideoStarted();
    later(serviceDelays::kVideoShow, [] {
        ServicePlugin::getInstance()->onRewardedVideoFinished(false, 50);
        videoLoaded = false;
        loadVideo();
        ServicePlugin::getInstance()->videoAvailability.notify(false);
    });
}

}  // namespace adcolony

namespace unityads {

void showVideo() {
    ServicePlugin::getInstance()->onRewardedVideoStarted();
    ServicePlugin::getInstance()->onRewardedVideoFinished(false, 0);
}

}  // namespace unityads

namespace playservices {

void connect() {
    later(serviceDelays::kConnect, [] {
        connected = true;
        // A listener may add another: the new one is first called by the next connect.
        const std::size_t count = connectedListeners().size();
        for (std::size_t i = 0; i < count; ++i) {
            std::function<void()> listener = connectedListeners()[i];
            if (listener) listener();
        }
    });
}

void addConnectedListener(std::function<void()> listener) {
    connectedListeners().push_back(std::move(listener));
}

std::size_t connectedListenerCount() {
    return connectedListeners().size();
}

}  // namespace playservices

namespace tapjoy {

void requestPoints() {
    later(serviceDelays::kPoints, [] {
        if (pointsCallback) pointsCallback(0);
    });
}

}  // namespace tapjoy

namespace appgratis {

// The offer a promotion build would deliver on the first request. Here it is made and let go: no
// callback hears of it, and later requests hold nothing.
void requestOffer(std::function<void(const Offer&)> /*callback*/) {
    if (g_offerRequested) return;
    g_offerRequested = true;
    Offer held;
    held.name = "ACTIVATE_PROMO";
    held.amounts = {{"GEM", 2500}, {"GOLD", 5000}};
    held.params.parse(
        "path:ini/promo/promo_cg_nodisposable.xml,name:MINI_PROMO_13,minlevel:1,"
        "product:com.zembrik.kavrinth.gratispromo1,duration:28800");
}

}  // namespace appgratis

void resetServiceEmulations() {
    MainLoopQueue::getInstance()->dropAll();
    adcolony::videoLoaded = false;
    playservices::connected = false;
    connectedListeners().clear();
    tapjoy::pointsCallback = nullptr;
    g_offerRequested = false;
    inapp::resetStore();
}
