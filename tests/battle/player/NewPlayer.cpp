#include "NewPlayer.h"

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/InventoryGear.h"
#include "battle/items/ItemShop.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Factory.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/MenuItemCooldown.h"

using namespace cocos2d;

namespace playertest {

void prepareNewPlayer(const std::string& resources, int level) {
    FileUtils::getInstance()->setSearchPaths({resources + "/"});
    FileUtils::getInstance()->purgeCachedEntries();
    mlUserData::unload();
    UserData::getInstance()->set<int>("level_passed", level >= kBonusLevel ? kBonusLevelOpensAfter : level);
    if (!DataBase::getInstance()->hasValue("bonusitem_dynamit", "cost5", 0))
        DataBase::getInstance()->onCreate();
    Factory* factory = Factory::getInstance();
    factory->registerType<MenuItemCooldown>("menuitemcooldown");
    // The Murk's skills run these events, as the game's start-up registers them.
    battletest::registerBattleEvents();
    Language::getInstance()->onCreate();
    Language::getInstance()->setLanguage("en");
    ScoreCounter::getInstance()->reload();
    // The gear bag and what it put on the towers live on past the save: a veteran played before in this
    // process would lend the new player its gear.
    InventoryGear::getInstance()->reload();
    Collection::getInstance()->load();
    Achievements::getInstance()->clear();
    Achievements::getInstance()->load();
    mlTowersInfo::getInstance()->clear();
    mlTowersInfo::getInstance()->onCreate();
    WaveGenerator::getInstance()->reset();
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (const char* sheet :
         {"title", "game", "gameother", "images", "towers", "units", "fx", "uniticons", "tesla_lighting"})
        images->load(std::string("images/") + sheet + ".plist", sheet);
    ItemShop::initBonusItems();
    TutorialManager::getInstance()->reset();
}

}  // namespace playertest
