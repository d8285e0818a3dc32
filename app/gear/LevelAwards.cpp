/*
 * Turns a star count into gears and moves them into the inventory. The draw depends on a stored
 * screen count, which it also raises. The hand-out removes placed gears from the list it is given,
 * so a later call with the leftovers tries only those. The combined decision runs both in one save
 * scope.
 */
#include "app/gear/LevelAwards.h"

#include <algorithm>

#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"

NS_CC_BEGIN

namespace {

// Kept under the name the saves have always used.
const char* const kScreensKey = "VictoryMenu_generateAward";

// Gears handed out count for the gear quests, by name and level and by name alone.
void countFoundGear(const LevelAward& award) {
    UserData* user = UserData::getInstance();
    for (const std::string& key :
         {"QuestTaskGearFind" + award.name + std::to_string(award.level), "QuestTaskGearFind" + award.name})
        user->set<int>(key, user->get<int>(key, 0) + 1);
}

}  // namespace

std::vector<LevelAward> drawLevelAwards(int stars) {
    UserData* user = UserData::getInstance();
    const int screens = user->get<int>(kScreensKey, 0);
    user->set<int>(kScreensKey, screens + 1);
    std::vector<LevelAward> awards;
    if (screens == 0) {
        awards = {{"rate", 3}, {"radius", 1}, {"radius", 1}};
    } else if (screens == 1) {
        if (stars >= 1) awards.push_back({"power", 3});
        if (stars >= 2) awards.push_back({"rate", 3});
        if (stars >= 3) awards.push_back({"crit", 2});
    } else {
        for (int i = 0; i < stars; ++i) {
            std::string name;
            unsigned level = 0;
            GearsBase::getInstance()->getRandomGear(name, level);
            // With no drawable gear the name comes back empty, so three stars may give fewer than
            // three awards.
            if (!name.empty() && level > 0) awards.push_back({name, static_cast<int>(level)});
        }
    }
    return awards;
}

bool handOutLevelAwards(std::vector<LevelAward>& awards) {
    InventoryGear* inventory = InventoryGear::getInstance();
    UserData::SaveScope once;
    bool handedOut = false;
    for (LevelAward& award : awards) {
        if (award.level <= 0) continue;
        const unsigned level = static_cast<unsigned>(award.level);
        // A full bag still takes a gear that joins an idle stack, since that needs no new slot.
        // Slots are counted anew for each award, as the one before may have filled the last.
        if (inventory->getUsedSlots() >= inventory->capacity && !inventory->hasGear(award.name, level))
            continue;
        inventory->addGear(award.name, level);
        countFoundGear(award);
        handedOut = true;
        award = LevelAward();
    }
    awards.erase(std::remove_if(awards.begin(), awards.end(),
                                [](const LevelAward& award) { return award.level == 0; }),
                 awards.end());
    // addGear asks for its save before the quest counts are written, so they need this one.
    if (handedOut) UserData::getInstance()->save();
    return handedOut;
}

LevelAwards decideLevelAwards(int stars) {
    // The screen's count and the gears reach the save together.
    UserData::SaveScope once;
    LevelAwards awards;
    awards.shown = drawLevelAwards(stars);
    // A copy: the hand-out shrinks pending while shown keeps the full list.
    awards.pending = awards.shown;
    handOutLevelAwards(awards.pending);
    UserData::getInstance()->save();
    return awards;
}

NS_CC_END
