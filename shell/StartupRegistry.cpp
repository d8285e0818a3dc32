/*
 * Keeps the factory types, scenes and singletons in static tables, which the public functions walk
 * from front to back. The lists of keys and names are read from the same tables that do the work,
 * so an entry added to a table shows up in both. registerStartupTypes also sets the tutorials'
 * reset step and the map's hooks, while the quests' reset step is set by createStartupSingletons;
 * a progress reset needs both calls made beforehand to reach the two managers.
 */
#include "shell/StartupRegistry.h"

#include <functional>

#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "app/reset/ProgressReset.h"
#include "battle/events/BattleEvents.h"
#include "battle/items/ItemShop.h"
#include "battle/screen/LevelLoadingScene.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/InventoryScene.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/startup/CampaignScreens.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Factory.h"
#include "framework/resources/Language.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "shell/AppDelegate.h"
#include "shell/CompanionFiles.h"

NS_CC_BEGIN

namespace {

// A row pairs a key with a plain function pointer, because the factory needs the class at compile
// time while the table can hold only values.
struct StartupType {
    const char* key;
    void (*add)(Factory& factory, const std::string& key);
};

// Each instance has the same signature whatever T is, which lets unrelated classes share one
// table.
template <typename T>
void addType(Factory& factory, const std::string& key) {
    factory.registerType<T>(key);
}

// Built on the first call, so it does not depend on the order in which static objects of different
// source files are initialised. The row order is the registration order.
const std::vector<StartupType>& startupTypes() {
    static const std::vector<StartupType> types = {
        {"menuitemcooldown", &addType<MenuItemCooldown>},
        {"equipment", &addType<QuestTaskEquipment>},
        {"towerupgrade", &addType<QuestTaskTowerUpgrade>},
        {"lumberjack", &addType<QuestTaskLumberjack>},
        {"gear", &addType<QuestTaskGear>},
        {"complitelevels", &addType<QuestTaskComliteLevels>},
        {"award", &addType<QuestAward>},
        {"awardgear", &addType<QuestAwardGear>},
        {"inventorylayer", &addType<InventoryLayer>},
        {"gearlist", &addType<InventoryGearList>},
        {"unitlist", &addType<UnitMenu>},
        {"unitdetails", &addType<UnitDetails>},
        {"createunit", &addType<EventCreateUnit>},
        {"createwildfire", &addType<EventWildFire>},
        {"areadamage", &addType<EventAreaDamage>},
        {"wavegenerator", &addType<EventWaveGenerator>},
        {"playerdamage", &addType<EventPlayerDamage>},
        {"killtarget", &addType<EventKillTarget>},
    };
    return types;
}

// create runs anew for each request; the table holds the recipe, never a scene.
struct StartupScene {
    const char* name;
    std::function<IntrusivePtr<Scene>()> create;
};

const std::vector<StartupScene>& startupScenes() {
    static const std::vector<StartupScene> scenes = {
        {"inventory",
         []() -> IntrusivePtr<Scene> {
             IntrusivePtr<InventoryScene> scene = create<InventoryScene>();
             // Opened over whatever is showing: no shade between.
             if (scene) scene->setShadowOpacity(0);
             return scene;
         }},
        // The first level in normal mode, through its loading scene.
        {"game0", [] { return IntrusivePtr<Scene>(create<LevelLoadingScene>(0, 0)); }},
        {"map", [] { return IntrusivePtr<Scene>(create<MapScene>()); }},
    };
    return scenes;
}

// The result is dropped: the call is made for its effect of bringing the instance into being. The
// wrapper also gives every class the same void() signature for the table.
template <typename T>
void createSingleton() {
    T::getInstance();
}

// The quests' manager, which also puts its reload in the progress reset's quest step.
void createQuestManager() {
    QuestManager::getInstance();
    // The step looks the manager up when the reset runs instead of capturing a pointer now.
    ProgressReset::setStep(ProgressReset::Step::Quests, [] { QuestManager::getInstance()->reset(); });
}

// Creation follows the initialiser across each row, not down the columns: UserData, ScoreCounter,
// LevelParams, Language and so on, with the quests last. Moving an entry changes which singletons
// already exist when its constructor runs.
const std::vector<void (*)()>& startupSingletons() {
    static const std::vector<void (*)()> singletons = {
        &createSingleton<UserData>,       &createSingleton<ScoreCounter>,
        &createSingleton<LevelParams>,    &createSingleton<Language>,
        &createSingleton<mlTowersInfo>,   &createSingleton<InventoryGear>,
        &createSingleton<TowerEquipment>, &createSingleton<GearsBase>,
        &createSingleton<DataBase>,       &createQuestManager,
    };
    return singletons;
}

// The map's settings buttons reach the shell's full-screen toggle and the website link.
void installCampaignHooks() {
    // The application is looked up when the button is used. If it is not an AppDelegate the cast
    // gives null and the press does nothing.
    MapLayer::screenModeHook = [](mlMenuItem* item) {
        if (auto* app = dynamic_cast<AppDelegate*>(Application::getInstance())) app->toggleFullscreen(item);
    };
    MapLayer::advertisersHook = [] { launchWebsiteUrl(); };
}

}  // namespace

std::vector<std::string> startupTypeKeys() {
    std::vector<std::string> keys;
    for (const StartupType& type : startupTypes())
        keys.emplace_back(type.key);
    return keys;
}

// startupTypeKeys reads the table alone, so whatever registerCampaignScreens adds to the factory
// is not in that list. The reset step and the hooks are installed here but run only later, on a
// reset or a button press.
void registerStartupTypes(Factory& factory) {
    for (const StartupType& type : startupTypes())
        type.add(factory, type.key);
    registerCampaignScreens(factory);
    // A reset of all progress forgets the tutorials shown, so they run again from the first.
    ProgressReset::setStep(ProgressReset::Step::Tutorials, [] { TutorialManager::getInstance()->reset(); });
    installCampaignHooks();
}

std::vector<std::string> startupSceneNames() {
    std::vector<std::string> names;
    for (const StartupScene& scene : startupScenes())
        names.emplace_back(scene.name);
    return names;
}

// Compares the text, not the pointers, and the first match wins: "game0" builds a loading scene,
// while "Game0" falls through to null. A recipe that fails returns its own null, so a caller
// cannot tell the two cases apart.
IntrusivePtr<Scene> createSceneByName(const std::string& name) {
    for (const StartupScene& scene : startupScenes())
        if (name == scene.name) return scene.create();
    return nullptr;
}

// Callers get the store as mlUserData, which the header only declares, so they need not know
// UserData.
mlUserData& gameUserData() {
    return *UserData::getInstance();
}

void saveGameUserData() {
    UserData::getInstance()->save();
}

// A second call makes no new instances but sets the quests' reset step again.
void createStartupSingletons() {
    for (void (*create)() : startupSingletons())
        create();
}

void setBonusItemMacros() {
    ItemShop::initBonusItems();
}

NS_CC_END
