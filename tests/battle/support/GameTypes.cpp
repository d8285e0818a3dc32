/*
 * Registers types with the shared factory under string keys, so that code can create them by name.
 * The battle events come from a table, and registerGameTypes() adds them along with a menu item
 * and the awards.
 */
#include "GameTypes.h"

#include "app/awards/QuestAward.h"
#include "battle/events/BattleEvents.h"
#include "framework/foundations/Factory.h"
#include "framework/widgets/MenuItemCooldown.h"

namespace battletest {

namespace {

// Gives every type the same function signature, so that a plain table can hold a pointer to each
// instantiation.
template <typename T>
void add(cocos2d::Factory& factory, const std::string& key) {
    factory.registerType<T>(key);
}

struct Entry {
    const char* key;
    void (*add)(cocos2d::Factory&, const std::string&);
};

// A new event needs only a row here: registerBattleEvents() walks the whole table.
const Entry kEvents[] = {
    {"createunit", &add<cocos2d::EventCreateUnit>},     {"createwildfire", &add<cocos2d::EventWildFire>},
    {"areadamage", &add<cocos2d::EventAreaDamage>},     {"wavegenerator", &add<cocos2d::EventWaveGenerator>},
    {"playerdamage", &add<cocos2d::EventPlayerDamage>}, {"killtarget", &add<cocos2d::EventKillTarget>},
};

}  // namespace

void registerBattleEvents() {
    cocos2d::Factory* factory = cocos2d::Factory::getInstance();
    for (const Entry& entry : kEvents)
        entry.add(*factory, entry.key);
}

void registerGameTypes() {
    cocos2d::Factory* factory = cocos2d::Factory::getInstance();
    factory->registerType<cocos2d::MenuItemCooldown>("menuitemcooldown");
    registerBattleEvents();
    factory->registerType<cocos2d::QuestAward>("award");
    factory->registerType<cocos2d::QuestAwardGear>("awardgear");
}

}  // namespace battletest
