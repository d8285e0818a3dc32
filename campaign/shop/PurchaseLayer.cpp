/*
 * Carries a store purchase from the price request to the payout. The window asks for the product's
 * details when it is made, and a good answer enables the buy button. A tap puts a block layer over
 * the scene, registers the answer's callback and then calls the store, with one global flag
 * barring a second purchase. The answer goes to onPurchaseResult while the window lives, otherwise
 * to a function prepared at the tap. PromoLayer fills in both ways: onPurchased pays from the open
 * window, lateAward without it.
 */
#include "campaign/shop/PurchaseLayer.h"

#include "app/awards/QuestAward.h"
#include "app/services/Statistic.h"
#include "campaign/shop/PriceText.h"
#include "campaign/shop/PromoIcon.h"
#include "campaign/shop/ShopSchema.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

bool PurchaseLayer::init(const std::string& path, const std::string& productName) {
    if (!LayerExt::init()) return false;
    // Loaded before the request, so that an answer arriving at once finds the button and the
    // "pathto_buy" parameter.
    load(path);
    _productName = productName;
    LifeToken::Watch alive = _life.watch();
    inapp::requestDetails(productName, [alive, this](const inapp::SkuDetails& details) {
        if (!alive.expired()) onDetails(details);
    });
    return true;
}

ccMenuCallback PurchaseLayer::getCallback(const std::string& name) {
    if (name != "buy") return LayerExt::getCallback(name);
    LifeToken::Watch alive = _life.watch();
    return [alive, this](Ref*) {
        if (!alive.expired()) buy();
    };
}

void PurchaseLayer::onDetails(const inapp::SkuDetails& details) {
    // On a failed answer the button stays as the description left it.
    if (details.result != 0) return;
    const std::string path = getParamCollection().get("pathto_buy");
    if (path.empty()) return;
    auto* item = getNodeByPath<MenuItem>(this, path);
    if (!item) return;
    item->setEnabled(true);
    if (auto* price = getNodeByPath<Label>(item, "normal/text")) price->setString(priceText(details.price));
}

void PurchaseLayer::buy() {
    // Any purchase already running answers for itself; a second block layer would never be taken away.
    if (inapp::purchaseInProgress) {
        log("PurchaseLayer: a purchase is in progress, [%s] not started", _productName.c_str());
        return;
    }
    IntrusivePtr<BlockLayer> block = ::create<BlockLayer>();
    // Without a block layer the purchase still goes ahead, only the screen is not covered.
    if (block) {
        if (_blockLayer) _blockLayer->removeFromParent();
        _blockLayer = block;
        if (auto* scene = dynamic_cast<SmartScene*>(getScene()))
            scene->pushLayer(IntrusivePtr<Layer>(block), true);
    }
    // The flag and the callback are both set before the store is called, so an answer given during
    // that call finds them in place.
    inapp::purchaseInProgress = true;
    LifeToken::Watch alive = _life.watch();
    // The player pays whatever becomes of the window: a late success is still paid out, and recorded.
    inapp::setPurchaseCallback(
        [alive, this, product = _productName, late = lateAward()](const inapp::PurchaseResult& result) {
            if (!alive.expired()) {
                onPurchaseResult(result);
                return;
            }
            // The window is gone, so this repeats the test of onPurchaseResult on the captured
            // product. For a window without late awards the function is empty, and the success is
            // only recorded.
            if (result.result != 0 || result.productId != product) return;
            log("PurchaseLayer: the answer came after the window closed, [%s] paid", product.c_str());
            if (late) late();
            statistic::storePurchase(result);
        });
    inapp::purchase(_productName);
}

void PurchaseLayer::onPurchaseResult(const inapp::PurchaseResult& result) {
    // onPurchased may close the window and drop its last outside reference, while PromoLayer still
    // walks its awards after that.
    IntrusivePtr<PurchaseLayer> keepAlive(this);
    if (_blockLayer) {
        // The member is emptied before the removal, so anything that runs during it already sees
        // no block layer.
        IntrusivePtr<BlockLayer> block = _blockLayer;
        _blockLayer.reset();
        block->removeFromParent();
    }
    if (result.result != 0 || result.productId != _productName) return;
    onPurchased(result);
    statistic::storePurchase(result);
}

void PurchaseLayer::onPurchased(const inapp::PurchaseResult&) {}

bool PromoLayer::init(const std::string& path, const std::string& productName, PromoIcon* icon) {
    const appgratis::Offer offer = icon ? icon->getOffer() : appgratis::Offer();
    // The macros must exist before the base loads the description that uses them. An amount of 500
    // named "gold" sets "gold" to 500 and "gold_visible" to "yes"; an amount of 0 sets "no".
    // Without an icon the offer is empty and no macro is set.
    for (const auto& [name, amount] : offer.amounts) {
        xmlLoader::set_macro(name, std::to_string(amount));
        xmlLoader::set_macro(name + "_visible", amount > 0 ? "yes" : "no");
    }
    const bool made = PurchaseLayer::init(path, productName);
    // The amounts were for this window only.
    for (const auto& entry : offer.amounts) {
        xmlLoader::erase_macro(entry.first);
        xmlLoader::erase_macro(entry.first + "_visible");
    }
    if (made) _promoProduct = productName;
    _layoutPath = path;
    return made;
}

bool PromoLayer::isDisposable() const {
    // A parameter for which the row yields no value counts as 0: the promotion is then not marked
    // when bought.
    const SchemaReader reader(kav::data::kPromoWindowSchema, _layoutPath);
    return reader.value("paramcollection", "disposable", getParamCollection().get("disposable"))
               .value_or(0) != 0;
}

bool PromoLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "awards") return PurchaseLayer::loadXmlEntity(tag, element);
    for (pugi::xml_node child : element.children()) {
        // children() also yields nodes that are not elements, such as text; these must not become
        // awards.
        if (child.type() != pugi::node_element) continue;
        IntrusivePtr<QuestAward> award = ::create<QuestAward>();
        if (!award) continue;
        award->setDoubled(false);
        award->load(child);
        _awards.push_back(award);
    }
    return true;
}

void PromoLayer::onPurchased(const inapp::PurchaseResult& result) {
    if (result.result != 0 || _awarded) return;
    // Set before anything is paid, so a second success for the same window gives nothing, and
    // lateAward returns an empty function from then on.
    _awarded = true;
    if (isDisposable()) PromoIcon::markBought(getName());
    disappear(false);
    for (const IntrusivePtr<QuestAward>& award : _awards)
        award->give();
}

std::function<void()> PromoLayer::lateAward() const {
    if (_awarded) return {};
    const std::string promotion = isDisposable() ? getName() : "";
    // The copied list holds its own references, so the awards outlive the window. The promotion's
    // name is taken now for the same reason; it stays empty when nothing is to be marked.
    return [awards = _awards, promotion] {
        if (!promotion.empty()) PromoIcon::markBought(promotion);
        for (const IntrusivePtr<QuestAward>& award : awards)
            award->give();
    };
}

NS_CC_END
