// The world map's commands, its dialogs, the back key and the promotion offers.
#include <sstream>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/items/ItemShop.h"
#include "battle/menus/GamePauseLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapNeighbours.h"
#include "campaign/map/MapOffer.h"
#include "campaign/map/MapScene.h"
#include "campaign/map/RateMe.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/Language.h"
#include "framework/widgets/DialogConfirm.h"

// Turns the command names found in window descriptions into calls on the map, and handles the
// answers and offers that come back later. getCallback() maps a name to a method, and most of
// those methods build a window and hand it to pushWindow(). Dialogs report back through answer
// listeners, while promotion offers pass through deliverOffer() to handleOffer() on the main loop.
// Whatever calls the map after a delay holds a watch on _life and tests it first, because the map
// can be gone by then.
NS_CC_BEGIN

namespace {

// Serves both as the start of a command name in getCallback() and as the start of a button's node
// name in markLanguage(), so the two must keep the same form.
constexpr const char* kLanguagePrefix = "lang_";
constexpr const char* kChosenBadge = "chosen";
constexpr const char* kPromoPrefix = "ACTIVATE_PROMO";
constexpr const char* kAwardOffer = "KAVRINTH";

// Loads a window with the map on the loading stack, so the window's buttons reach the map's commands.
template <typename Build>
auto loadInMapContext(MapLayer* map, Build build) {
    map->retain();  // the stack's entry holds the map; pop releases it
    // Names met while build() runs are resolved against the top of this stack, so the push and the
    // pop must enclose the whole load and stay paired.
    xmlLoader::push_loading_stack(map);
    auto window = build();
    xmlLoader::pop_loading_stack();
    return window;
}

// Hands an offer from whatever thread over to the main loop; an offer for a map that has gone is dropped.
void deliverOffer(LifeToken::Watch alive, MapLayer* map, appgratis::Offer offer) {
    // The watch is tested when the posted function runs, not when it is posted, so a map destroyed
    // in between is noticed. Until then the raw pointer is carried along and never followed.
    Director::getInstance()->getScheduler()->performFunctionInCocosThread(
        [alive = std::move(alive), map, offer = std::move(offer)] {
            if (!alive.expired()) map->handleOffer(offer);
        });
}

// The settings window's language buttons ("menu/lang_" + code) carry a "chosen" look: the one of the
// language in use is shown.
void markLanguage(Node* settings) {
    Node* menu = settings ? settings->getChildByName("menu") : nullptr;
    if (!menu) return;
    // With the language "en" this gives "lang_en", which is compared with whole node names below.
    const std::string current = std::string(kLanguagePrefix) + Language::getInstance()->getLanguage();
    for (Node* button : menu->getChildren()) {
        // rfind with position 0 matches at the start of the name alone, so it is a prefix test.
        // Other children of the menu keep their look.
        if (button->getName().rfind(kLanguagePrefix, 0) != 0) continue;
        // Both outcomes are set, so the badge of the language used before is hidden in the same
        // pass. A button without a badge is passed over.
        if (Node* badge = button->getChildByName(kChosenBadge))
            badge->setVisible(button->getName() == current);
    }
}

}  // namespace

ccMenuCallback MapLayer::getCallback(const std::string& name) {
    using Command = std::function<void(MapLayer*, Ref*)>;
    // Built on the first call and shared by every map, which is why the entries capture nothing
    // and take the map as an argument. "game" passes level -1, the next level without a lock test.
    static const std::map<std::string, Command> commands = {
        {"back", [](MapLayer* map, Ref*) { map->goBack(); }},
        {"garage", [](MapLayer* map, Ref* sender) { map->openInventory(sender); }},
        {"shop", [](MapLayer* map, Ref* sender) { map->openShop(sender); }},
        {"game", [](MapLayer* map, Ref* sender) { map->onFlagClicked(sender, -1, false); }},
        {"wiki", [](MapLayer* map, Ref* sender) { map->openWiki(sender); }},
        {"shopgear", [](MapLayer* map, Ref* sender) { map->openGearShop(sender); }},
        {"showunitinfo", [](MapLayer* map, Ref* sender) { map->openUnitInfo(sender); }},
        {"itemshop",
         [](MapLayer* map, Ref* sender) { map->openItemShop(sender, "ini/layers/itemshop_upgrade.xml"); }},
        {"itemshop2",
         [](MapLayer* map, Ref* sender) { map->openItemShop(sender, "ini/layers/itemshop.xml"); }},
        {"exit", [](MapLayer* map, Ref*) { map->showExitDialog(); }},
        {"clearud", [](MapLayer* map, Ref* sender) { map->askClearUserData(sender); }},
        {"settings", [](MapLayer* map, Ref* sender) { map->openSettings(sender); }},
        {"credits", [](MapLayer* map, Ref* sender) { map->openCredits(sender); }},
        {"rateme", [](MapLayer* map, Ref* sender) { map->openRateMe(sender); }},
        {"quest_up", [](MapLayer* map, Ref* sender) { map->scrollQuests(sender, 1); }},
        {"quest_down", [](MapLayer* map, Ref* sender) { map->scrollQuests(sender, -1); }},
        {"openalllevels", [](MapLayer* map, Ref* sender) { map->openAllLevels(sender); }},
        {"screenmode", [](MapLayer* map, Ref* sender) { map->toggleScreenMode(sender); }},
        {"records", [](MapLayer* map, Ref* sender) { map->openRecords(sender); }},
        {"advertisers", [](MapLayer* map, Ref* sender) { map->openAdvertisers(sender); }},
    };
    Command command;
    // Exact names are tried before the language prefix, and a name that fits neither goes to the
    // base class.
    if (auto found = commands.find(name); found != commands.end()) {
        command = found->second;
    } else if (name.rfind(kLanguagePrefix, 0) == 0) {
        // The prefix is 5 characters long, so "lang_en" yields the code "en". The code is not
        // checked here against the known languages.
        const std::string code = name.substr(std::char_traits<char>::length(kLanguagePrefix));
        command = [code](MapLayer* map, Ref*) { map->changeLanguage(code); };
    } else {
        return LayerExt::getCallback(name);
    }
    // The closure holds its own copy of the command and a watch on the map. A button that outlives
    // the map then does nothing when pressed.
    return [alive = _life.watch(), this, command](Ref* sender) {
        if (!alive.expired()) command(this, sender);
    };
}

void MapLayer::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key == EventKeyboard::KeyCode::KEY_ESCAPE) showExitDialog();
}

void MapLayer::goBack() {
    Director::getInstance()->popScene();
}

void MapLayer::openInventory(Ref*) {
    // Without a scene nothing is pushed and the map stays in front.
    if (IntrusivePtr<Scene> inventory = mapNeighbours::inventoryScene())
        Director::getInstance()->pushScene(inventory);
}

void MapLayer::openShop(Ref*) {
    enableMenu(false);
    Scene* scene = getScene();
    // A scene that already has a child named "shop" gets no second one.
    if (!scene || scene->getChildByName("shop")) return;
    pushWindow(::create<ShopLayer>(false, false, false));
}

void MapLayer::openItemShop(Ref*, const std::string& path) {
    pushWindow(::create<ItemShop>(path));
}

void MapLayer::openGearShop(Ref*) {
    pushWindow(mapNeighbours::gearShop());
}

void MapLayer::openUnitInfo(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // The sender's node name picks the description: a button named "archer" opens
    // ini/unitinfo/archer.xml. Renaming such a button therefore needs a file of the same name.
    pushWindow(xmlLoader::load_node<Layer>("ini/unitinfo/" + node->getName() + ".xml"));
}

void MapLayer::openWiki(Ref*) {
    std::vector<std::string> units;
    std::istringstream list(UserData::getInstance()->get("createdunits"));
    // Empty parts are dropped, so "a,,b" gives the two units a and b, and an empty list gives
    // none.
    for (std::string unit; std::getline(list, unit, ',');)
        if (!unit.empty()) units.push_back(unit);
    // The macros must be in place before the description is loaded, since they are substituted
    // while it is read. Unit a sets "a_enabled" to "yes".
    for (const std::string& unit : units)
        xmlLoader::set_macro(unit + "_enabled", "yes");
    IntrusivePtr<LayerExt> window =
        loadInMapContext(this, [] { return xmlLoader::load_node<LayerExt>("ini/layers/wiki_units.xml"); });
    // Macros outlast the load, so they are removed again, and before the null test so that a
    // failed load leaves none behind.
    for (const std::string& unit : units)
        xmlLoader::erase_macro(unit + "_enabled");
    if (!window) return;
    if (auto* cards = getNodeByPath<ScrollMenu>(window, "units2")) cards->matchItemLabels("name");
    auto* wheel = EventListenerMouse::create();
    Layer* shown = window;
    // The raw pointer avoids a cycle: a counted one would let the window's own listener keep the
    // window alive.
    wheel->onMouseScroll = [shown](EventMouse* event) {
        const float y = event->getScrollY();
        // Gives 1, 0 or -1, so one wheel event moves the list by a single cell however large the
        // scroll: 3.5 becomes 1 and scrolls by -1 cell.
        const int sign = (y > 0) - (y < 0);
        if (auto* units2 = getNodeByPath<ScrollMenu>(shown, "units2")) units2->scrollByCells(nullptr, -sign);
    };
    // Scene graph priority ties the listener to the window, and the dispatcher drops it when the
    // window is destroyed.
    window->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, window);
    pushWindow(window);
}

void MapLayer::openSettings(Ref*) {
    // Loaded with the map on the stack so that the "lang_" buttons resolve through getCallback()
    // to changeLanguage().
    IntrusivePtr<GamePauseLayer> window =
        loadInMapContext(this, [] { return ::create<GamePauseLayer>("ini/layers/settings.xml"); });
    markLanguage(window);
    pushWindow(window);
}

void MapLayer::openCredits(Ref*) {
    IntrusivePtr<LayerExt> window = ::create<LayerExt>();
    // The scene is tested before the description is loaded, so nothing is read when the window
    // could not be shown.
    if (!window || !dynamic_cast<SmartScene*>(getScene())) return;
    window->load("ini/layers/credits.xml");
    pushWindow(window);
}

void MapLayer::openRateMe(Ref*) {
    pushWindow(::create<RateMe>(true));
}

void MapLayer::changeLanguage(const std::string& code) {
    // The font caches are emptied before the language is switched, so text made afterwards does
    // not pick up an atlas loaded for the old one.
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
    Language::getInstance()->setLanguage(code);
    UserData::getInstance()->save();
    // Moves the badge in a settings window that is still open. With none open the lookup gives
    // null, which markLanguage() accepts.
    if (Scene* scene = getScene()) markLanguage(scene->getChildByName(kSettingsName));
}

void MapLayer::scrollQuests(Ref* sender, int cells) {
    if (_questsMenu) _questsMenu->scrollByCells(sender, cells);
}

void MapLayer::openAllLevels(Ref*) {
    // Levels count from 0 and this value is the level to play next, so 30 puts levels 0 to 29
    // behind the player. It must be set before the flags are rebuilt.
    UserData::getInstance()->set("level_passed", "30");
    buildFlags();
}

void MapLayer::toggleScreenMode(Ref* sender) {
    if (screenModeHook) screenModeHook(dynamic_cast<mlMenuItem*>(sender));
}

void MapLayer::openRecords(Ref*) {
    // Without a connection a press just starts connecting, and this call shows no leaderboard.
    if (playservices::connected)
        playservices::showLeaderboard();
    else
        playservices::connect();
}

void MapLayer::openAdvertisers(Ref*) {
    if (advertisersHook) advertisersHook();
}

void MapLayer::showExitDialog() {
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kExitDialog, kExitDialog, false);
    if (!dialog) return;
    dialog->getAnswerListeners().add(static_cast<int>(_ID), [alive = _life.watch(), this](int answer) {
        // The expiry test comes first and short-circuits, so a map that is gone is not touched.
        // The listener returns true either way.
        return alive.expired() || onExitAnswer(answer);
    });
    pushWindow(dialog);
}

bool MapLayer::onExitAnswer(int answer) {
    // A bit test: any answer that contains the confirming bit quits.
    if (answer & DialogConfirm::kConfirmed) quitGame();
    return true;
}

void MapLayer::quitGame() {
    Director::getInstance()->end();
}

void MapLayer::askClearUserData(Ref*) {
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kClearDialog, "userdatadialog", false);
    if (!dialog) return;
    dialog->getAnswerListeners().add(0, [alive = _life.watch(), this](int answer) {
        return alive.expired() || onClearUserDataAnswer(answer);
    });
    pushWindow(dialog);
}

bool MapLayer::onClearUserDataAnswer(int answer) {
    // The answer must equal the confirming value exactly, and any other leaves the progress
    // untouched.
    if (answer != DialogConfirm::kConfirmed) return true;
    // Progress is reset before the new map is created, so that scene is built from the cleared
    // data. If its creation fails, the current scene stays.
    UserData::getInstance()->resetProgress();
    if (IntrusivePtr<MapScene> map = ::create<MapScene>()) Director::getInstance()->replaceScene(map);
    return true;
}

void MapLayer::requestOffer() {
    // The watch is taken now, while the map exists, because the reply may come on another thread
    // after the map has gone. The callback merely passes the pointer on.
    appgratis::requestOffer(
        [alive = _life.watch(), this](const appgratis::Offer& offer) { deliverOffer(alive, this, offer); });
}

void MapLayer::onOfferArrived(const appgratis::Offer& offer) {
    // Takes the watch at the moment of the call, so the caller must ensure that the map still
    // exists then.
    deliverOffer(_life.watch(), this, offer);
}

void MapLayer::handleOffer(const appgratis::Offer& offer) {
    mlUserData& data = *UserData::getInstance();
    if (offer.name == kAwardOffer) {
        // A missing "level_passed" reads as 0, so the award goes to players at 0 or 1 and is
        // dropped from 2 on. An offer without amounts is dropped as well, which keeps begin()
        // valid below.
        if (data.get<int>("level_passed", 0) > 1 || offer.amounts.empty()) return;
        // The first entry alone is used. A key other than the two below ends the handling before
        // anything is granted.
        const auto& [key, amount] = *offer.amounts.begin();
        std::string type;
        if (key == "GEM")
            type = "@";
        else if (key == "GOLD")
            type = "\\";
        else
            return;
        {
            // The glimmers and the state they were granted in, one save.
            UserData::SaveScope once;
            ScoreCounter::getInstance()->add(ScoreCounter::kGold, amount, true);
            data.save();
        }
        // The window's description reads both macros while loading, so they are set just before
        // and erased straight after, whether or not the load succeeds.
        xmlLoader::set_macro("resource_type", type);
        xmlLoader::set_macro("resource_count", toStr(amount));
        IntrusivePtr<Layer> window = xmlLoader::load_node<Layer>("ini/layers/appgratis_resource.xml");
        xmlLoader::erase_macro("resource_type");
        xmlLoader::erase_macro("resource_count");
        pushWindow(window);
        return;
    }
    // Offers that neither match the award name nor start with the promotion prefix are ignored and
    // not stored.
    if (offer.name.rfind(kPromoPrefix, 0) != 0) return;
    // Stored and saved before the icon is built, so the offer is kept even when the icon or the
    // menu is absent.
    data.set("appgratiscurrentoffer", offerToText(offer));
    data.save();
    IntrusivePtr<mlMenuItem> icon = mapNeighbours::promoIcon(offer);
    auto* promoMenu = getNodeByPath<ScrollMenu>(this, "promomenu");
    if (!promoMenu || !icon) return;
    promoMenu->addItem(icon);
    promoMenu->align(99);
}

NS_CC_END
