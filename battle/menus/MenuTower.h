// The upgrade and sell menu of a built tower.
#pragma once

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"
#include "framework/scrolling/ScrollMenu.h"

NS_CC_BEGIN

class Unit;

class MenuTower : public ScrollMenu, public NodeExt {
public:
    MenuTower() = default;
    bool init() override;
    Node* asNode() override { return this; }

    void setUnit(IntrusivePtr<Unit> tower);
    void show();
    void hide();
    void updateAvailability(int ignored);
    mlMenuItem* getSellItem() const;
    void update(float dt) override;
    void onUpgrade(Ref* sender);
    void onSell(Ref* sender);
    void onSellConfirmed(Ref* sender);
};

NS_CC_END
