#include "app/reset/ProgressReset.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"

NS_CC_BEGIN

namespace {

std::map<ProgressReset::Step, std::function<void()>>& steps() {
    static std::map<ProgressReset::Step, std::function<void()>> registered;
    return registered;
}

void runStep(ProgressReset::Step step) {
    auto found = steps().find(step);
    if (found != steps().end() && found->second) found->second();
}

// The player's settings, not progress: a reset keeps them, and so does the next start.
constexpr const char* kSettings[] = {"userlanguage", "sound_enabled", "music_enabled", "use_fullscreen"};

// Counters 5 (stars) and 6 go with the others: their stored keys are erased by the clear, and the stars
// of every level ("levelstars_") with them.
constexpr int kCounterOrder[] = {1, 2, 0, 4, 3, 5, 6};

}  // namespace

void ProgressReset::setStep(Step step, std::function<void()> action) {
    steps()[step] = std::move(action);
}

void UserData::resetProgress() {
    // One save at the end: a kill part-way would leave some counters of the old player.
    SaveScope once;
    std::vector<std::pair<std::string, std::string>> settings;
    for (const char* key : kSettings) {
        std::string value = get(key, "");
        if (!value.empty()) settings.emplace_back(key, std::move(value));
    }
    clear();
    // Written back before the first save below, so the next start keeps the language, sound and window.
    for (const auto& [key, value] : settings)
        set(key, value);
    // The best stars in memory would be written back at the next level's end and would set the new
    // player's difficulty.
    Collection::getInstance()->load();

    ScoreCounter* counters = ScoreCounter::getInstance();
    for (int counter : kCounterOrder) {
        // The negation in unsigned arithmetic: the lowest int has no positive counterpart.
        auto value = static_cast<unsigned int>(counters->get(counter));
        counters->add(counter, static_cast<int>(0u - value), true);
    }

    mlTowersInfo* towers = mlTowersInfo::getInstance();
    towers->clear();
    towers->load();
    towers->unlockTowers();
    InventoryGear::getInstance()->reload();
    TowerEquipment::getInstance()->reload();
    runStep(ProgressReset::Step::Tutorials);
    runStep(ProgressReset::Step::Quests);
    Achievements* achievements = Achievements::getInstance();
    achievements->clear();
    achievements->load();
}

NS_CC_END
