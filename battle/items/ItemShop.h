// The bonus-item shop.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class ItemShop : public LayerExt {
public:
    ItemShop() = default;
    // "ini/layers/itemshop.xml".
    bool init() override;
    bool init(const std::string& path);

    static void initBonusItems();
    // "activeitem", then the base.
    using LayerExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    void disappear(bool force) override;
    int getPrice(const std::string& item, int count) const;
};

NS_CC_END
