// The currency shop: a scrolling row of products that sell the persistent gold.
#pragma once

#include "cocos2d.h"
#include "framework/scrolling/ScrollMenu.h"

NS_CC_BEGIN

class ShopLayer : public ScrollMenu {
public:
    ShopLayer() = default;
    using ScrollMenu::init;
    // Show the free-gold products, show the level products, close after a purchase.
    bool init(bool freeGold, bool levels, bool closeAfterPurchase);
};

NS_CC_END
