// The campaign's screens that the battle and the awards open. The campaign stands on the battle, so
// these are built through the factory, under keys that the campaign registers
// (registerCampaignScreens); a key not registered gives an empty screen and the factory's log line. The
// inventory's expansion offer is shown, not built, so it is a function the campaign installs.
#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class DialogConfirm;

namespace screenkeys {
inline constexpr const char* kMap = "mapscene";
// The argument is a shop mode's name (shopModeName).
inline constexpr const char* kCurrencyShop = "currencyshop";
// The argument is the bar's layout file.
inline constexpr const char* kScoreBar = "scorebar";
}  // namespace screenkeys

// The currency shop's three forms: with the free gold item (from the pause and the result screen), with
// the level crates (from the battle's HUD), and closing after a purchase (from the item shop).
enum class ShopMode { FreeGold, Levels, CloseAfterPurchase };
const char* shopModeName(ShopMode mode);

IntrusivePtr<Scene> createMapScene();
IntrusivePtr<Layer> createCurrencyShop(ShopMode mode);
IntrusivePtr<Layer> createScoreBar(const std::string& layout);
// Shows the inventory's expansion offer over the running scene: `full` when a gear finds no free slot,
// else the request made when the awards would not fit. Empty when none is shown: the player chose
// "don't ask again" (the offer is then taken at once), there is no scene to show it on, or no function
// is installed (with a log line).
IntrusivePtr<DialogConfirm> showInventoryExpansion(bool full);
extern std::function<IntrusivePtr<DialogConfirm>(bool full)> inventoryExpansionHook;

NS_CC_END
