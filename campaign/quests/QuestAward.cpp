/*
 * Each award method passes its own name to KAV_NOT_BUILT, and those with a result then return a
 * fixed neutral one: false, 0 or the _name field. A false from give() keeps Quest::giveAwards from
 * marking the quest as rewarded, so the quest stays in the manager's list.
 */
#include "campaign/quests/QuestAward.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void QuestAward::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("QuestAward::load");
}

bool QuestAward::give() {
    KAV_NOT_BUILT("QuestAward::give");
    return false;
}

unsigned QuestAward::getAmount() const {
    KAV_NOT_BUILT("QuestAward::getAmount");
    return 0;
}

bool QuestAward::hasCrystalOrGold() const {
    KAV_NOT_BUILT("QuestAward::hasCrystalOrGold");
    return false;
}

void QuestAwardGear::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("QuestAwardGear::load");
}

bool QuestAwardGear::give() {
    KAV_NOT_BUILT("QuestAwardGear::give");
    return false;
}

unsigned QuestAwardGear::getAmount() const {
    KAV_NOT_BUILT("QuestAwardGear::getAmount");
    return 0;
}

const std::string& QuestAwardGear::getName() const {
    KAV_NOT_BUILT("QuestAwardGear::getName");
    return _name;
}

int QuestAwardGear::getLevel() const {
    KAV_NOT_BUILT("QuestAwardGear::getLevel");
    return 0;
}

NS_CC_END
