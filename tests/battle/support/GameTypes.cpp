#include "GameTypes.h"

#include "battle/events/BattleEvents.h"
#include "campaign/quests/QuestAward.h"
#include "framework/foundations/Factory.h"
#include "framework/widgets/MenuItemCooldown.h"

namespace battletest {

namespace {

template <typename T>
void add(cocos2d::Factory& factory, const std::string& key) {
    factory.registerType<T>(key);
}

struct Entry {
    const char* key;
    void (*add)(cocos2d::Factory&, const std::string&);
};

const Entry kEntries[] = {
    {"menuitemcooldown", &add<cocos2d::MenuItemCooldown>}, {"createunit", &add<cocos2d::EventCreateUnit>},
    {"createwildfire", &add<cocos2d::EventWildFire>},      {"areadamage", &add<cocos2d::EventAreaDamage>},
    {"wavegenerator", &add<cocos2d::EventWaveGenerator>},  {"playerdamage", &add<cocos2d::EventPlayerDamage>},
    {"killtarget", &add<cocos2d::EventKillTarget>},        {"award", &add<cocos2d::QuestAward>},
    {"awardgear", &add<cocos2d::QuestAwardGear>},
};

}  // namespace

void registerGameTypes() {
    cocos2d::Factory* factory = cocos2d::Factory::getInstance();
    for (const Entry& entry : kEntries)
        entry.add(*factory, entry.key);
}

}  // namespace battletest
