// Windows that sell one store product: PurchaseLayer shows the product's price on its buy button and
// buys it through the store; PromoLayer, a promotion offer, then hands out its awards and can mark the
// promotion as bought.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/awards/QuestAward.h"
#include "app/services/Store.h"
#include "campaign/shop/BlockLayer.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class PromoIcon;

class PurchaseLayer : public LayerExt {
public:
    PurchaseLayer() = default;

    using LayerExt::init;
    // Loads the window and asks the store for the product's details; false only when the layer cannot
    // be made.
    virtual bool init(const std::string& path, const std::string& productName);
    // "buy", then the layer's commands.
    ccMenuCallback getCallback(const std::string& name) override;

    // The item at the parameter "pathto_buy" is enabled and shows the price when the store knows it.
    void onDetails(const inapp::SkuDetails& details);
    // Blocks the screen and starts the purchase; a tap while any purchase runs starts nothing.
    void buy();
    // Unblocks; a success for this window's product is handed to onPurchased, anything else changes
    // nothing more.
    void onPurchaseResult(const inapp::PurchaseResult& result);
    // After a successful purchase of the window's product; nothing here.
    virtual void onPurchased(const inapp::PurchaseResult& result);
    // What a success pays when its answer arrives after the window has gone, made when the purchase
    // starts; nothing here.
    virtual std::function<void()> lateAward() const { return {}; }

    const std::string& getProductName() const { return _productName; }
    BlockLayer* getBlockLayer() const { return _blockLayer.get(); }

private:
    std::string _productName;
    IntrusivePtr<BlockLayer> _blockLayer;
};

class PromoLayer : public PurchaseLayer {
public:
    PromoLayer() = default;

    using PurchaseLayer::init;
    // Sets the offer's amounts as macros while the window loads: name -> amount, name + "_visible" ->
    // "yes" above 0, else "no".
    bool init(const std::string& path, const std::string& productName, PromoIcon* icon);
    // "awards": one currency award per child, paid as written (not doubled).
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    // Marks a disposable promotion as bought, closes the window, then gives every award once.
    void onPurchased(const inapp::PurchaseResult& result) override;
    // The awards and the promotion's mark, without the window.
    std::function<void()> lateAward() const override;

    const std::vector<IntrusivePtr<QuestAward>>& getAwards() const { return _awards; }

private:
    // The window's "disposable" parameter through its row.
    bool isDisposable() const;

    std::string _promoProduct;
    std::string _layoutPath;
    std::vector<IntrusivePtr<QuestAward>> _awards;
    bool _awarded = false;
};

NS_CC_END
