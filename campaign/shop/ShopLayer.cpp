/*
 * Builds the currency shop's cards from the default parameters, sells them and turns answers into
 * gold. Prices and values are read first, because the gift check, the cards' texts and the
 * credited amounts come from those two maps. A tap goes through buy, and the answer comes back
 * through request_answer or, for a video, onVideoFinished. Store details are queued on arrival and
 * applied by a scheduled step, which also enables the cards. An answer that outlives the shop is
 * credited by free functions working from copied values.
 */
#include "campaign/shop/ShopLayer.h"

#include <algorithm>
#include <cctype>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/services/ProductTable.h"
#include "app/services/ServiceEmulations.h"
#include "app/services/ServicePlugin.h"
#include "app/services/Statistic.h"
#include "campaign/shop/PriceText.h"
#include "campaign/shop/ScoreLayer.h"
#include "campaign/shop/ShopSchema.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

namespace {

// These names are also keys into the default parameters, and a card built by createProductItem
// takes its file name under "ini/shop/" from the same string. Renaming one means renaming its
// entry and its file.
constexpr const char* kFreeGold = "free_gold";
constexpr const char* kRewardVideo = "rewardvideo";
constexpr const char* kTapjoy = "tapjoy";
constexpr const char* kGiftGold = "gift_gold";
constexpr const char* kDetailsKey = "shop_details";
constexpr const char* kGiftTakenText = "shop_gift_taken";

// The shop whose own request started the running video: only it credits the video's end.
unsigned s_videoOwner = 0;
// Listens for the end of a video whose shop has gone.
constexpr int kLateVideoListener = -1;

// The player paid (or watched) already: an answer that comes after its shop has gone is credited and saved
// through the user data all the same.
void creditLateAnswer(const inapp::PurchaseResult& result, const std::string& asked, int value) {
    statistic::storePurchase(result);
    // The value was worked out when the purchase began, since the shop's maps are gone by now. It
    // is 0 for a name creditFor does not sell, and then nothing is credited.
    if (result.result != 0 || result.productId != asked || value <= 0) return;
    log("ShopLayer: the answer came after the shop closed, [%s] credited", asked.c_str());
    if (mlUserData* store = UserData::getInstance())
        store->set<int>(ShopLayer::kBoughtKey, store->get<int>(ShopLayer::kBoughtKey, 0) + value);
    ScoreCounter::getInstance()->add(ScoreCounter::kGold, value, true);
}

// The destructor has already taken away the shop's own listener, so this one waits under a fixed
// id. Buying the next video removes it by that id.
void creditLateVideo(int value) {
    ServicePlugin::getInstance()->videoFinished.add(kLateVideoListener, [value](bool success, int amount) {
        ServicePlugin::getInstance()->videoFinished.remove(kLateVideoListener);
        if (!success) return;
        // An amount reported by the video wins over the default: with a value of 20, a report of
        // 50 pays 50 and a report of 0 pays 20.
        const int paid = amount != 0 ? amount : value;
        log("ShopLayer: the video ended after the shop closed, [%d] credited", paid);
        ScoreCounter::getInstance()->add(ScoreCounter::kGold, paid, true);
    });
}

// Letters, digits, "_" and single dots between them: a name that cannot leave "ini/shop/".
bool isKeySafe(const std::string& name) {
    // "gold.5" passes; ".gold" and "gold." stop here, "a..b" at the next line, and "a/b" at the
    // character test, because "/" is not in its set.
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// compare cuts the range to the text's length, so a text shorter than the prefix is simply unequal
// and needs no length check.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The listeners hold a bare pointer to the shop and are registered under its object id, so the
// destructor must remove them under the same id. They hear about every shop's videos; the start
// and end handlers compare s_videoOwner to pick out their own.
ShopLayer::ShopLayer() {
    ServicePlugin* services = ServicePlugin::getInstance();
    const int id = static_cast<int>(getObjectId());
    services->videoStarted.add(id, [this] { onVideoStarted(); });
    services->videoFinished.add(id, [this](bool success, int amount) { onVideoFinished(success, amount); });
    services->videoAvailability.add(id, [this](bool available) { onVideoAvailability(available); });
}

ShopLayer::~ShopLayer() {
    ServicePlugin* services = ServicePlugin::getInstance();
    const int id = static_cast<int>(getObjectId());
    services->videoStarted.remove(id);
    services->videoFinished.remove(id);
    services->videoAvailability.remove(id);
    // Still being the owner means that a video was asked for and its end has not come. The
    // reward's value is read now, while the map exists, and handed to the late listener.
    if (s_videoOwner == getObjectId()) {
        s_videoOwner = 0;
        creditLateVideo(getValue(kRewardVideo));
    }
}

std::string ShopLayer::goldProduct(int n) {
    return std::string(inapp::kBundleId) + ".gold" + std::to_string(n);
}

std::string ShopLayer::levelProduct(int n) {
    return std::string(inapp::kBundleId) + ".level" + std::to_string(n);
}

// Must run before the products are chosen. If the document is missing, both maps stay empty:
// values read as 0, a gift is refused and a purchase credits nothing. An entry without a name is
// skipped, and of two entries with one name the later wins.
void ShopLayer::loadDefaultParams() {
    XmlDocumentPtr doc = loadXmlDocument(kDefaultParams);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) {
        log("ShopLayer: no default parameters [%s]", kDefaultParams);
        return;
    }
    const SchemaReader reader(kav::data::kShopParamsSchema, kDefaultParams);
    reader.reportUnknown(root);
    for (pugi::xml_node product : root.children()) {
        const std::string name = product.attribute("name").as_string();
        if (name.empty()) continue;
        _prices[name] = product.attribute("price").as_string();
        _values[name] = reader.whole(product, "product", "value");
    }
}

int ShopLayer::getValue(const std::string& name) const {
    auto found = _values.find(name);
    return found == _values.end() ? 0 : found->second;
}

// Returns a reference, so an unknown name needs an empty string that outlives the call.
const std::string& ShopLayer::getPrice(const std::string& name) const {
    static const std::string none;
    auto found = _prices.find(name);
    return found == _prices.end() ? none : found->second;
}

// The name becomes part of a file path in createProductItem, hence the two tests on it. The second
// looks in _prices, so a call before loadDefaultParams would refuse any gift.
std::string ShopLayer::giftProduct() const {
    mlUserData* store = UserData::getInstance();
    const std::string gift = store ? store->get(kGiftKey) : std::string();
    if (gift.empty()) return gift;
    // The key comes from the save: it may only name a product file the shop ships.
    if (!isKeySafe(gift) || !_prices.count(gift)) {
        log("ShopLayer: gift not offered [%s]", gift.c_str());
        return std::string();
    }
    return gift;
}

// Without the first test an empty name would count as a gift whenever there is none, as after the
// gift has been taken.
bool ShopLayer::isGift(const std::string& name) const {
    return !_gift.empty() && name == _gift;
}

bool ShopLayer::init(bool freeGold, bool levels, bool closeAfterPurchase) {
    if (!ScrollMenu::init()) return false;
    loadDefaultParams();
    _closeAfterPurchase = closeAfterPurchase;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setKeyboardEnabled(true);

    const Size visible = Director::getInstance()->getVisibleSize();
    IntrusivePtr<Sprite> background(createSpriteFromFrameOrFile(kBackground));
    if (background) {
        background->setPosition(Vec2::ZERO);
        const float width = background->getContentSize().width;
        // Enlarges a narrow image to the screen's width and leaves a wider one at 1: on a screen
        // 1024 wide, an image of 800 gives 1.28, and one of 1200 gives 1024 / 1024 = 1.
        _scale = width > 0 ? visible.width / std::min(visible.width, width) : 1.0f;
        background->setScale(_scale);
        addChildToSelf(background.get(), -1);
        // Half the scaled height: an image 600 high at 1.28 puts the home position at y = 384.
        // Without an image, the scale stays 1 and the home position zero.
        _homePosition = Vec2(visible.width / 2, background->getContentSize().height * _scale / 2);
    }

    IntrusivePtr<Text> caption = make<Text>();
    if (caption && caption->init()) {
        xmlLoader::set_property(caption.get(), "font", "fonts/mkavrinthfont2.fnt");
        xmlLoader::set_property(caption.get(), "text", "shop_caption");
        xmlLoader::set_property(caption.get(), "color", "FFC00E");
        xmlLoader::set_property(caption.get(), "strech", "400x70:min");
        if (background) {
            caption->setPosition(Vec2(0, kCaptionY));
            addChildToSelf(caption.get(), 1);
        }
    }
    setPosition(_homePosition);

    // The order of this list is the order of the cards, so a gift comes first.
    _gift = giftProduct();
    if (!_gift.empty()) _products.push_back(_gift);
    if (levels) {
        for (int n = 1; n <= 5; ++n)
            _products.push_back(levelProduct(n));
    } else {
        if (freeGold) _products.push_back(kFreeGold);
        // Chosen once, at opening. If no video is ready now, there is no video card, and a later
        // change of availability finds nothing to enable; if there is one, that change switches it
        // on or off.
        _products.push_back(ServicePlugin::getInstance()->isRewardedVideoAvailable() ? kRewardVideo
                                                                                     : kTapjoy);
        for (int n = 1; n <= 5; ++n)
            _products.push_back(goldProduct(n));
    }

    // A card that fails to load is left out while its name stays in _products, so code that goes
    // from a product to its card must expect none.
    for (const std::string& name : _products) {
        IntrusivePtr<mlMenuItem> item = name == kFreeGold ? createFreeGoldItem() : createProductItem(name);
        if (item) addItem(item.get());
    }

    LifeToken::Watch alive = _shopLife.watch();
    for (const std::string& name : _products) {
        // A gift is granted without the store and the free-gold card sells nothing, so neither
        // waits for store details.
        if (isGift(name) || name == kFreeGold) continue;
        inapp::requestDetails(name, [alive, this](const inapp::SkuDetails& details) {
            if (!alive.expired()) onDetails(details);
        });
    }

    layOutCards(visible);

    IntrusivePtr<mlMenuItem> closeButton =
        mlMenuItem::create("images::button_close.png", [alive, this](Ref*) {
            if (!alive.expired()) close();
        });
    if (closeButton) {
        closeButton->setScale(_scale);
        closeButton->setPosition(Vec2(457, 255));
        closeButton->setSound("##sound_button##");
        // In cocos2d-x a menu item gets its touches through a parent Menu, so the close button has
        // one of its own.
        Menu* menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        menu->addChild(closeButton.get());
        addChildToSelf(menu);
    }

    // Comes after the position is set, because slideIn takes the current position as the place to
    // end at.
    slideIn();
    setName("shop");
    schedule(
        [alive, this](float dt) {
            if (!alive.expired()) applyDetails(dt);
        },
        kDetailsKey);
    if (IntrusivePtr<ScoreLayer> bar = ::create<ScoreLayer>(kScoreBar)) addChildToSelf(bar.get());
    return true;
}

// Example at scale 1 on a 1024 x 768 screen: the room runs from y = -372 to 220 and is 1000 wide.
// Seven cards of 200 x 300 make two rows in four columns. The height allows (592 - 16) / 600 =
// 0.96 and the width 952 / 800 = 1.19, so fit is 0.96 and a cell is 208 x 304.
void ShopLayer::layOutCards(const Size& visible) {
    const std::vector<IntrusivePtr<mlMenuItem>>& cards = getItems();
    if (cards.empty()) return;
    // The room under the caption, in the layer's space (its origin is the screen's middle).
    const float top = kCaptionY - kCaptionHalfHeight;
    const float bottom = -visible.height / 2 * _scale + kRoomMargin;
    const float left = -visible.width / 2 * _scale + kRoomMargin;
    const float width = visible.width * _scale - 2 * kRoomMargin;
    // Up to four cards stand in one row, more in two; they shrink only when the room is too small.
    const int count = static_cast<int>(cards.size());
    const int rows = count <= kOneRowCards ? 1 : 2;
    // Division rounded up: five cards give three columns, in rows of three and two. A single row
    // has as many columns as cards.
    const int columns = (count + rows - 1) / rows;
    // The first card's size stands for the whole set, so cards of differing sizes would overlap or
    // leave uneven gaps.
    const Size card = cards.front()->getContentSize() * _scale;
    // Starting from 1 keeps small cards from being enlarged, and a card without a size skips the
    // divisions below.
    float fit = 1.0f;
    if (card.width > 0 && card.height > 0) {
        fit = std::min(fit, (top - bottom - (rows - 1) * kCardGap) / (rows * card.height));
        fit = std::min(fit, (width - (columns - 1) * kCardGap) / (columns * card.width));
    }
    const Size cell(card.width * fit + kCardGap, card.height * fit + kCardGap);
    // Each cell carries one gap, so the last one is taken off again. In the example the block is 2
    // * 304 - 16 = 592 high, and the first row's centre is -76 + 296 - 152 + 8 = 76; its top edge,
    // 144 higher, touches 220.
    const float blockHeight = rows * cell.height - kCardGap;
    const float firstRowY = (top + bottom) / 2 + blockHeight / 2 - cell.height / 2 + kCardGap / 2;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // A short last row is centred by its own count: three cards in the example start at -304
        // and have their centres at -208, 0 and 208.
        const int inRow = std::min(columns, count - row * columns);
        const float rowLeft = -(inRow * cell.width - kCardGap) / 2;
        mlMenuItem* item = cards[static_cast<size_t>(i)];
        item->setScale(_scale * fit);
        item->setPosition(Vec2(rowLeft + (i % columns) * cell.width + (cell.width - kCardGap) / 2,
                               firstRowY - row * cell.height));
    }
    // The grid the menu scrolls by is a card's cell; all of them fit the clip, so nothing scrolls away.
    setAlignStartPosition(Vec2(left, bottom));
    setGridSize(cell);
    setCols(columns);
    setScissorRect(Rect(left - kRoomMargin, bottom - kRoomMargin, width + 2 * kRoomMargin,
                        top - bottom + 2 * kRoomMargin));
    setScissorEnabled(true);
    setScrollEnabled(true);
    setAllowScrollByY(false);
    setContentSize(Size(columns * cell.width - kCardGap, blockHeight));
}

IntrusivePtr<mlMenuItem> ShopLayer::createProductItem(const std::string& name) {
    // The macros have to be set before the item's file is loaded, as its texts are filled in from
    // them. These two are erased straight after, so the next load does not see this product's
    // values.
    xmlLoader::set_macro("shopitem_caption", std::to_string(getValue(name)));
    xmlLoader::set_macro("shopitem_cost", getPrice(name));
    if (name == kRewardVideo) {
        // Affects what the card shows. The credit is the amount the video reports, or the default
        // value when that is 0.
        const bool adcolony = ServicePlugin::getInstance()->firstProvider(ServicePlugin::kRewardedVideo) ==
                              ServicePlugin::kAdcolony;
        xmlLoader::set_macro("video_reward", std::to_string(adcolony ? 50 : getValue(name)));
    }
    IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>("ini/shop/" + name + ".xml");
    xmlLoader::erase_macro("shopitem_caption");
    xmlLoader::erase_macro("shopitem_cost");
    if (!item) {
        log("ShopLayer: no product item [%s]", name.c_str());
        return item;
    }

    // Gold and level products start disabled, and applyDetails enables them once the store has
    // answered for them. A gift and the board need no such answer; a video depends on its
    // availability.
    bool enabled = false;
    if (isGift(name) || name == kTapjoy)
        enabled = true;
    else if (name == kRewardVideo)
        enabled = ServicePlugin::getInstance()->isRewardedVideoAvailable();

    LifeToken::Watch alive = _shopLife.watch();
    const ccMenuCallback callback = [alive, this, name](Ref*) {
        if (!alive.expired()) buy(name);
    };
    item->setName(name);
    item->setEnabled(enabled);
    item->setCallback(callback);
    if (auto* button = getNodeByPath<mlMenuItem>(item.get(), "menu/buy")) {
        // From here on the button's path is "menu/" plus the product's name, the one
        // setItemEnabled, applyDetails and request_answer look up. The search for "menu/buy" has
        // to come before this.
        button->setName(name);
        button->setEnabled(enabled);
        button->setCallback(callback);
        // The board has no store price: its plank says what a tap does.
        if (name == kTapjoy) {
            if (auto* cost = getNodeByPath<Label>(button, "normal/cost"))
                setLabelTextId(cost, "shop_tapjoy_button");
        }
    }
    return item;
}

IntrusivePtr<mlMenuItem> ShopLayer::createFreeGoldItem() {
    IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>(kFreeGoldItem);
    if (!item) {
        log("ShopLayer: no product item [%s]", kFreeGoldItem);
        return item;
    }
    // The free-gold offer has nothing behind it on this platform: its buttons do nothing.
    const ccMenuCallback nothing = [](Ref*) {};
    item->setName(kFreeGold);
    item->setCallback(nothing);
    mlMenuItem* button = getNodeByPath<mlMenuItem>(item.get(), "menu/buy");
    if (button) {
        button->setName(kFreeGold);
        button->setCallback(nothing);
    }
    if (auto* icon = getNodeByPath<Sprite>(item.get(), "icon")) {
        // Prefers a frame that is already loaded and otherwise sets the picture as a texture.
        if (SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame("shop::icons/free_gold.png"))
            icon->setSpriteFrame(frame);
        else
            icon->setTexture("shop::icons/free_gold.png");
    }
    if (auto* text = getNodeByPath<Label>(item.get(), "text")) text->setString("Free");
    if (button) {
        if (auto* cost = getNodeByPath<Label>(button, "normal/cost")) cost->setString("");
        if (auto* text = getNodeByPath<Label>(button, "normal/text")) {
            text->setString("Get free");
            text->setPositionY(text->getPositionY() - 13 * _scale);
        }
    }
    return item;
}

// Card and button have separate states, and both take the tap, so they are switched together. A
// name without a card is ignored.
void ShopLayer::setItemEnabled(const std::string& name, bool enabled) {
    mlMenuItem* item = getItemByName(name);
    if (!item) return;
    item->setEnabled(enabled);
    if (auto* button = getNodeByPath<mlMenuItem>(item, "menu/" + name)) button->setEnabled(enabled);
}

// Touches no card, so it does not matter whether an answer arrives during init, before the cards
// are laid out, or later.
void ShopLayer::onDetails(const inapp::SkuDetails& details) {
    _details.push_back(details);
}

void ShopLayer::applyDetails(float) {
    while (!_details.empty()) {
        // A copy, because the pop below destroys the queue's own element. A failed answer leaves
        // its card disabled with the default price.
        const inapp::SkuDetails details = _details.front();
        _details.pop_front();
        if (details.result != 0) continue;
        mlMenuItem* item = getItemByName(details.productId);
        if (!item) continue;
        if (auto* cost = getNodeByPath<Label>(item, "menu/" + details.productId + "/normal/cost"))
            cost->setString(priceText(details.price));
        setItemEnabled(details.productId, true);
    }
}

// The new block is made before the old one goes, so a failed creation leaves the old one in place.
// At most one is tracked, as a second would otherwise lose its only handle here and could not be
// removed.
void ShopLayer::showBlockLayer() {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    IntrusivePtr<BlockLayer> block = ::create<BlockLayer>();
    if (!block) return;
    if (_blockLayer) removeBlockLayer(true);
    _blockLayer = block;
    if (scene) scene->pushLayer(IntrusivePtr<Layer>(block), true);
}

void ShopLayer::removeBlockLayer(bool force) {
    if (!_blockLayer) return;
    IntrusivePtr<BlockLayer> block = _blockLayer;
    // Cleared before the block is told to go, so a call that comes back in here finds nothing to
    // remove; the local pointer keeps the block alive meanwhile.
    _blockLayer.reset();
    block->disappear(force);
}

void ShopLayer::buy(const std::string& name) {
    if (_closing) return;
    // The errands are run outside the game; a tap collects the points earned there.
    if (name == kTapjoy) {
        tapjoy::requestPoints();
        return;
    }
    if (name == kRewardVideo) {
        // A video of a shop that has gone and never finished is no longer waited for.
        ServicePlugin::getInstance()->videoFinished.remove(kLateVideoListener);
        // Set before the request: onVideoStarted ignores a start that has no owner, even one
        // reported at once from inside the call.
        s_videoOwner = getObjectId();
        ServicePlugin::getInstance()->showRewardedVideo();
        return;
    }
    // A gift takes the path of a successful purchase with a made-up answer, so crediting,
    // listeners and statistics are shared, while the store and the progress flag stay out of it.
    if (isGift(name)) {
        inapp::PurchaseResult gift;
        gift.result = 0;
        gift.productId = name;
        request_answer(gift);
        return;
    }
    // Another purchase is still running: its own answer unblocks the screen; this tap starts nothing.
    if (inapp::purchaseInProgress) {
        log("ShopLayer: a purchase is in progress, [%s] not started", name.c_str());
        return;
    }
    showBlockLayer();
    inapp::purchaseInProgress = true;
    LifeToken::Watch alive = _shopLife.watch();
    // Worked out now, because once the shop has gone nobody can look it up. The callback is
    // installed before the purchase starts, so that an immediate answer finds it.
    const int value = creditFor(name);
    inapp::setPurchaseCallback([alive, this, name, value](const inapp::PurchaseResult& result) {
        if (!alive.expired())
            request_answer(result);
        else
            creditLateAnswer(result, name, value);
    });
    inapp::purchase(name);
}

// The name test and the value are both needed: a gold product missing from the parameters passes
// the test but still gives 0. The reward video gives 0 here even though it has a value, since its
// gold is credited by onVideoFinished.
int ShopLayer::creditFor(const std::string& name) const {
    static const std::string gold = std::string(inapp::kBundleId) + ".gold";
    static const std::string level = std::string(inapp::kBundleId) + ".level";
    // Level products credit their value as the gold products do: the shop sells nothing else for them.
    const bool sold = isGift(name) || name == kGiftGold || startsWith(name, gold) || startsWith(name, level);
    return sold ? getValue(name) : 0;
}

void ShopLayer::request_answer(const inapp::PurchaseResult& result) {
    // Closing or a purchase listener could release the shop during this call; the extra reference
    // holds it until the end.
    IntrusivePtr<ShopLayer> keepAlive(this);
    removeBlockLayer(true);
    // Every answer reaches the statistics, which record the successes only.
    if (result.result != 0) {
        log("ShopLayer::request_answer Fail");
        statistic::storePurchase(result);
        return;
    }
    const std::string& name = result.productId;
    // Both are taken before _gift is cleared below. Afterwards isGift would be false, and
    // creditFor would return 0 for a gift outside the gold and level names.
    const bool gift = isGift(name);
    const int value = creditFor(name);
    if (value <= 0) {
        // Nothing to credit: the shop stays open.
        log("product not defined [%s]", name.c_str());
        statistic::storePurchase(result);
        return;
    }
    mlUserData* store = UserData::getInstance();
    if (gift) {
        // Granted once: the key goes, and the counter's save below keeps it gone.
        if (store) store->set(kGiftKey, "");
        _gift.clear();
        setItemEnabled(name, false);
        if (auto* taken = getNodeByPath<Label>(getItemByName(name), "menu/" + name + "/disabled/cost"))
            setLabelTextId(taken, kGiftTakenText);
    }
    // The total of bought gold is raised before the counter is credited: 200 bought and a product
    // worth 500 make 700. Gifts count here too, except the one named by kGiftGold.
    if (name != kGiftGold && store) store->set<int>(kBoughtKey, store->get<int>(kBoughtKey, 0) + value);
    ScoreCounter::getInstance()->add(ScoreCounter::kGold, value, true);
    // Told after the credit, so a listener that reads the counter sees the new amount.
    _purchaseListeners.notify(ScoreCounter::kGold, value);
    statistic::storePurchase(result);
    if (_closeAfterPurchase) close();
}

void ShopLayer::onVideoStarted() {
    if (s_videoOwner != getObjectId()) return;
    showBlockLayer();
}

void ShopLayer::onVideoFinished(bool success, int amount) {
    if (s_videoOwner != getObjectId()) return;
    // Given up first, so a repeated end pays nothing and the destructor does not wait for this
    // video again. A failed video still unblocks the screen. Video gold goes neither to the bought
    // total nor to the purchase listeners.
    s_videoOwner = 0;
    if (success)
        ScoreCounter::getInstance()->add(ScoreCounter::kGold, amount != 0 ? amount : getValue(kRewardVideo),
                                         true);
    removeBlockLayer(true);
}

void ShopLayer::onVideoAvailability(bool available) {
    setItemEnabled(kRewardVideo, available);
}

void ShopLayer::slideIn() {
    const float height = Director::getInstance()->getVisibleSize().height;
    const Vec2 home = getPosition();
    // Starts one screen height below: with home at y = 384 and a height of 768 it begins at -384.
    setPosition(home - Vec2(0, height));
    runAction(EaseBackOut::create(MoveTo::create(kSlideSeconds, home)));
}

void ShopLayer::slideOut() {
    const float height = Director::getInstance()->getVisibleSize().height;
    runAction(EaseBackIn::create(MoveBy::create(kSlideSeconds, Vec2(0, -height))));
}

void ShopLayer::close() {
    if (_closing) return;
    // Set at once, so that during the slide buy refuses taps and a second close adds no more
    // actions. The removal waits exactly as long as the slide lasts.
    _closing = true;
    slideOut();
    runAction(Sequence::create(DelayTime::create(kSlideSeconds), RemoveSelf::create(), nullptr));
}

void ShopLayer::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    // In cocos2d-x the Android back key has the same code, so it closes the shop as well.
    if (key == EventKeyboard::KeyCode::KEY_ESCAPE) close();
}

NS_CC_END
