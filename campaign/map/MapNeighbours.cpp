#include "campaign/map/MapNeighbours.h"

#include "battle/NotBuiltYet.h"
#include "framework/behaviour/Events.h"

NS_CC_BEGIN

namespace mapNeighbours {

IntrusivePtr<Scene> inventoryScene() {
    if (!EventScene::sceneFactory) return {};
    return EventScene::sceneFactory("inventory");
}

IntrusivePtr<Layer> gearShop() {
    KAV_NOT_BUILT("ShopGear::init");
    return {};
}

void updateQuests() {}

std::vector<IntrusivePtr<mlMenuItem>> activeQuestIcons() {
    return {};
}

void addQuestsListener(int, std::function<void()>) {}

void removeQuestsListener(int) {}

IntrusivePtr<mlMenuItem> standingPromoIcon() {
    return {};
}

IntrusivePtr<mlMenuItem> promoIcon(const appgratis::Offer&) {
    KAV_NOT_BUILT("PromoIcon::init");
    return {};
}

IntrusivePtr<Layer> dailyAward() {
    return {};
}

}  // namespace mapNeighbours

NS_CC_END
