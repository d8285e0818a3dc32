#include "campaign/map/MapLayer.h"

#include <algorithm>

#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/services/ServiceEmulations.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapNeighbours.h"
#include "campaign/map/MapOffer.h"
#include "campaign/map/MapPath.h"
#include "campaign/map/MapSchema.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

mlUserData& store() {
    return *UserData::getInstance();
}

// A count of the locations through its row; -1 when it is missing or refused.
int locationsValue(const pugi::xml_node& element, const char* tag, const char* attribute) {
    static const SchemaReader reader(kav::data::kMapLocationsSchema,
                                     std::string(MapLayer::kDirectory) + "/" + MapLayer::kFile);
    if (!element.attribute(attribute)) return -1;
    return static_cast<int>(reader.value(element, tag, attribute).value_or(-1));
}

// A location's place through its row: the origin when it is not written or is no point.
Vec2 locationPoint(const pugi::xml_node& element, const char* attribute) {
    static const SchemaReader reader(kav::data::kMapLocationsSchema,
                                     std::string(MapLayer::kDirectory) + "/" + MapLayer::kFile);
    const auto place = reader.point("location", attribute, element.attribute(attribute).as_string("0x0"));
    return place ? Vec2(static_cast<float>(place->first), static_cast<float>(place->second)) : Vec2::ZERO;
}

// The stored float through its row of the save's table, or the default when it is missing or refused.
float storedFloat(const char* key, float defaultValue) {
    return store().get<float>(key, defaultValue);
}

// The flags' menu: a press on a flag also starts a pan of the map, and a press that became a drag opens
// nothing.
class MapFlagsMenu : public ScrollMenu {
public:
    explicit MapFlagsMenu(MapLayer* owner, LifeToken::Watch alive)
        : _owner(owner), _alive(std::move(alive)) {}

    bool onTouchBegan(Touch* touch, Event* event) override {
        // A flag clipped away behind the command column is not there to press.
        if (owner() && !owner()->getClearArea().containsPoint(touch->getLocation())) return false;
        if (!ScrollMenu::onTouchBegan(touch, event)) return false;
        _drag = false;
        if (owner()) owner()->onTouchesBegan({touch}, event);
        return true;
    }
    void onTouchMoved(Touch* touch, Event* event) override {
        if (MapLayer* map = owner()) {
            map->onTouchesMoved({touch}, event);
            if (!_drag && touch->getStartLocation().distance(touch->getLocation()) > kDragDistance) {
                _drag = true;
                if (_pressedItem) _pressedItem->unselected();
                _selectedItem.reset();
                _pressedItem.reset();
            }
        }
        if (!_drag) ScrollMenu::onTouchMoved(touch, event);
    }
    void onTouchEnded(Touch* touch, Event* event) override {
        if (owner()) owner()->onTouchesEnded({touch}, event);
        if (_drag)
            ScrollMenu::onTouchCancelled(touch, event);
        else
            ScrollMenu::onTouchEnded(touch, event);
    }
    void onTouchCancelled(Touch* touch, Event* event) override {
        if (owner()) owner()->onTouchesEnded({touch}, event);
        ScrollMenu::onTouchCancelled(touch, event);
    }

private:
    MapLayer* owner() const { return _alive.expired() ? nullptr : _owner; }
    // As far as the scroller's pans count as drags.
    static constexpr float kDragDistance = 50.0f;

    MapLayer* _owner;
    LifeToken::Watch _alive;
    bool _drag = false;
};

// The flag's star row is laid out for three: one or two stars take the middle of it, so a flag with
// fewer stars does not carry them off to one side.
void centreStars(Node* flag, int stars) {
    Node* row[3] = {flag->getChildByName("star1"), flag->getChildByName("star2"),
                    flag->getChildByName("star3")};
    if (!row[0] || !row[1] || !row[2]) return;
    const Vec2 slot[3] = {row[0]->getPosition(), row[1]->getPosition(), row[2]->getPosition()};
    if (stars == 1) {
        row[0]->setPosition(slot[1]);
    } else if (stars == 2) {
        row[0]->setPosition((slot[0] + slot[1]) / 2);
        row[1]->setPosition((slot[1] + slot[2]) / 2);
    }
}

}  // namespace

std::function<void(mlMenuItem*)> MapLayer::screenModeHook;
std::function<void()> MapLayer::advertisersHook;

MapLayer::MapLayer() {
    setName("maplayer");
}

MapLayer::~MapLayer() {
    if (_questsListening) mapNeighbours::removeQuestsListener(static_cast<int>(_ID));
}

std::vector<MapLocation> MapLayer::readLocations(const pugi::xml_node& list) {
    std::vector<MapLocation> result;
    for (pugi::xml_node child : list.children()) {
        if (child.type() != pugi::node_element) continue;
        MapLocation location;
        if (!child.attribute("pos"))
            log("MapLayer: location [%d] of [%s] has no pos", static_cast<int>(result.size()), list.name());
        location.position = locationPoint(child, "pos");
        location.controlA = locationPoint(child, "controlA");
        location.controlB = locationPoint(child, "controlB");
        location.dependence = locationsValue(child, "location", "dependence");
        result.push_back(location);
    }
    return result;
}

void MapLayer::load(const pugi::xml_node& root) {
    NodeExt::load(root);
    pugi::xml_node main = root.child("locations");
    _available = locationsValue(main, "locations", "availabled");
    _locations = readLocations(main);
    _bonusLocations = readLocations(root.child("locations_add"));
    if (_available == -1) _available = static_cast<int>(_locations.size());
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    return tag == "locations" || tag == "locations_add" || LayerExt::loadXmlEntity(tag, element);
}

bool MapLayer::init() {
    if (!LayerExt::init()) return false;
    setKeyboardEnabled(true);

    xmlLoader::set_macro("ratemebutton_visible", "no");
    NodeExt::load(kDirectory, kFile);
    xmlLoader::erase_macro("ratemebutton_visible");

    _map = getChildByName("map");
    if (!_map) {
        log("MapLayer: no node [map] in [%s/%s]", kDirectory, kFile);
        return false;
    }
    // Read before the flags are built, which marks the road to the latest flag as shown.
    const int passed = store().get<int>("level_passed", 0);
    const bool opened = store().get<int>("map_level_" + toStr(passed) + "_pathshowed", 0) == 0;

    _flagsMenu = make<MapFlagsMenu>(this, _life.watch());
    if (_flagsMenu && !_flagsMenu->init()) _flagsMenu.reset();
    if (_flagsMenu) {
        _flagsMenu->setPosition(Vec2::ZERO);
        _map->addChild(_flagsMenu, 1);
    }

    _questsMenu = getNodeByPath<ScrollMenu>(this, "questsmenu");
    mapNeighbours::updateQuests();
    buildQuestsMenu();
    mapNeighbours::addQuestsListener(static_cast<int>(_ID), [alive = _life.watch(), this] {
        if (!alive.expired()) buildQuestsMenu();
    });
    _questsListening = true;

    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    // A lost touch would leave the scroller counting a finger that is gone.
    touches->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    buildFlags();
    addPromoIcons();
    // The view is chosen once the flags and the panels over them stand, so that it can keep the latest
    // flag whole on the screen and clear of them.
    createScroller(opened);
    AudioEngine::getInstance()->playMusic("##music_map##");
    tapjoy::requestPoints();
    setDispatchKey(false);
    return true;
}

bool MapLayer::init(const std::vector<Rect>& covers) {
    _covers = covers;
    return init();
}

void MapLayer::createScroller(bool opened) {
    // The stored view: the scroller takes its target from the node as it is initialised, and the zoom
    // about that very point clamps the scale while keeping the point. The position is clamped to the map
    // when the scroller enters the stage.
    Vec2 position(storedFloat("map_position_x", kDefaultX), storedFloat("map_position_y", kDefaultY));
    const float scale = storedFloat("map_position_scale", kDefaultScale);
    // A new player, and one whose next flag has just opened, sees that flag rise: the view goes to it.
    const int passed = store().get<int>("level_passed", 0);
    const bool stored = !store().get("map_position_x").empty() || !store().get("map_position_y").empty();
    if (!_locations.empty()) {
        const size_t latest =
            static_cast<size_t>(std::clamp(passed, 0, static_cast<int>(_locations.size()) - 1));
        if (!stored || opened)
            position = viewShowing(latest, scale);
        else if (_flagsMenu && latest < _flagsMenu->getItems().size())
            position = viewKeeping(flagPicture(latest), position, scale);
    }
    _scroller = make<Scroller>();
    if (!_scroller) return;
    _scroller->setPosition(position);
    if (!_scroller->init()) {
        _scroller.reset();
        return;
    }
    const Rect clear = getClearArea();
    _scroller->setVisibleSize(clear.size);
    _scroller->setMaximumScale(kMaximumScale);
    _scroller->setScrollableSize(_map->getContentSize());
    _scroller->setAnchorPoint(Vec2::ZERO);
    IntrusivePtr<Node> keep = _map;
    _map->removeFromParentAndCleanup(false);
    _scroller->addChild(_map);
    _scroller->setName("scroller");
    // The map is drawn only where it is seen through: a flag passing the column goes behind its backing,
    // not under a button.
    _view = make<Scissor<Layer>>();
    if (_view && _view->init()) {
        _view->setName("mapview");
        _view->setScissorRect(clear);
        _view->setScissorEnabled(true);
        _view->addChild(_scroller);
        addChild(_view, -1);
    } else {
        _view.reset();
        addChild(_scroller, -1);
    }
    _scroller->zoomAt(scale, position);
    _scroller->update(0);
}

float MapLayer::viewScale(float scale) const {
    const Size visible = Director::getInstance()->getWinSize();
    const Size mapSize = _map ? _map->getContentSize() : Size::ZERO;
    const float clearWidth = getClearArea().size.width;
    float clamped = scale;
    if (mapSize.width > 0) clamped = std::max(clamped, clearWidth / mapSize.width);
    if (mapSize.height > 0) clamped = std::max(clamped, visible.height / mapSize.height);
    return std::min(clamped, kMaximumScale);
}

Vec2 MapLayer::withinMap(const Vec2& position, float scale) const {
    const Size mapSize = _map ? _map->getContentSize() : Size::ZERO;
    const Size clear = getClearArea().size;
    return Vec2(std::clamp(position.x, std::min(clear.width - mapSize.width * scale, 0.0f), 0.0f),
                std::clamp(position.y, std::min(clear.height - mapSize.height * scale, 0.0f), 0.0f));
}

Vec2 MapLayer::viewShowing(size_t level, float scale) const {
    if (level >= _locations.size()) return withinMap(Vec2::ZERO, viewScale(scale));
    const float clamped = viewScale(scale);
    // The command buttons stand in a column at the right edge: the middle is that of the screen left of
    // them, and the map's right edge stops at the column.
    const Size clear = getClearArea().size;
    const Vec2 middle(clear.width / 2, clear.height / 2);
    const Vec2 centred = withinMap(middle - _locations[level].position * clamped, clamped);
    std::vector<Rect> shown{flagPicture(level)};
    if (level > 0) shown.push_back(flagPicture(level - 1));
    if (std::optional<Vec2> both = viewClearing(shown, centred, clamped)) return *both;
    shown.resize(1);
    return viewClearing(shown, centred, clamped).value_or(centred);
}

Vec2 MapLayer::viewKeeping(const Rect& box, const Vec2& position, float scale) const {
    const float clamped = viewScale(scale);
    const Vec2 from = withinMap(position, clamped);
    const Rect clear = getClearArea();
    const Rect seen(from + box.origin * clamped, box.size * clamped);
    // Far off, the player had turned to another part of the valley: that view stays.
    if (!seen.intersectsRect(clear)) return position;
    if (std::optional<Vec2> kept = viewClearing({box}, from, clamped)) return *kept;
    // No view clears the box of every panel (a box larger than the clear area): the least move that
    // brings it into the clear area, its lower left first.
    auto shift = [](float low, float high, float clearLow, float clearHigh) {
        if (low < clearLow) return clearLow - low;
        if (high > clearHigh) return std::max(clearHigh - high, clearLow - low);
        return 0.0f;
    };
    const Vec2 move(shift(seen.getMinX(), seen.getMaxX(), clear.getMinX(), clear.getMaxX()),
                    shift(seen.getMinY(), seen.getMaxY(), clear.getMinY(), clear.getMaxY()));
    return withinMap(from + move, clamped);
}

std::optional<Vec2> MapLayer::viewClearing(const std::vector<Rect>& boxes, const Vec2& wanted,
                                           float scale) const {
    const float clamped = viewScale(scale);
    const Rect clear = getClearArea();
    const std::vector<Rect> covers = getCovers();
    const Vec2 low = withinMap(Vec2(-1e9f, -1e9f), clamped);
    const Vec2 start = withinMap(wanted, clamped);
    // The positions that clear the boxes form rectangles whose edges put a box's edge on a cover's or the
    // clear area's; the nearest of them to the wanted view has each coordinate either on such an edge or
    // the wanted one's, or on the map's limits. A pixel's gap keeps a box off the edge it is put by.
    constexpr float kGap = 1;
    std::vector<float> xs{start.x, low.x, 0}, ys{start.y, low.y, 0};
    for (const Rect& box : boxes) {
        const Rect scaled(box.origin * clamped, box.size * clamped);
        for (const Rect& cover : covers) {
            xs.insert(xs.end(),
                      {cover.getMaxX() + kGap - scaled.getMinX(), cover.getMinX() - kGap - scaled.getMaxX()});
            ys.insert(ys.end(),
                      {cover.getMaxY() + kGap - scaled.getMinY(), cover.getMinY() - kGap - scaled.getMaxY()});
        }
        xs.insert(xs.end(), {clear.getMinX() - scaled.getMinX(), clear.getMaxX() - scaled.getMaxX()});
        ys.insert(ys.end(), {clear.getMinY() - scaled.getMinY(), clear.getMaxY() - scaled.getMaxY()});
    }
    auto clears = [&](const Vec2& position) {
        for (const Rect& box : boxes) {
            const Rect seen(position + box.origin * clamped, box.size * clamped);
            if (seen.getMinX() < clear.getMinX() || seen.getMaxX() > clear.getMaxX() ||
                seen.getMinY() < clear.getMinY() || seen.getMaxY() > clear.getMaxY())
                return false;
            for (const Rect& cover : covers)
                if (seen.getMinX() < cover.getMaxX() && cover.getMinX() < seen.getMaxX() &&
                    seen.getMinY() < cover.getMaxY() && cover.getMinY() < seen.getMaxY())
                    return false;
        }
        return true;
    };
    std::optional<Vec2> best;
    for (float x : xs) {
        if (x < low.x || x > 0) continue;
        for (float y : ys) {
            if (y < low.y || y > 0) continue;
            const Vec2 position(x, y);
            if ((!best || position.distanceSquared(start) < best->distanceSquared(start)) && clears(position))
                best = position;
        }
    }
    return best;
}

std::vector<Rect> MapLayer::getCovers() const {
    std::vector<Rect> covers = _covers;
    if (_questsMenu && _questsMenu->isVisible())
        covers.emplace_back(_questsMenu->convertToWorldSpace(_questsMenu->getScissorRect().origin),
                            _questsMenu->getScissorRect().size);
    if (auto* promo = getNodeByPath<ScrollMenu>(const_cast<MapLayer*>(this), "promomenu"))
        for (mlMenuItem* icon : promo->getItems()) {
            if (!icon->isVisible()) continue;
            const Rect box = icon->getBoundingBox();
            const Vec2 a = promo->convertToWorldSpace(box.origin);
            const Vec2 b = promo->convertToWorldSpace(box.origin + Vec2(box.size));
            covers.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                std::abs(b.y - a.y));
        }
    return covers;
}

Rect MapLayer::flagPicture(size_t index) const {
    if (!_flagsMenu || !_map || index >= _flagsMenu->getItems().size()) return Rect::ZERO;
    mlMenuItem* flag = _flagsMenu->getItems().at(index).get();
    auto inMap = [this](Node* node, const Rect& box) {
        const Vec2 a = _map->convertToNodeSpace(node->convertToWorldSpace(box.origin));
        const Vec2 b = _map->convertToNodeSpace(node->convertToWorldSpace(box.origin + Vec2(box.size)));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    // The item's own box is where a tap reaches it; its parts, the stars above all, may stand beyond.
    Rect picture = inMap(flag, Rect(Vec2::ZERO, flag->getContentSize()));
    for (Node* part : flag->getChildren()) {
        // Marks without a picture (an event's node) draw nothing to keep clear.
        if (!part->isVisible() || part->getContentSize().width <= 0 || part->getContentSize().height <= 0)
            continue;
        picture = picture.unionWithRect(inMap(flag, part->getBoundingBox()));
    }
    return picture;
}

Rect MapLayer::getClearArea() const {
    const Size visible = Director::getInstance()->getWinSize();
    float clearWidth = visible.width;
    auto keepLeftOf = [&](Node* node) {
        if (!node || !node->isVisible() || !node->getParent()) return;
        const float left = node->getParent()->convertToWorldSpace(node->getBoundingBox().origin).x;
        if (left > visible.width / 2) clearWidth = std::min(clearWidth, left);
    };
    keepLeftOf(getChildByName("column"));
    if (Node* menu = getChildByName("menu"))
        for (Node* button : menu->getChildren())
            keepLeftOf(button);
    return Rect(0, 0, clearWidth, visible.height);
}

void MapLayer::saveView() {
    if (!_scroller) return;
    // The view the scroller is putting in place: the node follows it on the next frame.
    store().set("map_position_x", toStr<float>(_scroller->getTargetPosition().x));
    store().set("map_position_y", toStr<float>(_scroller->getTargetPosition().y));
    store().set("map_position_scale", toStr<float>(_scroller->getTargetScale()));
}

void MapLayer::onEnter() {
    LayerExt::onEnter();
    enableMenu(true);
    if (_flagsMenu) _flagsMenu->setEnabled(true);
    runAction(
        Sequence::create(CallFunc::create([] { TutorialManager::getInstance()->dispatch("map_enter"); }),
                         CallFunc::create([this] { requestOffer(); }), nullptr));
}

void MapLayer::enableMenu(bool enabled) {
    if (auto* menu = dynamic_cast<Menu*>(getChildByName("menu"))) menu->setEnabled(enabled);
}

bool MapLayer::setProperty(int id, const std::string& value) {
    if (id != xmlLoader::kPropertyEnabled) return false;
    static const SchemaReader reader(kav::data::kMapLocationsSchema, std::string(kDirectory) + "/" + kFile);
    if (_flagsMenu) _flagsMenu->setEnabled(reader.value("node", "enabled", value).value_or(1) != 0);
    return true;
}

void MapLayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (_scroller) _scroller->touchesBegan(touches);
}

void MapLayer::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (_scroller) _scroller->touchesMoved(touches);
}

void MapLayer::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!_scroller) return;
    _scroller->touchesEnded(touches);
    saveView();
}

void MapLayer::buildFlags() {
    for (Node* dot : _pathDots)
        dot->removeFromParent();
    _pathDots.clear();
    if (_flagsMenu) _flagsMenu->removeAllItems();

    const int passed = store().get<int>("level_passed", 0);
    const std::string key = "map_level_" + toStr(passed) + "_pathshowed";
    const bool fresh = store().get<int>(key, 0) == 0;
    buildList(_locations, 0, false, passed, fresh);
    buildList(_bonusLocations, kBonusBase, true, passed, fresh);
    store().set(key, "1");
}

void MapLayer::buildList(const std::vector<MapLocation>& list, int base, bool bonus, int passed, bool fresh) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const MapLocation& location = list[i];
        const int level = base + i;
        xmlLoader::set_macro("fuel_for_level", toStr(fuelCost(level)));
        // A flag rises once the road to it has been dotted; with no road to dot, at once.
        const bool roadDotted = !bonus && level > 0 && fresh && level == passed;
        xmlLoader::set_macro("flag_appear_delay", toStr<float>(roadDotted ? kFlagAfterRoad : 0));
        IntrusivePtr<mlMenuItem> flag = createFlag(level, location.dependence, location.position, bonus);
        xmlLoader::erase_macro("flag_appear_delay");
        if (flag && _flagsMenu) _flagsMenu->addItem(flag);
        // Every road is drawn; those beyond the latest open flag dimmed, so the way ahead shows.
        if (!bonus && level > 0) drawPath(level, roadDotted, level <= passed);
        if (!flag) continue;
        if (i == passed) {
            const std::string appearance = "map_level_appearance" + toStr(level);
            if (store().get<int>(appearance, 1) != 0) {
                store().set(appearance, "no");
                flag->runEvent("appearance");
            }
            flag->runEvent("showself");
        } else if (i == passed - 1) {
            const std::string first = "map_level_appearancepassed" + toStr(level);
            if (store().get<int>(first, 1) != 0) {
                flag->runEvent("firstappearance");
                store().set(first, "no");
            }
        }
    }
}

IntrusivePtr<mlMenuItem> MapLayer::createFlag(int level, int dependence, const Vec2& position, bool bonus) {
    mlUserData& data = store();
    const int passed = data.get<int>("level_passed", 0);
    const bool complete = data.isLevelComplete(level);
    const int stars = data.getLevelStars(level, 0) + data.getLevelStars(level, 1);
    const int required = dependence == -1 ? level : dependence;

    std::string file;
    if (complete)
        file = stars > 3 ? "ini/mapscene/flag2.xml" : "ini/mapscene/flag1.xml";
    else if (required > passed)
        file = "ini/mapscene/flag0_nonactive.xml";
    else
        file = level >= kBonusBase ? "ini/mapscene/flag3_bonus.xml" : "ini/mapscene/flag0.xml";

    xmlLoader::set_macro("flag_position", pointToStr(position));
    for (int n = 1; n <= stars; ++n)
        xmlLoader::set_macro("star_visible" + toStr(n), "yes");
    IntrusivePtr<mlMenuItem> flag = xmlLoader::load_node<mlMenuItem>(file);
    xmlLoader::erase_macro("flag_position");
    for (int n = 1; n <= stars; ++n)
        xmlLoader::erase_macro("star_visible" + toStr(n));

    if (!flag) {
        log("MapLayer: no flag for level %d from [%s]", level, file.c_str());
        return flag;
    }
    flag->setCallback([alive = _life.watch(), this, level, bonus](Ref* sender) {
        if (!alive.expired()) onFlagClicked(sender, level, bonus);
    });
    flag->setPosition(position);
    centreStars(flag, stars);
    return flag;
}

void MapLayer::drawPath(int level, bool animated, bool passed) {
    if (level < 1 || level >= static_cast<int>(_locations.size()) || !_map) return;
    const MapLocation& previous = _locations[level - 1];
    const MapLocation& current = _locations[level];
    const std::vector<Vec2> dots =
        pathPoints(previous.position, previous.controlA, previous.controlB, current.position);
    if (dots.empty()) return;
    const float step = 2.0f / static_cast<float>(dots.size());
    for (size_t k = 0; k < dots.size(); ++k) {
        Sprite* dot = nullptr;
        if (SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(kDotFrame))
            dot = Sprite::createWithSpriteFrame(frame);
        else
            dot = Sprite::create(kDotFrame);
        if (!dot) {
            log("Sprite with resource [%s] not created.", kDotFrame);
            continue;
        }
        dot->setPosition(dots[k]);
        dot->setOpacity(passed ? 255 : kLockedRoadOpacity);
        _map->addChild(dot, 0);
        _pathDots.push_back(dot);
        if (!animated) continue;
        xmlLoader::set_macro("predelay", toStr<float>(static_cast<float>(k) * step + 2));
        IntrusivePtr<Action> action = xmlLoader::load_action_from_file(kDotAction);
        xmlLoader::erase_macro("predelay");
        if (action) dot->runAction(action);
    }
}

void MapLayer::onFlagClicked(Ref* sender, int level, bool bonus) {
    if (level == -1) {
        if (_locations.empty()) return;
        level = std::min(store().get<int>("level_passed", 0), static_cast<int>(_locations.size()) - 1);
    } else if (!bonus && level >= _available) {
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kLockedDialog, "noname", false);
        if (dialog) pushWindow(dialog);
        return;
    }
    if (_flagsMenu) _flagsMenu->setEnabled(false);
    if (ScoreCounter::getInstance()->get(ScoreCounter::kFuel) < fuelCost(level)) {
        openShop(sender);
        return;
    }
    pushWindow(::create<LaunchGameLayer>(static_cast<unsigned>(level)));
}

int MapLayer::fuelCost(int level) const {
    return LevelParams::getInstance()->getFuelCost(level, false);
}

void MapLayer::buildQuestsMenu() {
    if (!_questsMenu) return;
    _questsMenu->removeAllItems();
    for (const IntrusivePtr<mlMenuItem>& icon : mapNeighbours::activeQuestIcons())
        _questsMenu->addItem(icon);
    _questsMenu->align(_questsMenu->getCols());
    const bool overflow = _questsMenu->getContentSize().height > _questsMenu->getScissorRect().size.height;
    for (const char* arrow : {"menu/up", "menu/dw"})
        if (Node* node = getNodeByPath(_questsMenu, arrow)) node->setVisible(overflow);
}

void MapLayer::addPromoIcons() {
    auto* promoMenu = getNodeByPath<ScrollMenu>(this, "promomenu");
    if (!promoMenu) return;
    if (IntrusivePtr<mlMenuItem> standing = mapNeighbours::standingPromoIcon()) promoMenu->addItem(standing);
    const std::string text = store().get("appgratiscurrentoffer");
    if (!text.empty()) {
        appgratis::Offer offer;
        IntrusivePtr<mlMenuItem> icon;
        if (offerFromText(offer, text)) icon = mapNeighbours::promoIcon(offer);
        if (icon)
            promoMenu->addItem(icon);
        else
            store().set("appgratiscurrentoffer", "");
    }
    promoMenu->align(promoMenu->getCols());
}

bool MapLayer::pushWindow(const IntrusivePtr<Layer>& window, bool exclusive) {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!scene || !window) return false;
    scene->pushLayer(window, exclusive);
    return true;
}

NS_CC_END
