/*
 * Sells bonus items by count and raises their levels, both paid from one persistent counter, and
 * keeps the page's labels and buttons in step with the stored counts and levels. Loading the page
 * fills _items, which the two refresh methods walk, so they run after it. A tap goes through
 * getCallback to buy or upgrade. An upgrade passes a confirmation dialog, unless the player has
 * silenced it, then onUpgradeAnswer and applyUpgrade, which checks level, price and balance again.
 * An empty price stops a sale, and the upgrade path does nothing while _activeItem is empty.
 */
#include "battle/items/ItemShop.h"

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/services/ScreenKeys.h"
#include "app/services/Statistic.h"
#include "framework/behaviour/SmartScene.h"
#include "battle/items/ItemShopSchema.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

constexpr const char* kAwardKey = "ItemShop_award";
constexpr const char* kFailDialog = "dialog_bunusitem_fail";
// Passed both to the dialog and to isDontAsk, so the two must stay the same string for a silenced
// question to be recognised.
constexpr const char* kUpgradeDialog = "dialog_bunusitem_upgrade";
constexpr const char* kNoMoneyDialog = "dialog_bunusitem_nomoney";
constexpr int kCurrency = 1;

// The key a level is saved under, e.g. "BonusItemLevelbonusitem_icebomb"; changing its form would
// lose the levels players already hold.
std::string levelKey(const std::string& item) {
    return "BonusItemLevel" + item;
}

int itemLevel(const std::string& item) {
    return UserData::getInstance()->get<int>(levelKey(item), 0);
}

// A value of the item's rows in the balance tables through their schema; empty when refused.
std::optional<int> rowValue(const std::string& item, const std::string& key, int row) {
    const SchemaReader reader(kav::data::kBonusItemRowsSchema,
                              "ini/database.xml " + item + " row " + toStr(row));
    const DataBase* tables = DataBase::getInstance();
    // The reader gets the number and the raw text of the cell and applies the schema's bounds: a
    // "maxlevel" of 150 is past 100 and comes back empty.
    const std::optional<double> value =
        reader.value("bonusitem", key, tables->getFloat(item, key, row), tables->getText(item, key, row));
    if (!value) return std::nullopt;
    // The bounds on prices and level counts stop at 1e6, so the cast to int cannot overflow for
    // them.
    return static_cast<int>(*value);
}

// A price the database gives: empty, with a log line, where it is missing, 0 or below.
std::optional<int> priceOf(const std::string& item, const std::string& key, int row) {
    if (!DataBase::getInstance()->hasValue(item, key, row)) {
        log("ItemShop: no price [%s:%s:%d]", item.c_str(), key.c_str(), row);
        return std::nullopt;
    }
    return rowValue(item, key, row);
}

// The price of a level the item has (0 to its level count less one): empty, with a log line, past it or
// when the count is refused, as the page offers no button there; a price row beyond it would give a level
// the rules do not.
std::optional<int> upgradeCost(const std::string& item, int level) {
    const std::optional<int> levels = rowValue(item, "maxlevel", 0);
    // A "maxlevel" of 4 leaves levels 1 to 3 for sale, the same range refreshUpgrades walks. Row 0
    // of "cost" is the price of one unit, which is why callers pass the current level plus one.
    if (!levels || level >= *levels) {
        log("ItemShop: [%s] has no level [%d] to buy, its level count is [%s]", item.c_str(), level,
            levels ? toStr(*levels).c_str() : "refused");
        return std::nullopt;
    }
    return priceOf(item, "cost", level);
}

void setLabel(Node* from, const std::string& path, const std::string& text) {
    if (auto* label = getNodeByPath<Text>(from, path)) label->setString(text);
}

// The text after the prefix when the description begins with it.
bool afterPrefix(const std::string& description, const std::string& prefix, std::string& rest) {
    // compare stops at the end of a shorter description, so a short text simply fails to match.
    // rest is written on a match alone, and is empty when nothing follows the prefix.
    if (description.compare(0, prefix.size(), prefix) != 0) return false;
    rest = description.substr(prefix.size());
    return true;
}

}  // namespace

// initBonusItems walks this list instead of _items, so it can run without a shop page having been
// loaded.
const char* const ItemShop::kItems[6] = {"bonusitem_lighting", "bonusitem_dynamit",  "bonusitem_landmine",
                                         "bonusitem_firerain", "bonusitem_firebomb", "bonusitem_icebomb"};

bool ItemShop::init() {
    return init("ini/layers/itemshop.xml");
}

bool ItemShop::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    // Set ahead of load, so that callbacks resolved while the page is being built can name the
    // file in their log lines.
    _path = path;
    if (!load(path)) {
        log("ItemShop: cannot load the shop [%s]", path.c_str());
        return false;
    }
    refreshCounts();
    refreshUpgrades();
    // The score bar is optional: a page without "scorelayer", or a bar that cannot be made, does
    // not fail init.
    const std::string scores = getParamCollection().get("scorelayer");
    if (!scores.empty())
        if (IntrusivePtr<Layer> layer = createScoreBar(scores)) addChild(layer.get());
    initBonusItems();
    return true;
}

void ItemShop::initBonusItems() {
    UserData* data = UserData::getInstance();
    // Read before the flag is set below, so this call still knows whether the ten items are owed.
    const bool awarded = data->get<bool>(kAwardKey, false);
    data->set<bool>(kAwardKey, true);
    for (const char* item : kItems) {
        const int level = data->get<int>(levelKey(item), 0);
        // Integer division makes tiers of three levels: level 5 gives 1 + 4 / 3 = 2, level 7 gives
        // 1 + 6 / 3 = 3.
        xmlLoader::set_macro(std::string(item) + "_level", toStr(1 + std::max(level - 1, 0) / 3));
        if (!awarded) data->addBonusItem(item, 10);
    }
}

bool ItemShop::setProperty(const std::string& name, const std::string& value) {
    if (name == "activeitem") {
        _activeItem = value;
        return true;
    }
    return LayerExt::setProperty(name, value);
}

void ItemShop::disappear(bool force) {
    if (!_activeItem.empty() && !force) {
        runEvent("show_select");
        return;
    }
    LayerExt::disappear(force);
}

std::optional<int> ItemShop::getPrice(const std::string& item, int count) const {
    const auto listed = _items.find(item);
    // Both an unlisted item and a listed one that is not consumable end here, so buy can rely on
    // an empty price for either.
    if (listed == _items.end() || !listed->second) {
        log("ItemShop: [%s] is not sold by count", item.c_str());
        return std::nullopt;
    }
    // The count becomes part of the key: 1 reads "cost", 5 reads "cost5". A new bundle size
    // therefore needs its own database column and schema row, besides a button and a callback
    // prefix. By-count prices sit in row 0.
    return priceOf(item, count < 2 ? std::string("cost") : "cost" + toStr(count), 0);
}

void ItemShop::refreshCounts() {
    UserData* data = UserData::getInstance();
    for (const auto& [item, consumable] : _items) {
        if (!consumable) {
            // Nothing to count, so no count to buy.
            for (const char* suffix : {"_buy", "_buy5", "_buy10"})
                if (Node* button = getNodeByPath(this, "menu/" + item + suffix)) button->setVisible(false);
            continue;
        }
        setLabel(this, "menu/" + item + "_count", toStr(data->getBonusItemCount(item)));
        for (const auto& [suffix, count] :
             {std::pair<const char*, int>{"_buy", 1}, {"_buy5", 5}, {"_buy10", 10}}) {
            const std::string path = "menu/" + item + suffix;
            const std::optional<int> price = getPrice(item, count);
            // A button without a price is hidden, not left showing an old cost.
            if (Node* button = getNodeByPath(this, path)) button->setVisible(price.has_value());
            // Paid in crystals, as the counters above show them.
            if (price) setLabel(this, path + "/normal/cost", "@" + toStr(*price));
        }
    }
}

void ItemShop::refreshUpgrades() {
    for (const auto& [item, consumable] : _items) {
        Node* menu = getNodeByPath(this, item + "/menu");
        if (!menu) continue;
        // A refused level count becomes 0, so the loop below is skipped and the page's buttons
        // stay as they were loaded.
        const int maxLevel = rowValue(item, "maxlevel", 0).value_or(0);
        const int level = itemLevel(item);
        for (int i = 1; i < maxLevel; ++i) {
            auto* button = getNodeByPath<mlMenuItem>(menu, toStr(i));
            if (!button) continue;
            const std::optional<int> cost = upgradeCost(item, i);
            setLabel(button, "normal/cost", cost ? "@" + toStr(*cost) : std::string());
            const bool open = i > level && cost;
            // Enabled is wider than buyable. With level 2 and a maxlevel of 5, buttons 1 and 2 are
            // disabled, 3 is open, and 4 is enabled but tinted, so that its tap reaches upgrade
            // and gets the refusal dialog.
            button->setEnabled(open);
            // A level bought says so; one greyed for want of a price says nothing. Only the next level can
            // be bought; the ones after it look locked, and their tap says why.
            if (Node* owned = getNodeByPath(button, "disabled/owned")) owned->setVisible(i <= level);
            if (open && i == level + 1) {
                button->setColor(Color3B::WHITE);
                button->setOpacity(255);
            } else {
                const ParamCollection& params = button->getParamCollection();
                const SchemaReader page(kav::data::kItemShopPageSchema,
                                        _path + " " + item + "/menu/" + toStr(i));
                const auto tint = static_cast<unsigned>(
                    page.value("paramcollection", "disablecolor", params.get("disablecolor"))
                        .value_or(0xFFFFFF));
                // The tint is packed as 0xRRGGBB and each cast keeps the low byte: 0xFF8040 gives
                // 255, 128, 64.
                button->setColor(Color3B(static_cast<GLubyte>(tint >> 16), static_cast<GLubyte>(tint >> 8),
                                         static_cast<GLubyte>(tint)));
                button->setOpacity(static_cast<uint8_t>(
                    page.value("paramcollection", "disableopacity", params.get("disableopacity"))
                        .value_or(0)));
            }
        }
    }
}

// Prefers the scene the node is in and falls back to the running one when there is no node or it
// has left its scene. A scene that is not a SmartScene gets nothing, and the layer is dropped
// without a log line.
void ItemShop::pushOnScene(Node* from, const IntrusivePtr<Layer>& layer) {
    if (!layer) return;
    Scene* scene = from ? from->getScene() : nullptr;
    if (!scene) scene = Director::getInstance()->getRunningScene();
    if (auto* smart = dynamic_cast<SmartScene*>(scene)) smart->pushLayer(layer, true);
}

void ItemShop::openCurrencyShop(Node* from) {
    IntrusivePtr<Layer> shop = createCurrencyShop(ShopMode::CloseAfterPurchase);
    if (!shop) {
        log("ItemShop: no currency shop to open");
        return;
    }
    pushOnScene(from, shop);
}

void ItemShop::askForCurrency(Node* from, int price) {
    // The dialog's text takes the price from this macro while it is created, so it is set before
    // and erased right after, even if creation fails.
    xmlLoader::set_macro("cost", toStr(price));
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/dialogs/dialog_bunusitem_nomoney.xml", kNoMoneyDialog, false);
    xmlLoader::erase_macro("cost");
    if (!dialog) return;
    LifeToken::Watch alive = _life.watch();
    Node* opener = from ? from : this;
    // Holds the opener until the dialog lets go of its listener, since the answer may come after
    // the button has left the page.
    IntrusivePtr<Node> keep(opener);
    dialog->getAnswerListeners().add(static_cast<int>(getObjectId()), [alive, this, keep](int answer) {
        // The watch is tested before this is touched: the shop may be gone when the player
        // answers.
        if (!alive.expired() && (answer & DialogConfirm::kConfirmed)) openCurrencyShop(keep.get());
        return true;
    });
    pushOnScene(opener, dialog);
}

// Checks the price again at the tap instead of trusting the label. A balance equal to the price is
// enough: 50 buys at 50.
void ItemShop::buy(Ref* sender, const std::string& item, int count) {
    const std::optional<int> offer = getPrice(item, count);
    if (!offer) return;
    const int price = *offer;
    ScoreCounter* counters = ScoreCounter::getInstance();
    if (price > counters->get(kCurrency)) {
        askForCurrency(dynamic_cast<Node*>(sender), price);
        return;
    }
    {
        // The items and their price in one save.
        UserData::SaveScope once;
        UserData* data = UserData::getInstance();
        data->addBonusItem(item, count);
        counters->add(kCurrency, -price, true);
        data->save();
    }
    // The counts are redrawn once the purchase is stored, so the label shows the new number.
    refreshCounts();
    ParamCollection event;
    event["event"] = "shop_item_buy";
    event["item"] = item;
    statistic::send(event);
}

// The level comes from the tapped button and must be the next one: at level 2, a tap on 3 goes on
// and a tap on 4 gets the refusal dialog.
void ItemShop::upgrade(int level) {
    if (_activeItem.empty()) return;
    const int current = itemLevel(_activeItem);
    if (level != current + 1) {
        pushOnScene(this, DialogConfirm::create("ini/dialogs/dialog_bunusitem_fail.xml", kFailDialog, false));
        return;
    }
    const std::optional<int> cost = upgradeCost(_activeItem, current + 1);
    if (!cost) return;
    // Said before anything else, the don't-ask answer too: it agreed to the price, not to the market.
    if (*cost > ScoreCounter::getInstance()->get(kCurrency)) {
        askForCurrency(this, *cost);
        return;
    }
    if (DialogConfirm::isDontAsk(kUpgradeDialog)) {
        // A silenced question takes the same path as a yes, so both ways end in applyUpgrade.
        onUpgradeAnswer(DialogConfirm::kConfirmed);
        return;
    }
    xmlLoader::set_macro("cost", toStr(*cost));
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/dialogs/dialog_bunusitem_upgrade.xml", kUpgradeDialog, true);
    // The dialog has read the price; later screens must not find it.
    xmlLoader::erase_macro("cost");
    if (!dialog) return;
    LifeToken::Watch alive = _life.watch();
    dialog->getAnswerListeners().add(static_cast<int>(getObjectId()), [alive, this](int answer) {
        if (!alive.expired()) onUpgradeAnswer(answer);
        return true;
    });
    pushOnScene(this, dialog);
}

bool ItemShop::onUpgradeAnswer(int answer) {
    // Any answer without the cancelled bit upgrades, unlike askForCurrency, which wants the
    // confirmed bit.
    if (answer & DialogConfirm::kCancelled) return true;
    applyUpgrade();
    // The new level may cross a tier, as 3 to 4 does, so the tier macros are published again.
    initBonusItems();
    return true;
}

void ItemShop::applyUpgrade() {
    if (_activeItem.empty()) return;
    // Level, price and balance are read afresh, because they may have changed while the dialog was
    // open. The price row is the one upgrade quoted, as long as the level has not moved.
    const int current = itemLevel(_activeItem);
    const std::optional<int> price = upgradeCost(_activeItem, current + 1);
    if (!price) return;
    const int cost = *price;
    ScoreCounter* counters = ScoreCounter::getInstance();
    if (cost > counters->get(kCurrency)) {
        // The player has already agreed to the upgrade here, so the currency shop opens without
        // the question askForCurrency puts.
        openCurrencyShop(this);
        return;
    }
    {
        // The level and its price in one save.
        UserData::SaveScope once;
        UserData* data = UserData::getInstance();
        data->set(levelKey(_activeItem), toStr(current + 1));
        counters->add(kCurrency, -cost, true);
        data->save();
    }
    refreshUpgrades();
    ParamCollection event;
    event["event"] = "shop_item_upgrade";
    event["item"] = _activeItem;
    event["level"] = toStr(current + 1);
    statistic::send(event);
}

// Turns a description into a tap handler: "buy5:bonusitem_icebomb" becomes buy(sender,
// "bonusitem_icebomb", 5). Each handler that uses the shop carries a life watch, as a menu item
// may hold it longer than the shop lives.
ccMenuCallback ItemShop::getCallback(const std::string& description) {
    LifeToken::Watch alive = _life.watch();
    std::string rest;
    // The colon belongs to the prefix, so "buy:" cannot match "buy10:" and the order of the three
    // does not matter.
    for (const auto& [prefix, count] : {std::pair<const char*, int>{"buy10:", 10}, {"buy5:", 5}, {"buy:", 1}})
        if (afterPrefix(description, prefix, rest))
            return [alive, this, item = rest, count = count](Ref* sender) {
                if (!alive.expired()) buy(sender, item, count);
            };
    if (afterPrefix(description, "upgrade:", rest)) {
        // The level is parsed once, when the callback is made, and refused outside 1 to 100; the
        // item it applies to is whatever _activeItem holds at the tap.
        const std::optional<double> level =
            SchemaReader(kav::data::kItemShopPageSchema, _path).value("callback", "upgrade", rest);
        // A level that is no level buys nothing.
        if (!level) return [](Ref*) {};
        return [alive, this, level = static_cast<int>(*level)](Ref*) {
            if (!alive.expired()) upgrade(level);
        };
    }
    // Claimed with an empty handler, so the description does not fall through to the base.
    if (afterPrefix(description, "info:", rest)) return [](Ref*) {};
    return LayerExt::getCallback(description);
}

bool ItemShop::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "boxitems") return LayerExt::loadXmlEntity(tag, element);
    readBoxItems(element, _items);
    return true;
}

void readBoxItems(const pugi::xml_node& element, std::map<std::string, bool>& items) {
    const SchemaReader reader(kav::data::kBoxItemsSchema, xmlLoader::loading_file());
    reader.reportUnknown(element);
    for (const pugi::xml_node& item : element.children()) {
        // Comments and stray text between the elements are also children in pugixml, so they are
        // passed over.
        if (item.type() != pugi::node_element) continue;
        const std::string name = item.attribute("name").as_string();
        // emplace keeps the first entry when a name is listed twice. A missing "consumable" reads
        // as 0, so such an item can be upgraded but not bought by count.
        if (!name.empty()) items.emplace(name, reader.flag(item, "boxitems/item", "consumable"));
    }
}

NS_CC_END
