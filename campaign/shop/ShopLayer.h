// The currency shop: a clipped, horizontally scrolling row of products that sell the persistent gold
// (counter 1) through the store, for a rewarded video, or as a one-time gift. It slides up into view and
// down again when it closes; its node name "shop" lets screens avoid opening a second one.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/services/Store.h"
#include "campaign/shop/BlockLayer.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/LifeToken.h"
#include "framework/foundations/Observer.h"
#include "framework/scrolling/ScrollMenu.h"

NS_CC_BEGIN

class ShopLayer : public ScrollMenu {
public:
    static constexpr const char* kDefaultParams = "ini/shop/default_params.xml";
    static constexpr const char* kFreeGoldItem = "ini/shop/item.xml";
    static constexpr const char* kScoreBar = "ini/scores_shop.xml";
    static constexpr const char* kBackground = "images/shop.jpg";
    static constexpr const char* kGiftKey = "shopgift";
    static constexpr const char* kBoughtKey = "bought_scores1";
    static constexpr float kSlideSeconds = 0.5f;
    // The caption's height above the layer's middle and half its stretched height.
    static constexpr float kCaptionY = 255;
    static constexpr float kCaptionHalfHeight = 35;
    // The cards' room: its margin at the screen's edges, the gap between cards, the most cards in one row.
    static constexpr float kRoomMargin = 12;
    static constexpr float kCardGap = 16;
    static constexpr int kOneRowCards = 4;

    ShopLayer();
    ~ShopLayer() override;

    using ScrollMenu::init;
    // Show the free-gold offer, show the level products instead of the gold ones, close after a
    // successful purchase.
    bool init(bool freeGold, bool levels, bool closeAfterPurchase);

    // "com.zembrik.kavrinth.gold" + n and ".level" + n.
    static std::string goldProduct(int n);
    static std::string levelProduct(int n);
    // The gift named by "shopgift", when it is one the shop may build (a key-safe name listed in the
    // default parameters); empty otherwise, a tampered name logged.
    std::string giftProduct() const;

    // Slides out and removes the shop half a second later; a second call does nothing.
    void close();
    bool isClosing() const { return _closing; }
    void onKeyReleased(EventKeyboard::KeyCode key, Event* event) override;

    void buy(const std::string& name);
    void request_answer(const inapp::PurchaseResult& result);
    void onVideoStarted();
    void onVideoFinished(bool success, int amount);
    void onVideoAvailability(bool available);
    void onDetails(const inapp::SkuDetails& details);
    // Shows the details that arrived since the last frame.
    void applyDetails(float dt = 0);

    // Told (1, amount) after gold was credited.
    Observer<int, int>& getPurchaseListeners() { return _purchaseListeners; }
    const std::vector<std::string>& getProducts() const { return _products; }
    int getValue(const std::string& name) const;
    const std::string& getPrice(const std::string& name) const;
    BlockLayer* getBlockLayer() const { return _blockLayer.get(); }
    float getShopScale() const { return _scale; }
    const Vec2& getHomePosition() const { return _homePosition; }

private:
    void loadDefaultParams();
    IntrusivePtr<mlMenuItem> createProductItem(const std::string& name);
    IntrusivePtr<mlMenuItem> createFreeGoldItem();
    // The cards in one or two rows, each centred, filling the room between the caption and the bottom.
    void layOutCards(const Size& visible);
    // The item and its "menu/<name>" button.
    void setItemEnabled(const std::string& name, bool enabled);
    void showBlockLayer();
    void removeBlockLayer(bool force);
    // Gold for a product the shop sells (gold, level and gift products); 0 for anything else.
    int creditFor(const std::string& name) const;
    void slideIn();
    void slideOut();
    bool isGift(const std::string& name) const;

    IntrusivePtr<BlockLayer> _blockLayer;
    float _scale = 1.0f;
    Vec2 _homePosition;
    Observer<int, int> _purchaseListeners;
    std::map<std::string, int> _values;
    std::map<std::string, std::string> _prices;
    std::deque<inapp::SkuDetails> _details;
    bool _closeAfterPurchase = false;
    std::vector<std::string> _products;
    std::string _gift;
    bool _closing = false;
    LifeToken _shopLife;
};

NS_CC_END
