// The gear shop: single gears for glimmers (counter 1). Its look and its offers come from its
// description; each offer's button calls "buy:<gear>:<level>" and shows its price in "normal/cost".
// The class adds the confirmation, the purchase, wheel scrolling of the offers and a counters bar.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class ShopGear : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/shopgears.xml";
    static constexpr const char* kDialog = "ini/dialogs/dialog_buygear.xml";
    static constexpr const char* kScoreBar = "ini/scores_shopgear.xml";

    struct Offer {
        std::string gear;
        int level = 0;
    };

    ShopGear() = default;
    bool init() override;
    // Names holding "buy" are offers; every other name goes to the layer.
    ccMenuCallback getCallback(const std::string& name) override;

    // "buy:" + gear + ":" + level; false for a name without two ":", an empty gear or a level below 1.
    static bool parseOffer(const std::string& name, Offer& offer);
    // The number after the currency sign of the item's "normal/cost" label; 0 when there is none.
    static int getItemCost(Node* item);

    // Asks to confirm; an offer without a price is logged and sells nothing.
    void showBuyDialog(Node* sender, const std::string& callback, const Offer& offer);
    // True closes the dialog: a cancel, or a purchase made.
    bool onBuyAnswer(int answer, const Offer& offer, int cost);
    void onMouseScroll(EventMouse* event);
};

NS_CC_END
