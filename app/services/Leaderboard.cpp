// The games service's leaderboard: the best score is kept in the user data under a key made of a fixed
// prefix and the leaderboard's id.
#include <algorithm>
#include <string>

#include "app/data/UserData.h"
#include "app/services/ServiceEmulations.h"
#include "cocos2d.h"

namespace playservices {

static_assert(std::char_traits<char>::length(kLeaderboardId) == 18, "the leaderboard id has 18 characters");
static_assert(
    [] {
        for (const char* c = kLeaderboardId; *c; ++c)
            if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')))
                return false;
        return true;
    }(),
    "the leaderboard id is letters and digits only: it becomes part of a user-data key");

std::string recordKey() {
    return std::string(kRecordKeyPrefix) + kLeaderboardId;
}

// Not saved here: the level end that submits saves the user data just before.
void submitScore(int score) {
    cocos2d::UserData* userData = cocos2d::UserData::getInstance();
    const std::string key = recordKey();
    userData->set<int>(key, std::max(userData->get<int>(key, 0), score));
}

// The engine's message box logs instead of waiting for a click when no display is shown.
void showLeaderboard() {
    const std::string text = "Current record: " + cocos2d::UserData::getInstance()->get(recordKey(), "0");
    cocos2d::MessageBox(text.c_str(), kLeaderboardId);
}

}  // namespace playservices
