// What the campaign's screens take from the game's start-up, for the tests and the benchmarks that open
// them: the factory keys their files name, registered as the start-up registers them (so what a screen
// loads does not hang on which code ran before it), and the tables read anew from the current folder.
#pragma once

#include "app/awards/QuestAward.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "campaign/quests/QuestTask.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Factory.h"

namespace campaigntest {

// The quests' tasks and awards.
inline void registerQuestKinds() {
    cocos2d::Factory* factory = cocos2d::Factory::getInstance();
    factory->registerType<cocos2d::QuestTaskEquipment>("equipment");
    factory->registerType<cocos2d::QuestTaskTowerUpgrade>("towerupgrade");
    factory->registerType<cocos2d::QuestTaskLumberjack>("lumberjack");
    factory->registerType<cocos2d::QuestTaskGear>("gear");
    factory->registerType<cocos2d::QuestTaskComliteLevels>("complitelevels");
    factory->registerType<cocos2d::QuestAward>("award");
    factory->registerType<cocos2d::QuestAwardGear>("awardgear");
}

// The inventory's gear list, tower list and tower details.
inline void registerInventoryKinds() {
    cocos2d::Factory* factory = cocos2d::Factory::getInstance();
    factory->registerType<cocos2d::InventoryGearList>("gearlist");
    factory->registerType<cocos2d::UnitMenu>("unitlist");
    factory->registerType<cocos2d::UnitDetails>("unitdetails");
}

// The gear kinds, the towers and the inventory as the current save and resources hold them.
inline void reloadGearTables() {
    cocos2d::GearsBase::getInstance()->reload();
    cocos2d::mlTowersInfo::getInstance()->clear();
    cocos2d::mlTowersInfo::getInstance()->load();
    cocos2d::InventoryGear::getInstance()->reload();
}

// The save store forgotten and the inventory emptied with it, so the next test starts with none.
inline void forgetPlayer() {
    cocos2d::mlUserData::unload();
    cocos2d::UserData::getInstance()->clear();
    cocos2d::InventoryGear::getInstance()->reload();
}

}  // namespace campaigntest
