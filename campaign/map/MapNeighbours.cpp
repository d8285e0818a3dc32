#include "campaign/map/MapNeighbours.h"

#include "campaign/shop/PromoIcon.h"
#include "campaign/shop/ShopGear.h"
#include "framework/behaviour/Events.h"

NS_CC_BEGIN

namespace mapNeighbours {

IntrusivePtr<Scene> inventoryScene() {
    if (!EventScene::sceneFactory) return {};
    return EventScene::sceneFactory("inventory");
}

IntrusivePtr<Layer> gearShop() {
    return IntrusivePtr<Layer>(::create<ShopGear>());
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

IntrusivePtr<mlMenuItem> promoIcon(const appgratis::Offer& offer) {
    return IntrusivePtr<mlMenuItem>(::create<PromoIcon>(offer));
}

IntrusivePtr<Layer> dailyAward() {
    return {};
}

}  // namespace mapNeighbours

NS_CC_END
