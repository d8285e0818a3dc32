/*
 * Sells gears for gold from a window whose menu items describe the offers. An item's callback name
 * holds the gear and its level, and its cost label holds the price. The name is parsed when the
 * callback is made; the price is read at the tap and confirmed in a dialog. The answer handler
 * checks gold and free slots before it changes anything, then adds the gear, takes the gold and
 * reports the sale. A ScoreLayer added as a child shows the balance.
 */
#include "campaign/shop/ShopGear.h"

#include <cctype>
#include <optional>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/shop/ScoreLayer.h"
#include "campaign/shop/ShopSchema.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

// The leading decimal digits of a name, as the offer's `attribute`; empty when there are none or they are
// out of the row's bound (logged with the name).
std::optional<int> leadingNumber(const std::string& attribute, const std::string& text) {
    size_t digits = 0;
    // The cast matters: isdigit is undefined for negative char values, which bytes outside ASCII
    // can be.
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits == 0) return std::nullopt;
    // Built at the first call and shared by the later ones, for levels and costs alike.
    static const SchemaReader reader(kav::data::kShopGearSchema, ShopGear::kDescription);
    const std::optional<double> value = reader.value("offer", attribute, text.substr(0, digits));
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

bool ShopGear::init() {
    if (!LayerExt::init()) return false;
    load(kDescription);
    auto* mouse = EventListenerMouse::create();
    LifeToken::Watch alive = _life.watch();
    mouse->onMouseScroll = [alive, this](EventMouse* event) {
        if (!alive.expired()) onMouseScroll(event);
    };
    // Scene graph priority ties the listener to this node, so it is paused and removed together
    // with it.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);
    // The bar is optional: when it cannot be made, the shop still opens and sells.
    if (IntrusivePtr<ScoreLayer> bar = ::create<ScoreLayer>(kScoreBar)) addChild(bar.get());
    return true;
}

bool ShopGear::parseOffer(const std::string& name, Offer& offer) {
    const size_t first = name.find(':');
    if (first == std::string::npos) return false;
    const size_t second = name.find(':', first + 1);
    if (second == std::string::npos) return false;
    // In "buy:power:2" the colons stand at 3 and 9, so the gear is the 5 characters from 4,
    // "power", and the level is the rest, "2".
    offer.gear = name.substr(first + 1, second - first - 1);
    const std::string level = name.substr(second + 1);
    // An empty level becomes 0 and an unreadable one -1; the test below refuses both.
    offer.level = level.empty() ? 0 : leadingNumber("level", level).value_or(-1);
    // Gear levels start at 1: "buy:power:" would sell a gear of no level.
    return !offer.gear.empty() && offer.level >= 1;
}

ccMenuCallback ShopGear::getCallback(const std::string& name) {
    if (name.find("buy") == std::string::npos) return LayerExt::getCallback(name);
    Offer offer;
    // Parsed here and not at the tap, so an item with a broken name gets an empty callback from
    // the start.
    if (!parseOffer(name, offer)) {
        log("ShopGear: no offer in [%s]", name.c_str());
        return ccMenuCallback();
    }
    LifeToken::Watch alive = _life.watch();
    return [alive, this, name, offer](Ref* sender) {
        if (!alive.expired()) showBuyDialog(dynamic_cast<Node*>(sender), name, offer);
    };
}

int ShopGear::getItemCost(Node* item) {
    auto* label = item ? getNodeByPath<Label>(item, "normal/cost") : nullptr;
    if (!label) return 0;
    const std::string text = label->getString();
    // The first byte is a sign before the number and is skipped: "@250" costs 250. A shorter text
    // has no room for a digit after it and counts as no price.
    if (text.size() < 2) return 0;
    return leadingNumber("cost", text.substr(1)).value_or(0);
}

void ShopGear::showBuyDialog(Node* sender, const std::string& callback, const Offer& offer) {
    // A sender that is not a node arrives as null and gives a cost of 0, so it ends here too.
    const int cost = getItemCost(sender);
    if (cost <= 0) {
        // A gear for nothing is a broken offer, not a gift.
        log("ShopGear: no price for [%s]", callback.c_str());
        return;
    }
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!scene) return;
    // The dialog's texts take these macros while it is created; they are erased afterwards even
    // when no dialog was made, so they do not leak into other windows.
    xmlLoader::set_macro("gearname", Language::getInstance()->string("gear" + offer.gear + "_caption"));
    xmlLoader::set_macro("gearlevel", std::to_string(offer.level));
    xmlLoader::set_macro("cost", std::to_string(cost));
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kDialog, "buygear", false);
    if (dialog) {
        LifeToken::Watch alive = _life.watch();
        dialog->getAnswerListeners().add(static_cast<int>(getObjectId()),
                                         [alive, this, offer, cost](int answer) {
                                             // The cost is captured with the offer, so the player
                                             // is charged the price the dialog showed. If the shop
                                             // has gone, the answer is true, as for a cancel, and
                                             // nothing is bought.
                                             return alive.expired() || onBuyAnswer(answer, offer, cost);
                                         });
        scene->pushLayer(IntrusivePtr<Layer>(dialog), true);
    }
    xmlLoader::erase_macro("gearname");
    xmlLoader::erase_macro("gearlevel");
    xmlLoader::erase_macro("cost");
}

bool ShopGear::onBuyAnswer(int answer, const Offer& offer, int cost) {
    // The answer is tested as a bit, so other bits may be set beside it.
    if (answer & DialogConfirm::kCancelled) return true;
    ScoreCounter* counters = ScoreCounter::getInstance();
    // Signed: a balance below zero must never read as a fortune.
    if (counters->get(ScoreCounter::kGold) < cost) return false;
    InventoryGear* inventory = InventoryGear::getInstance();
    const unsigned level = static_cast<unsigned>(offer.level);
    // Only a gear not yet owned at this level is held back by full slots. With 12 of 12 used, an
    // owned one can still be bought, while a new one brings up the expand dialog.
    if (!inventory->hasGear(offer.gear, level) && inventory->getUsedSlots() >= inventory->capacity) {
        InventoryLayer::showExpandDialog(true);
        return false;
    }
    AudioEngine::getInstance()->playEffect(xmlLoader::expand_macros("##buy_gear##"));
    {
        // The gear and its price are saved together: a kill between would leave the gear unpaid.
        UserData::SaveScope once;
        inventory->addGear(offer.gear, level);
        counters->add(ScoreCounter::kGold, -cost, true);
    }
    // Reached only after the sale, so cancelled and refused answers send no event.
    ParamCollection event;
    event["event"] = "shop_gears";
    event["gear_name"] = offer.gear;
    event["gear_level"] = std::to_string(offer.level);
    statistic::send(event);
    return true;
}

void ShopGear::onMouseScroll(EventMouse* event) {
    const float value = event ? event->getScrollY() : 0;
    // Only the direction of the wheel counts: a scroll of 3.5 becomes 1 and moves the list by -1
    // cell, however fast the wheel turns. A missing event gives 0.
    const int sign = value > 0 ? 1 : value < 0 ? -1 : 0;
    if (auto* gears = dynamic_cast<ScrollMenu*>(getNodeByPath(this, "gears")))
        gears->scrollByCells(nullptr, -sign);
}

NS_CC_END
