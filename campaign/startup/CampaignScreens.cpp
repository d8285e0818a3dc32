/*
 * Maps three screen keys to makers, functions that turn a string argument into a new object held
 * as a Ref. The argument chooses the shop's mode or the score bar's layout, while the map ignores
 * it. The same call also sets the global inventoryExpansionHook, which does not go through the
 * factory.
 */
#include "campaign/startup/CampaignScreens.h"

#include "app/services/ScreenKeys.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/map/MapScene.h"
#include "campaign/shop/ScoreLayer.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/foundations/Factory.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

// The empty argument (a key built with none) gives each screen's most common form.
IntrusivePtr<Ref> makeCurrencyShop(const std::string& mode) {
    // Exactly one of the three constructor flags is true: the name of Levels gives (false, true,
    // false).
    for (ShopMode known : {ShopMode::FreeGold, ShopMode::Levels, ShopMode::CloseAfterPurchase})
        if (mode == shopModeName(known) || (mode.empty() && known == ShopMode::FreeGold))
            return IntrusivePtr<Ref>(create<ShopLayer>(known == ShopMode::FreeGold, known == ShopMode::Levels,
                                                       known == ShopMode::CloseAfterPurchase));
    // An unknown name is logged and yields a null pointer, so the caller must test the result.
    log("currency shop: no mode [%s]", mode.c_str());
    return IntrusivePtr<Ref>();
}

}  // namespace

void registerCampaignScreens(Factory& factory) {
    factory.registerMaker(screenkeys::kMap,
                          [](const std::string&) { return IntrusivePtr<Ref>(create<MapScene>()); });
    factory.registerMaker(screenkeys::kCurrencyShop, &makeCurrencyShop);
    factory.registerMaker(screenkeys::kScoreBar, [](const std::string& layout) {
        return IntrusivePtr<Ref>(create<ScoreLayer>(layout.empty() ? ShopLayer::kScoreBar : layout));
    });
    inventoryExpansionHook = [](bool full) { return InventoryLayer::showExpandDialog(full); };
}

NS_CC_END
