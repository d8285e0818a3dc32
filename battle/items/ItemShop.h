// The bonus-item shop: buys the items for the persistent currency (counter 1) and upgrades their level.
//
// Its description lists the items under "boxitems" as the box does, and names its labels and buttons by
// item ("menu/<item>_buy/normal/cost", "<item>/menu/<level>"). Prices, levels and cooldowns come from
// the database section of each item. Closing while an item's upgrade page is shown ("activeitem") runs
// "show_select" instead, which must clear "activeitem".
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class ItemShop : public LayerExt {
public:
    // The six items, in the order of their macros.
    static const char* const kItems[6];

    ItemShop() = default;
    // "ini/layers/itemshop.xml".
    bool init() override;
    bool init(const std::string& path);

    // The first call ever gives ten of every item ("ItemShop_award"); every call publishes each item's
    // tier macro item + "_level" (levels 0 to 3 give 1, 4 to 6 give 2, 7 and on 3). Nothing is saved.
    static void initBonusItems();
    // "activeitem", then the base.
    using LayerExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // Not forced while an item page is shown: "show_select" instead.
    void disappear(bool force) override;
    // Database "cost" for one item, "cost5" or "cost10" for more; empty where the shop offers none: an item
    // that is not spent ("consumable") is not sold by count, and a price that is missing, 0 or below would
    // give the items away or pay the player.
    std::optional<int> getPrice(const std::string& item, int count) const;

    // "buy:", "buy5:", "buy10:" + item, "upgrade:" + level, "info:" + item, then the layer's.
    ccMenuCallback getCallback(const std::string& description) override;
    // "boxitems", then the base.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    void buy(Ref* sender, const std::string& item, int count);
    void upgrade(int level);
    // The upgrade dialog's answer; always true, so the dialog closes.
    bool onUpgradeAnswer(int answer);

    const std::string& getActiveItem() const { return _activeItem; }
    const std::map<std::string, bool>& getItems() const { return _items; }

private:
    void refreshCounts();
    void refreshUpgrades();
    void applyUpgrade();
    void openCurrencyShop(Node* from);
    // Too few glimmers for `price`: a question says so, and only its yes opens the currency shop.
    void askForCurrency(Node* from, int price);
    void pushOnScene(Node* from, const IntrusivePtr<Layer>& layer);

    std::string _path;  // the shop's file, for the log lines of its page
    std::string _activeItem;
    std::map<std::string, bool> _items;
};

// The items a "boxitems" element lists, by name, each with whether a use spends one ("consumable"); the
// box and the shop read the same list.
void readBoxItems(const pugi::xml_node& element, std::map<std::string, bool>& items);

NS_CC_END
