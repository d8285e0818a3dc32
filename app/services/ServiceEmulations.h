// The desktop's stand-ins for the services of the mobile builds: two rewarded-video providers, the games
// service (login and leaderboard), the offer wall's points and the promotion service. Each answers
// locally; what answers later goes through the main-loop queue after its fixed delay.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/foundations/ParamCollection.h"

namespace serviceDelays {
using std::chrono::milliseconds;
inline constexpr milliseconds kVideoLoad{2000};
inline constexpr milliseconds kVideoShow{1000};
inline constexpr milliseconds kConnect{1000};
inline constexpr milliseconds kPoints{1000};
inline constexpr milliseconds kPurchase{1000};
}  // namespace serviceDelays

namespace adcolony {
// A rewarded video is ready to show.
inline bool videoLoaded = false;
// Ready 2 s later; availability listeners then hear true.
void loadVideo();
// Started at once; 1 s later it has finished with 50 and the next video starts loading.
void showVideo();
}  // namespace adcolony

namespace unityads {
// Starts and finishes at once, granting nothing.
void showVideo();
}  // namespace unityads

namespace playservices {
// The leaderboard of the games service: a setting of this build, 18 letters and digits, so that the
// record's user-data key stays a plain word.
inline constexpr const char* kLeaderboardId = "KAVRINTHRECORDS001";
inline constexpr const char* kRecordKeyPrefix = "PlayServises_Leaderboard_record";
std::string recordKey();

// The login has completed; stays true for the run.
inline bool connected = false;
// 1 s later: connected, and every connected listener called in registration order (each call of
// connect gives its own round).
void connect();
void addConnectedListener(std::function<void()> listener);
std::size_t connectedListenerCount();
// Keeps the larger of the stored record and the score in the user data, unsaved.
void submitScore(int score);
// "Current record: " + the stored record in the engine's message box (a log line when headless).
void showLeaderboard();
}  // namespace playservices

namespace tapjoy {
// Receives the offer wall's points; set by the start-up. A points answer without it is dropped.
inline std::function<void(int)> pointsCallback;
// 1 s later, pointsCallback(0): the offer wall pays nothing here.
void requestPoints();
}  // namespace tapjoy

namespace appgratis {
struct Offer {
    int id = 0;
    std::string name;
    std::map<std::string, int> amounts;  // currency name -> amount ("GEM", "GOLD")
    cocos2d::ParamCollection params;     // "path", "name", "minlevel", "product", "duration"
};
// No offer is delivered on this platform: the callback is never called.
void requestOffer(std::function<void(const Offer&)> callback);
}  // namespace appgratis

// Puts every emulation's run-time state back as at start (flags, listeners, callbacks, the store's
// known details and purchase state): a fresh run for tests. The provider table stays.
void resetServiceEmulations();
