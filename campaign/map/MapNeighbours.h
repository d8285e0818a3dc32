// The campaign screens the world map opens or shows but does not own: the inventory, the gear shop, the
// quest icons, the promotion icons and the daily award. Each answers empty while its screen is missing.
#pragma once

#include <functional>
#include <vector>

#include "app/services/ServiceEmulations.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace mapNeighbours {

IntrusivePtr<Scene> inventoryScene();
IntrusivePtr<Layer> gearShop();
// The quest manager: brought up to date, its active quests as icons, and its change listeners.
void updateQuests();
std::vector<IntrusivePtr<mlMenuItem>> activeQuestIcons();
void addQuestsListener(int id, std::function<void()> listener);
void removeQuestsListener(int id);
// The standing promotion icon, and the icon of an accepted offer.
IntrusivePtr<mlMenuItem> standingPromoIcon();
IntrusivePtr<mlMenuItem> promoIcon(const appgratis::Offer& offer);
// Empty when no award is due.
IntrusivePtr<Layer> dailyAward();

}  // namespace mapNeighbours

NS_CC_END
