/*
 * Turns requests for campaign screens into factory builds by string key, so callers need no
 * campaign class. The currency shop receives its mode as text, the score bar its layout name. The
 * expansion offer goes through a replaceable function instead of the factory.
 */
#include "app/services/ScreenKeys.h"

#include "framework/foundations/Factory.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

const char* shopModeName(ShopMode mode) {
    switch (mode) {
        case ShopMode::FreeGold:
            return "freegold";
        case ShopMode::Levels:
            return "levels";
        case ShopMode::CloseAfterPurchase:
            return "closeafterpurchase";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "";
}

IntrusivePtr<Scene> createMapScene() {
    return Factory::getInstance()->build<Scene>(screenkeys::kMap);
}

IntrusivePtr<Layer> createCurrencyShop(ShopMode mode) {
    return IntrusivePtr<Layer>(Factory::getInstance()->build(screenkeys::kCurrencyShop, shopModeName(mode)));
}

IntrusivePtr<Layer> createScoreBar(const std::string& layout) {
    return IntrusivePtr<Layer>(Factory::getInstance()->build(screenkeys::kScoreBar, layout));
}

std::function<IntrusivePtr<DialogConfirm>(bool full)> inventoryExpansionHook;

IntrusivePtr<DialogConfirm> showInventoryExpansion(bool full) {
    // Calling an empty std::function throws std::bad_function_call, so this check must come before
    // the call.
    if (!inventoryExpansionHook) {
        log("no inventory expansion offer to show [%s]", full ? "full" : "request");
        return {};
    }
    return inventoryExpansionHook(full);
}

NS_CC_END
