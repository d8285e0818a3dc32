#include "battle/items/ChestIcon.h"

#include "battle/NotBuiltYet.h"
#include "campaign/quests/QuestAward.h"

NS_CC_BEGIN

bool ChestIcon::init(Vec2) {
    KAV_NOT_BUILT("ChestIcon::init");
    return false;
}

ccMenuCallback ChestIcon::getCallback(const std::string&) {
    KAV_NOT_BUILT("ChestIcon::getCallback");
    return {};
}

void ChestIcon::open() {
    KAV_NOT_BUILT("ChestIcon::open");
}

NS_CC_END
