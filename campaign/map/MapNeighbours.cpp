/*
 * Hands the map its neighbouring screens, icons and quest hooks through free functions that keep
 * no state. Whatever screen or icon they build is new on each call, while the quest functions all
 * reach the one QuestManager.
 */
#include "campaign/map/MapNeighbours.h"

#include "campaign/inventory/InventoryScene.h"
#include "campaign/quests/EveryDayAward.h"
#include "campaign/quests/QuestIcon.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/shop/PromoIcon.h"
#include "campaign/shop/ShopGear.h"

NS_CC_BEGIN

namespace mapNeighbours {

IntrusivePtr<Scene> inventoryScene() {
    // Made here, not by the factory's "inventory" (which opens it without a shade over any screen): over
    // the map its dialogs get the scene's default backdrop.
    return IntrusivePtr<Scene>(::create<InventoryScene>());
}

IntrusivePtr<Layer> gearShop() {
    return IntrusivePtr<Layer>(::create<ShopGear>());
}

void updateQuests() {
    QuestManager::getInstance()->update();
}

std::vector<IntrusivePtr<mlMenuItem>> activeQuestIcons() {
    QuestManager::QuestList quests;
    QuestManager::getInstance()->getActiveQuests(quests);
    std::vector<IntrusivePtr<mlMenuItem>> icons;
    // A quest whose icon cannot be created is left out, so the result can be shorter than the
    // quest list and positions need not match.
    for (const IntrusivePtr<Quest>& quest : quests)
        if (IntrusivePtr<QuestIcon> icon = ::create<QuestIcon>(quest)) icons.emplace_back(icon);
    return icons;
}

void addQuestsListener(int id, std::function<void()> listener) {
    QuestManager::getInstance()->listeners.add(id, std::move(listener));
}

void removeQuestsListener(int id) {
    QuestManager::getInstance()->listeners.remove(id);
}

IntrusivePtr<mlMenuItem> standingPromoIcon() {
    return {};
}

IntrusivePtr<mlMenuItem> promoIcon(const appgratis::Offer& offer) {
    return IntrusivePtr<mlMenuItem>(::create<PromoIcon>(offer));
}

// The init of EveryDayAward refuses when the recorded award day is today or later, which is how
// the result comes to be empty.
IntrusivePtr<Layer> dailyAward() {
    return IntrusivePtr<Layer>(::create<EveryDayAward>());
}

}  // namespace mapNeighbours

NS_CC_END
