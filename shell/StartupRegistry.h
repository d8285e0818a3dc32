// The one list of what the start-up ties in from the player data, the services, the battle and the
// campaign: the factory keys, the scene names, the singletons in their fixed order, and the hooks of
// the services. A subsystem that brings a class adds its line here.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Factory;
class mlUserData;

// The keys registerStartupTypes adds, in registration order (the framework's own come with the registry).
std::vector<std::string> startupTypeKeys();
void registerStartupTypes(Factory& factory);

// The scene names the data may ask for ("map", "inventory", "game0"): a new scene, or an empty pointer
// for a name no screen answers to or a scene that cannot be made. Names are exact and case-sensitive.
std::vector<std::string> startupSceneNames();
IntrusivePtr<Scene> createSceneByName(const std::string& name);

// The player's store; its first use loads the save and counts this start of the program.
mlUserData& gameUserData();
// Saves the player's store.
void saveGameUserData();

// The game's singletons, created in their fixed order (one that exists already is only looked up).
void createStartupSingletons();

// The bonus items' level macros, the last of the start-up's macros.
void setBonusItemMacros();

NS_CC_END
