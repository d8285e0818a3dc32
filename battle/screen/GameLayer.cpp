/*
 * Sets up the battle screen, loads a level onto it, and governs the engine's clock and the windows
 * opened over the battle. The constructor builds the scroller and the objects node and makes the
 * layer current; init adds the interface and the scene description; loadLevel then fills the map
 * and starts the board, which update drives from there. The time scale, the fixed step,
 * GameLayer::current and the battle mode source are shared by the whole process, so the layer has
 * to give them back, in clearLevel for a restart or in the destructor. A board is cleared once, by
 * whichever of the two comes first.
 */
#include "battle/screen/GameLayer.h"

#include <cstdlib>
#include <list>

#include "SimpleAudioEngine.h"
#include "app/data/Achievements.h"
#include "app/data/BattleMode.h"
#include "app/services/ScreenKeys.h"
#include "app/data/LevelSchema.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/screen/GameParamsSchema.h"
#include "framework/documents/SchemaReader.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ChestIcon.h"
#include "battle/items/ItemShop.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/Decoration.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveInfo.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/XmlDocument.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ActionStrings.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/scrolling/Scroller.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

constexpr float kMaximumZoom = 2.5f;
// The map the battle runs on when its image cannot be loaded.
const Size kDefaultMapSize(1024, 768);

// The design resolution comes from the GL view; without a view the director's window size stands
// in.
Size designSize() {
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) return view->getDesignResolutionSize();
    return director->getWinSize();
}

// The scale belongs to the director's scheduler, not to this layer, so it also speeds up whatever
// is shown next unless it is set back to 1.
void setTimeScale(float scale) {
    Director::getInstance()->getScheduler()->setTimeScale(scale);
}

// From the battle's first showing to its end the engine steps in fixed steps of battle time, as many a
// frame as the frame's scaled length holds: a state change costs a step, so with steps that grew with the
// speed or the frame length every change would cost more battle time, and a level would play harder at
// double speed or on a slow machine. Drawing stays once a frame. The windows over the battle step so too,
// so the battle resumes at the same step whatever the frames. Only the current layer (or the last one)
// ends it: a layer that goes after the next battle began leaves that one's steps alone.
void stepInBattleTime(bool on, const GameLayer* layer) {
    if (!on && GameLayer::current && GameLayer::current != layer) return;
    Director::getInstance()->getScheduler()->setFixedStep(on ? GameLayer::kBattleStep : 0.0f);
}

// The scene a dialog of the battle is pushed on; null when the layer is in none.
SmartScene* sceneOf(Node* node) {
    return dynamic_cast<SmartScene*>(node->getScene());
}

}  // namespace

GameLayer* GameLayer::current = nullptr;

GameLayer::GameLayer() {
    // The scroller is the map node; the units, places and effects sit on "objects" above the background.
    _scroller = ::create<Scroller>();
    if (_scroller) {
        _scroller->setName("mainlayer");
        // The whole window, up to 1366 x 768: a wide screen must not be left short of map.
        _scroller->setVisibleSize(designSize());
        _scroller->setMaximumScale(kMaximumZoom);
        addChild(_scroller);
    }
    _objects = Node::create();
    if (_objects) {
        _objects->setName("objects");
        // Order 1 keeps the objects above the background, which loadLevel adds to the same
        // scroller at -1.
        if (_scroller) _scroller->addChild(_objects, 1);
    }
    if (_scroller) {
        // Gives getMapSize an answer before a level is loaded, and keeps one if the map image
        // fails.
        _scroller->setContentSize(kDefaultMapSize);
        _scroller->setAnchorPoint(Vec2::ZERO);
    }
    // The newest layer always takes over, even while an older one is still alive; the older one's
    // destructor and clearLevel compare against current for that reason.
    current = this;
    setName("gamelayer");
    // The function captures this and reads the board, so it must be taken out before the layer
    // goes. Both places that set current to null do so.
    setBattleModeSource([this] { return _board.getGameMode(); });
}

GameLayer::~GameLayer() {
    // First, so a unit that finishes its death during the clear finds no board.
    const bool wasCurrent = current == this;
    // When a newer layer is already current, its pointer and its mode source stay untouched.
    if (wasCurrent) {
        current = nullptr;
        setBattleModeSource({});
    }
    // After a restart clearLevel has done this already. A second clear would reset the shared wave
    // generator under the next layer's level.
    if (!_boardCleared) _board.clear();
    // The flames and ice patches hold engine nodes of this battle.
    clearShotEffectTables();
    // The children go before the texture sweep, because the cache drops only textures that nothing
    // else holds any more.
    removeAllChildrenWithCleanup(true);
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    setTimeScale(1.0f);
    stepInBattleTime(false, this);
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    // Descriptions loaded now bind their callbacks to this layer.
    retain();
    // The stack entry covers the interface, the scene file and the "oncreate" event; the pop below
    // must be reached once for this push.
    xmlLoader::push_loading_stack(this);

    // Registered only once the first wave's entrance pan has ended.
    _touchListener = EventListenerTouchAllAtOnce::create();
    _touchListener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesBegan(touches, event);
    };
    _touchListener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesMoved(touches, event);
    };
    _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
    };
    _touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesCancelled(touches, event);
    };

    // Comes before the scene file, so the nodes named "interface" and "menu" already exist when
    // its description is loaded and "oncreate" runs.
    createInterface();
    Achievements::getInstance()->setCompletionHandler([](const std::string&) {});
    load("ini/gamescene", "scene.xml");
    runEvent("oncreate");
    // Written at the start, so the value left by the previous battle does not carry over into this
    // one.
    if (mlUserData* userData = mlUserData::current()) userData->set("lastgameresult", "0");
    xmlLoader::pop_loading_stack();
    return true;
}

void GameLayer::createInterface() {
    _interface = Node::create();
    _interface->setName("interface");
    addChild(_interface, 9);

    _shopItem = mlMenuItem::create("game::button_shop.png", [this](Ref*) { openShop(); });
    // A button that could not be created is left out of the menu, and the battle goes on without
    // it.
    if (_shopItem) _shopItem->setName("shop");
    _pauseItem = mlMenuItem::create("game::icon_pause.png", [this](Ref*) { openPause(); });
    if (_pauseItem) _pauseItem->setName("pause");
    _menu = Menu::create();
    _menu->setName("menu");
    if (_shopItem) _menu->addChild(_shopItem);
    if (_pauseItem) _menu->addChild(_pauseItem);
    // Neither button answers until the first wave's entrance pan has ended.
    _menu->setEnabled(false);
    _menu->setPosition(Vec2::ZERO);
    _interface->addChild(_menu, 99);

    if (IntrusivePtr<BoxMenu> box = ::create<BoxMenu>()) {
        // The listener is filed under this layer's object id and captures this; the box is owned
        // here both as a child and in _boxMenus.
        box->getListeners().add(static_cast<int>(getObjectId()),
                                [this](BoxMenu* sender, const std::string& item, const Vec2& point) {
                                    onBonusItemSelected(sender, item, point);
                                });
        addChild(box);
        _boxMenus.push_back(box);
    }

    _upgradeMenu = ::create<MenuTower>();
    if (_upgradeMenu) {
        // A global order this high draws the menu over nodes of lower global order wherever they
        // sit in the tree; the local order alone would only count among the scroller's children.
        _upgradeMenu->setGlobalZOrder(99999.0f);
        _upgradeMenu->hide();
        // The upgrade menu is a child of the scroller and so moves with the map, while the build
        // menu below belongs to the screen-space interface.
        if (_scroller) _scroller->addChild(_upgradeMenu, 999999);
    }

    _buildMenu = ::create<MenuCreateTower>();
    if (_buildMenu) {
        _buildMenu->setGlobalZOrder(99999.0f);
        _buildMenu->setPosition(Vec2::ZERO);
        _buildMenu->hide();
        // Names excluded before this menu existed were only stored by excludeTower; they are
        // handed over here.
        for (const std::string& name : _excludedTowers)
            _buildMenu->addExcludedTower(name);
        _buildMenu->updateAvailability(0);
        _interface->addChild(_buildMenu, 999999);
    }
}

void GameLayer::update(float dt) {
    _board.update(dt);
}

void GameLayer::onEnter() {
    Layer::onEnter();
    setKeyboardEnabled(true);
    // onExit put the scale back to 1, so the chosen speed is applied again on each entry. A battle
    // at 2 that opens a window drops to 1 and returns to 2 here.
    setTimeScale(_speedFactor);
    stepInBattleTime(true, this);
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeAllEffects();
    showUnitsFire(true);
}

// Leaves _speedFactor as it is, for onEnter to restore. The fixed step also stays on, and ends
// only in clearLevel or the destructor.
void GameLayer::onExit() {
    setTimeScale(1.0f);
    Layer::onExit();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseAllEffects();
    setKeyboardEnabled(false);
    showUnitsFire(false);
}

void GameLayer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// Looks only at direct children of the objects node, and only at units; a unit without a "fire"
// child is passed over.
void GameLayer::showUnitsFire(bool visible) {
    if (!_objects) return;
    for (Node* child : _objects->getChildren())
        if (dynamic_cast<Unit*>(child))
            if (Node* fire = child->getChildByName("fire")) fire->setVisible(visible);
}

Scroller* GameLayer::getScroller() const {
    return _scroller;
}

Sprite* GameLayer::getBackground() const {
    return _background;
}

Node* GameLayer::getObjects() const {
    return _objects;
}

Size GameLayer::getMapSize() const {
    if (_background) return _background->getContentSize();
    return _scroller ? _scroller->getContentSize() : kDefaultMapSize;
}

Node* GameLayer::getInterface() const {
    return _interface;
}

Menu* GameLayer::getMenu() const {
    return _menu;
}

MenuCreateTower* GameLayer::getBuildMenu() const {
    return _buildMenu;
}

MenuTower* GameLayer::getUpgradeMenu() const {
    return _upgradeMenu;
}

const std::vector<IntrusivePtr<BoxMenu>>& GameLayer::getBoxMenus() const {
    return _boxMenus;
}

float GameLayer::getWaveCooldown() const {
    return _waveCooldown;
}

int GameLayer::getStartWaveBonus() const {
    return _startWaveBonus;
}

const std::vector<std::string>& GameLayer::getExcludedTowers() const {
    return _excludedTowers;
}

// Builds the map from the level's root element. The order matters: the background sets the map
// size the scroller needs, and the board starts only when the rest is in place. The image number
// is one above the index, so level 0 shows map1.jpg while its values are read under ini/maps/map0.
void GameLayer::loadLevel(int levelIndex, const pugi::xml_node& root) {
    const std::string image = "images/maps/map" + std::to_string(levelIndex + 1) + ".jpg";
    _background = Sprite::create(image);
    if (_background) {
        // With the corner as anchor, the image's lower left is the map's origin, matching the
        // scroller's own zero anchor.
        _background->setAnchorPoint(Vec2::ZERO);
        // Below the default global order of 0, so the image is drawn before the nodes left at that
        // default.
        _background->setGlobalZOrder(-2.0f);
        if (_scroller) _scroller->addChild(_background, -1);
    } else {
        // The battle still runs, on the scroller's own size.
        log("cannot load map image [%s]", image.c_str());
    }
    if (_scroller) {
        // getMapSize answers with the background's size only once the sprite exists, so this has
        // to follow its creation.
        _scroller->setScrollableSize(getMapSize());
        _scroller->zoomAt(0.1f, Vec2::ZERO);
        _scroller->update(0);
    }

    // Game mode 1 reads the "hard" element and any other mode "normal"; a file without the wanted
    // element is read from its root.
    pugi::xml_node params = root.child(_board.getGameMode() == 1 ? "hard" : "normal");
    if (!params) params = root;

    for (pugi::xml_node element : root.child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        IntrusivePtr<Decoration> decoration = createDecoration(element);
        if (!decoration || !_objects) continue;
        // createDecoration has already settled the order, so a nonzero one is kept and 0 is worked
        // out again from the height. A prop at y 300 gets -300 and one at y 100 gets -100, so the
        // lower one on the screen is drawn in front.
        const int given = decoration->getLocalZOrder();
        const int z = given != 0 ? given : static_cast<int>(-decoration->getPositionY());
        _objects->addChild(decoration, z);
        if (given != 0) {
            decoration->setLocalZOrder(given);
            // Runs after addChild, so the event finds the decoration already on the map.
            decoration->runEvent("onstart");
        }
    }

    const std::string level = "ini/maps/map" + std::to_string(levelIndex);
    const SchemaReader levelValues(kav::data::kLevelSchema, level);
    // The root stands for the mode's element in a file without them.
    _waveCooldown = levelValues.number(params, std::string_view(params.name()) == "hard" ? "hard" : "normal",
                                       "wave_cooldown");

    // Cleared first, so a missing file or a file without the entry leaves no bonus, rather than
    // the one from an earlier load.
    _startWaveBonus = 0;
    if (XmlDocumentPtr gameParams = loadXmlDocument("ini/gameparams.xml")) {
        const SchemaReader reader(kav::data::kGameParamsSchema, "ini/gameparams.xml");
        reader.reportUnknown(gameParams->document_element());
        for (pugi::xml_node entry : gameParams->document_element().children()) {
            const std::string name = entry.attribute("name").as_string();
            if (name == "max_score_for_start_wave")
                _startWaveBonus = reader.whole(entry, "param", "value");
            else if (entry.type() == pugi::node_element)
                tellOncePerFile("ini/gameparams.xml", "entry " + name,
                                "ini/gameparams.xml: no reader takes the entry [" + name + "]");
        }
    }

    // Comes last, so the map, the decorations, the cooldown and the bonus are set before the board
    // begins.
    _board.startGame();
}

// Puts a prop together from two sources: the kind's own description, named by the element's tag,
// and the level's element, which places it. Returns null when the description cannot be loaded,
// and loadLevel skips that prop.
IntrusivePtr<Decoration> GameLayer::createDecoration(const pugi::xml_node& element) {
    const std::string kind = element.name();
    const std::string action = element.attribute("action").as_string();
    const SchemaReader reader(kav::data::kLevelSchema,
                              "ini/maps/map" + std::to_string(_board.getLevelIndex()));
    const float x = reader.number(element, "decorations/*", "x");
    const float y = reader.number(element, "decorations/*", "y");
    const float z = reader.number(element, "decorations/*", "z");

    XmlDocumentPtr description = loadXmlDocument("ini/maps/animations/" + kind + ".xml");
    const pugi::xml_node root = description ? description->document_element() : pugi::xml_node();
    // A kind without its description would be an invisible, empty prop.
    if (!root) {
        log("cannot load decoration [%s]", kind.c_str());
        return nullptr;
    }
    // An element without a name takes its kind as the name, so several unnamed props of one kind
    // share it.
    const std::string name = element.attribute("name").as_string(kind.c_str());

    IntrusivePtr<Decoration> decoration = ::create<Decoration>();
    if (!decoration) return decoration;
    // Loaded before the name, position and order are set, so the level's values replace any the
    // description gives for them.
    xmlLoader::load(decoration, root, false);
    // onTouchesEnded takes one off before it compares with 0, so a count that starts at 0 or below
    // can never land on it.
    if (decoration->isTouchable() && decoration->getTouches() <= 0)
        log("decoration [%s] is touchable but has no touches: it never activates", kind.c_str());
    decoration->setName(name);
    decoration->setPosition(x, y);
    // Kept apart from the node's own position, which a running action may change.
    decoration->setMapPosition(Vec2(x, y));
    // A written z wins; 0 or none falls back to the height, with the fraction cut off: y 250.7
    // gives -250.
    decoration->setLocalZOrder(z != 0 ? static_cast<int>(z) : static_cast<int>(-y));
    decoration->setActionText(action);
    // Comes after the placing, because setAction starts a clone at once and cocos actions such as
    // MoveBy take their starting point from the node at that moment.
    if (!action.empty()) decoration->setAction(xmlLoader::load_action(action));
    return decoration;
}

// Takes the level apart for a restart while the layer object itself may live on. The references to
// nodes go first, then the clock is given back, and the board is ended last. Afterwards getObjects
// and getBackground return null, so callers have to check them.
void GameLayer::clearLevel() {
    Achievements::getInstance()->setCompletionHandler({});
    if (_background) {
        _background->removeFromParent();
        _background.reset();
    }
    if (_objects) {
        _objects->removeAllChildrenWithCleanup(true);
        _objects->removeFromParent();
        _objects.reset();
    }
    // These lists and selections hold references of their own, which would keep places and units
    // alive after they have left the map.
    _towerPlaces.clear();
    _touches.clear();
    _selectedPlace.reset();
    _selectedUnit.reset();
    if (_upgradeMenu) {
        // The menu is a member and outlives the units here, so it must let go of the one it was
        // opened for.
        _upgradeMenu->setUnit(nullptr);
        _upgradeMenu->hide();
    }
    // The stored factor is reset along with the scale; otherwise a later onEnter would bring
    // double speed back.
    _speedFactor = 1.0f;
    setTimeScale(1.0f);
    stepInBattleTime(false, this);
    // Stops update, so no further step reaches the board while it is being ended.
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    // The board ends here, while no other layer exists: clearing it resets the process-wide wave
    // generator, which must not happen to the next layer's level if this one outlives the restart.
    if (current == this) {
        current = nullptr;
        setBattleModeSource({});
    }
    _board.clear();
    // Tells the destructor that the board is done and must not be cleared again.
    _boardCleared = true;
}

// Switches between factor 2 and 1, effective at once. Only the button for the other speed is
// shown: at double speed "timefast" is hidden and "timenorm" visible. A button that is not found
// is passed over, and the speed still changes.
void GameLayer::setFastSpeed(bool fast) {
    _speedFactor = fast ? 2.0f : 1.0f;
    if (Node* button = getNodeByPath(this, "interface/menu/timefast")) button->setVisible(!fast);
    if (Node* button = getNodeByPath(this, "interface/menu/timenorm")) button->setVisible(fast);
    setTimeScale(_speedFactor);
}

float GameLayer::getSpeedFactor() const {
    return _speedFactor;
}

// Only stores the factor. Unlike setFastSpeed it touches neither the engine nor the buttons, so
// the new speed takes effect at the next onEnter.
void GameLayer::setSpeedFactor(float factor) {
    _speedFactor = factor;
}

bool GameLayer::isInputAllowed() const {
    return _inputAllowed;
}

void GameLayer::setInputAllowed(bool allowed) {
    _inputAllowed = allowed;
}

int GameLayer::getCreepTotal() const {
    return _creepTotal;
}

void GameLayer::setCreepTotal(int total) {
    _creepTotal = total;
}

// Works before and after the build menu exists: the menu is told at once if it is there, and the
// stored name lets createInterface tell one made later.
void GameLayer::excludeTower(const std::string& name) {
    if (_buildMenu) _buildMenu->addExcludedTower(name);
    _excludedTowers.push_back(name);
}

ccMenuCallback GameLayer::getCallback(const std::string& description) {
    // A menu item can outlive this layer, so each callback made here carries a watch on the
    // layer's life and does nothing once it has expired. The check has to come before any use of
    // this.
    LifeToken::Watch alive = _life.watch();
    // Wraps a member function without arguments in such a check; the callbacks that pass a speed
    // or the sender spell it out themselves.
    auto guarded = [alive, this](void (GameLayer::*member)()) {
        return [alive, this, member](Ref*) {
            if (!alive.expired()) (this->*member)();
        };
    };
    if (description == "wiki") return guarded(&GameLayer::openWiki);
    if (description == "itemshop") return guarded(&GameLayer::openItemShop);
    if (description == "timefast")
        return [alive, this](Ref*) {
            if (!alive.expired()) setFastSpeed(true);
        };
    if (description == "timenorm")
        return [alive, this](Ref*) {
            if (!alive.expired()) setFastSpeed(false);
        };
    if (description == "showunitinfo")
        return [alive, this](Ref* sender) {
            if (!alive.expired()) openUnitInfo(sender);
        };
    return NodeExt::getCallback(description);
}

// Shows the unit encyclopedia with the units the player has met. Their names become macros for the
// length of the load: a saved list "a,b" sets a_enabled and b_enabled to "yes", and the
// description reads them while its nodes are built.
void GameLayer::openWiki() {
    SmartScene* scene = sceneOf(this);
    if (!scene) return;
    std::vector<std::string> met;
    if (mlUserData* userData = mlUserData::current())
        met = splitToVector(userData->get("createdunits", std::string()), ',');
    for (const std::string& name : met)
        xmlLoader::macros[name + "_enabled"] = "yes";
    retain();
    // While this layer is on the stack, the wiki's descriptions get their callbacks from it.
    // Nothing between here and the pop may return early, or the entry would stay for later loads.
    xmlLoader::push_loading_stack(this);
    IntrusivePtr<LayerExt> wiki = xmlLoader::load_node<LayerExt>("ini/layers/wiki_units.xml");
    if (auto* cards = wiki ? getNodeByPath<ScrollMenu>(wiki, "units2") : nullptr)
        cards->matchItemLabels("name");
    if (wiki) scene->pushLayer(wiki, true);
    // The macros are shared by every load, so they are taken out again even when the wiki failed
    // to load.
    for (const std::string& name : met)
        xmlLoader::macros.erase(name + "_enabled");
    xmlLoader::pop_loading_stack();
}

void GameLayer::openUnitInfo(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    SmartScene* scene = sceneOf(this);
    // A sender that is no node has no name to pick a file by, and without a scene there is nothing
    // to push on; either way nothing opens.
    if (!node || !scene) return;
    IntrusivePtr<Layer> info = xmlLoader::load_node<Layer>("ini/unitinfo/" + node->getName() + ".xml");
    if (info) scene->pushLayer(info, true);
}

void GameLayer::openItemShop() {
    SmartScene* scene = sceneOf(this);
    if (!scene) return;
    if (IntrusivePtr<ItemShop> shop = ::create<ItemShop>()) scene->pushLayer(shop, true);
}

void GameLayer::openPause() {
    // While the button menu is hidden, the pause window cannot be opened by this way either.
    if (!_menu || !_menu->isVisible()) return;
    SmartScene* scene = sceneOf(this);
    if (!scene) return;
    if (IntrusivePtr<GamePauseLayer> pause = ::create<GamePauseLayer>(std::string("ini/gamescene/pause.xml")))
        scene->pushLayer(pause, true);
}

void GameLayer::openShop() {
    SmartScene* scene = sceneOf(this);
    if (!scene) return;
    // It stays open after a purchase: the battle shows no glimmers, so the shop's own counter is where
    // the player sees what a crate brought.
    IntrusivePtr<Layer> shop = createCurrencyShop(ShopMode::Levels);
    // Checked before the effects are paused: with no shop pushed, the layer would not leave and
    // enter again, and nothing here would resume them.
    if (!shop) return;
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseAllEffects();
    scene->pushLayer(shop, true);
    // Lifts the shop above nodes at the default global order of 0.
    shop->setGlobalZOrder(2.0f);
    // Sent once the shop is on the scene, so a tutorial step that answers it finds the shop there.
    TutorialManager::getInstance()->dispatch("level_openshop");
}

NS_CC_END
