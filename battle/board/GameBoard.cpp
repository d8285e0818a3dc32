/*
 * Builds a level from its map XML and keeps the routes, units and result that the battle runs on.
 * loadLevel reads the parameters, routes, places and pre-placed units, hands the waves to
 * WaveGenerator and the places to the game layer, then drops its loading tables. Pre-placed units
 * wait in _timedUnits until processTimedUnits passes them to addUnit, which puts them on the board
 * and in the scene. Money and lives are kept in ScoreCounter, not here. GameLayer::current may be
 * null, and the steps that need a layer are then skipped.
 */
#include "battle/board/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "app/data/Collection.h"
#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "app/data/LevelSchema.h"
#include "battle/screen/BattleScreenSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

// A level's lives are its "healths" and these: none (lost at once) to a thousand.
constexpr int kLivesBeyondHealths = 10;

SchemaReader levelReader(int levelIndex) {
    return SchemaReader(kav::data::kLevelSchema, "ini/maps/map" + std::to_string(levelIndex));
}

bool isYes(const std::string& text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

// Sets a counter without saving, as the counters only add.
void setCounter(int counter, int value) {
    ScoreCounter* counters = ScoreCounter::getInstance();
    // The difference is added: with 30 in the counter and a wanted value of 12, this adds -18.
    counters->add(counter, value - counters->get(counter));
}

}  // namespace

GameBoard::GameBoard() = default;

GameBoard::~GameBoard() = default;

void GameBoard::loadLevel(int levelIndex, int mode) {
    _levelIndex = levelIndex;
    _gameMode = mode;
    _replayCounted = false;

    const std::string base = "ini/maps/map" + std::to_string(levelIndex);
    // The "_d" file wins when both exist: level 3 reads map3_d.xml, and map3.xml only without it.
    const std::string path = isFileExist(base + "_d.xml") ? base + "_d.xml" : base + ".xml";
    XmlDocumentPtr document = loadXmlDocument(path);
    // A failed load leaves an empty node. Its children are empty too, so loading goes on without
    // routes, places or units instead of stopping.
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    if (!root) log("cannot parce file [%s]", path.c_str());
    SchemaReader(kav::data::kLevelSchema, path).reportUnknown(root);

    const bool hard = mode == 1;
    const pugi::xml_node routes = root.child("routes");
    const pugi::xml_node places = root.child("towerplaces");
    // The fallbacks differ: hard waves have none, a missing mode element falls back to the root,
    // and "units_hard" counts only in a map without "units".
    const pugi::xml_node waves = root.child(hard ? "waves_hard" : "waves");
    pugi::xml_node params = root.child(hard ? "hard" : "normal");
    if (!params) params = root;
    pugi::xml_node units = root.child("units");
    if (!units && hard) units = root.child("units_hard");
    if (!routes) log("routesXml Node not found");
    if (!places) log("placesXml Node not found");
    if (!waves) log("wavesXml Node not found");

    // The order matters: loadParams needs the level index and mode set above, and loadUnits looks
    // its routes up in _routesByIndex, which loadRoutes fills.
    loadParams(params);
    loadRoutes(routes);
    loadTowerPlaces(places);
    loadUnits(units);
    WaveGenerator::getInstance()->load(waves);
    if (GameLayer* layer = GameLayer::current) layer->loadLevel(levelIndex, root);

    std::vector<Route> ordered;
    ordered.reserve(_routesByIndex.size());
    // The map iterates by ascending key, so routes named 7, 2 and 5 in the file end up at
    // positions 2, 0 and 1 of the list.
    for (const auto& entry : _routesByIndex)
        ordered.push_back(entry.second);
    setRoutes(ordered);
    _routesByIndex.clear();
    if (GameLayer* layer = GameLayer::current)
        for (const TowerPlaceInfo& place : _towerPlaces)
            layer->addTowerPlace(place);
    _towerPlaces.clear();
    // Comes after the routes and the layer are set up: with a dt of 0, units whose delay is 0 or
    // less join at once and the others keep waiting.
    processTimedUnits(0);
}

void GameBoard::loadParams(const pugi::xml_node& element) {
    // Read as wide integers (a longer number saturates) and cut to what a battle can hold: the lives and the
    // money are counted in int, and 1.2 times the start score must stay in it.
    const std::string file = "ini/maps/map" + std::to_string(_levelIndex);
    const SchemaReader reader(kav::data::kLevelSchema, file);
    // The root stands for the mode's element in a file without them.
    const char* mode = std::string_view(element.name()) == "hard" ? "hard" : "normal";
    const int startScore = reader.whole(element, mode, "startscore");
    const int healths = reader.whole(element, mode, "healths");
    _star1 = reader.whole(element, mode, "star1");
    _star2 = reader.whole(element, mode, "star2");
    _star3 = reader.whole(element, mode, "star3");

    std::list<std::string> excluded;
    split(excluded, element.attribute("exclude").as_string(), ',');
    if (GameLayer* layer = GameLayer::current)
        for (const std::string& name : excluded)
            layer->excludeTower(name);

    // A rate of 0 would spawn creeps that die unhit and pay; NaN, creeps that nothing kills.
    float rate = reader.number(element, mode, "rate");
    // Only the normal mode takes the collection's multiplier, while the 0.8 applies to both. A
    // rate of 1 with a multiplier of 0.9 gives a health factor of 0.72.
    if (_gameMode == 0) rate *= Collection::getInstance()->getRateMultiplier(_levelIndex);
    WaveGenerator::getInstance()->setHealthFactor(rate * 0.8f);

    // The fraction is cut off, not rounded: a start score of 101 gives 121.2 and so 121 in money.
    setCounter(ScoreCounter::kBattleMoney,
               static_cast<int>(std::trunc(static_cast<float>(startScore) * 1.2f)));
    // Healths of 10 start the level with 20 lives. The same sum goes into the result, because the
    // counter changes as lives are lost or given back.
    setCounter(ScoreCounter::kLives, healths + kLivesBeyondHealths);
    _result.livesAtStart = healths + kLivesBeyondHealths;
}

void GameBoard::loadRoutes(const pugi::xml_node& element) {
    _routesByIndex.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Text between elements is a child node too; it is passed over here and in the other
        // loading loops.
        if (child.type() != pugi::node_element) continue;
        const int index = levelReader(_levelIndex).whole(child, "route", "name");
        // The first route with an index wins. A later one is skipped whole, so lanes of two routes
        // never mix.
        if (_routesByIndex.count(index)) {
            log("duplicate routes by index. index[%d]", index);
            continue;
        }
        Route& route = _routesByIndex[index];
        route.bodyType = strToUnitLayer(child.attribute("type").as_string());
        // A missing lane element gives an empty node, over which the loop in loadRouteLane does
        // not run, so that lane stays empty.
        route.main = loadRouteLane(child.child("main"));
        route.left = loadRouteLane(child.child("left"));
        route.right = loadRouteLane(child.child("right"));
    }
}

namespace {

// A map point's x and y; false, with a log line, where either is out of a float's range (a damaged file's
// 1e60 reads as infinity, and a Murk walking towards it would stand nowhere).
bool readPoint(const SchemaReader& reader, const char* tag, const pugi::xml_node& node, Vec2& point) {
    // An absent axis counts as 0. Only a value that is present and refused by the reader makes the
    // point fail, and then the caller's point stays unwritten.
    auto coordinate = [&](const char* axis) {
        return node.attribute(axis) ? reader.value(node, tag, axis) : std::optional<double>(0.0);
    };
    const std::optional<double> x = coordinate("x");
    const std::optional<double> y = coordinate("y");
    if (!x || !y) {
        log("a map point is out of range, left out: x [%s] y [%s]", node.attribute("x").as_string(),
            node.attribute("y").as_string());
        return false;
    }
    point = Vec2(static_cast<float>(*x), static_cast<float>(*y));
    return true;
}

}  // namespace

std::vector<RoutePoint> GameBoard::loadRouteLane(const pugi::xml_node& element) {
    const SchemaReader reader = levelReader(_levelIndex);
    std::vector<RoutePoint> lane;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Vec2 position;
        // Checked before the entry is added, so a refused point leaves no half-filled waypoint;
        // its neighbours in the file simply follow each other in the lane.
        if (!readPoint(reader, "point", child, position)) continue;
        RoutePoint& point = lane.emplace_back();
        point.position = position;
        point.trigger = reader.whole(child, "point", "trigger");
        point.radius = reader.number(child, "point", "radius");
        point.message = child.attribute("message").as_string();
        point.dynamic = reader.flag(child, "point", "dynamic");
    }
    return lane;
}

void GameBoard::loadTowerPlaces(const pugi::xml_node& element) {
    const SchemaReader reader = levelReader(_levelIndex);
    _towerPlaces.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Vec2 position;
        if (!readPoint(reader, "place", child, position)) continue;
        TowerPlaceInfo& place = _towerPlaces.emplace_back();
        place.position = position;
        place.active = reader.flag(child, "place", "active");
        place.radius = reader.number(child, "place", "radius");
        place.name = child.attribute("name").as_string();
    }
}

void GameBoard::loadUnits(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // -1 stands for no route: the unit then gets neither a lane nor the move event below.
        const int routeIndex = child.attribute("routeindex")
                                   ? levelReader(_levelIndex).whole(child, "wave/unit", "routeindex")
                                   : -1;
        // Copied into a string, because as_string points into the attribute that is removed below.
        const std::string name = child.attribute("name").as_string();
        const float delay = levelReader(_levelIndex).number(child, "wave/unit", "delay");
        // Read here, not by the unit.
        child.remove_attribute("routeindex");
        child.remove_attribute("name");
        child.remove_attribute("delay");
        IntrusivePtr<Unit> unit = ::create<Unit>(std::string("ini/units/"), name + ".xml", nullptr);
        if (!unit) {
            log("cannot create unit [%s]", name.c_str());
            continue;
        }
        unit->load(child);
        if (routeIndex != -1) {
            // Searched by the index from the file, since _routes is filled only after the units
            // are loaded. Pre-placed units take the main lane.
            auto route = _routesByIndex.find(routeIndex);
            if (route != _routesByIndex.end()) {
                unit->getMover().setRoute(route->second.main);
                sendEvent(unit, MachineUnit::EVENT_MOVE);
            } else {
                log("unit [%s] names no route: routeindex[%d]", name.c_str(), routeIndex);
            }
        }
        // The unit already has its route and move event, but it is not in _units until its delay
        // runs out and addUnit takes it.
        _timedUnits.emplace_back(delay, unit);
    }
}

void GameBoard::startGame() {
    WaveGenerator::getInstance()->start();
    if (GameLayer* layer = GameLayer::current) {
        layer->setInputAllowed(true);
        layer->scheduleUpdate();
    }
    const int fuel = LevelParams::getInstance()->getFuelCost(_levelIndex, _gameMode == 1);
    // Charged here and not in loadLevel, so loading a level without starting it takes no fuel.
    if (fuel != 0) ScoreCounter::getInstance()->add(ScoreCounter::kFuel, -fuel, true);
}

void GameBoard::clear() {
    _routes.clear();
    WaveGenerator::getInstance()->reset();
    // The stars outlive the reset; the rest of the result returns to its defaults, and loadParams
    // sets livesAtStart again for the next level.
    const int stars = _result.stars;
    _result = LevelResult();
    _result.stars = stars;
    _levelIndex = -1;
    _allWavesSpawned = false;
    _waveSpawned = false;
    _finished = false;
    _star1 = _star2 = _star3 = 1;
    // Unit::clear may let a unit's death end, which reaches for the board: work on a copy.
    const std::vector<IntrusivePtr<Unit>> units = std::move(_units);
    _units.clear();
    // _units is empty by now, so a removeUnit call made from inside finds nothing and returns
    // false, while the copy keeps the units alive through the loop.
    for (const IntrusivePtr<Unit>& unit : units)
        unit->clear();
}

int GameBoard::getLevelIndex() const {
    return _levelIndex;
}

int GameBoard::getGameMode() const {
    return _gameMode;
}

std::vector<Route>& GameBoard::getRoutes() {
    return _routes;
}

void GameBoard::setRoutes(const std::vector<Route>& routes) {
    _routes = routes;
}

bool GameBoard::isFinished() const {
    return _finished;
}

float GameBoard::getScore() const {
    return _score;
}

void GameBoard::addUnit(IntrusivePtr<Unit> unit) {
    if (!unit) return;
    if (unit->getUnitType() == UNIT_TYPE_BASE) {
        // The base is held apart from _units, so getUnits, findUnitByName and removeUnit do not
        // see it.
        _baseUnit = unit;
        const SchemaReader reader(kav::data::kBattleScreenSchema, "ini/units/" + unit->getName() + ".xml");
        // A negative loss is a gain: a levelhealth of 5 passes -5 and gives five lives back. A
        // refused value counts as 0.
        levelDamage(-static_cast<int>(
            reader.value("paramcollection", "levelhealth", unit->getParamCollection().get("levelhealth"))
                .value_or(0)));
    } else {
        _units.push_back(unit);
    }
    // A later route unit takes over from an earlier one that may still be on the board.
    if (isYes(unit->getParamCollection().get("routeunit"))) {
        _routeUnit = unit;
        // The Murk that catch it cost lanterns: the player meets it, its page and its card, as a Murk.
        if (GameLayer* layer = GameLayer::current) layer->onUnitCreated(unit);
    }
    // Units lower on the map are drawn in front: with no additional order, a y of 300 gives -300
    // and a y of 100 gives -100. Set before addToObjects, which passes this order on to addChild.
    unit->setLocalZOrder(static_cast<int>(std::trunc(unit->getAdditionalZOrder() - unit->getPositionY())));
    addToObjects(unit);
    // Runs last, so that the event finds the unit already listed and, where there is a layer, in
    // the scene.
    unit->runEvent("oncreate");
}

void GameBoard::addToObjects(Unit* unit) {
    GameLayer* layer = GameLayer::current;
    Node* objects = layer ? layer->getObjects() : nullptr;
    // addChild requires a node without a parent, so a unit that already has one stays where it is.
    if (!objects || unit->getParent()) return;
    const int z = unit->getLocalZOrder();
    objects->addChild(unit, z != 0 ? z : static_cast<int>(std::trunc(-unit->getPositionY())));
}

void GameBoard::sendEvent(Unit* unit, int event) {
    unit->queueEvent(event);
    unit->process();
    unit->process();
}

bool GameBoard::removeUnit(IntrusivePtr<Unit> unit) {
    auto found = std::find(_units.begin(), _units.end(), unit);
    // A unit that is not listed, such as one removed before, ends here, and the layer is not told
    // a second time.
    if (found == _units.end()) return false;
    _units.erase(found);
    // Done after the erase, or the search could pick the leaving unit again. The parameter's own
    // reference keeps the unit alive for the layer call that follows.
    if (unit == _routeUnit) findRouteUnit();
    if (GameLayer* layer = GameLayer::current) layer->onUnitLeft(unit);
    return true;
}

void GameBoard::findRouteUnit() {
    // Emptied first, so that no route unit remains when the search finds none; otherwise the first
    // match in list order takes the role.
    _routeUnit.reset();
    for (const IntrusivePtr<Unit>& unit : _units)
        if (isYes(unit->getParamCollection().get("routeunit"))) {
            _routeUnit = unit;
            return;
        }
}

IntrusivePtr<Unit> GameBoard::findUnitByName(const std::string& name) const {
    for (const IntrusivePtr<Unit>& unit : _units)
        if (unit->getName() == name) return unit;
    return {};
}

// The unit is only made here and joins the board when passed to addUnit. A failure returns an
// empty pointer, which addUnit ignores.
IntrusivePtr<Unit> GameBoard::createUnit(const std::string& name) {
    IntrusivePtr<Unit> unit = ::create<Unit>(name + ".xml");
    if (!unit) log("cannot create unit [%s]", name.c_str());
    return unit;
}

const std::vector<IntrusivePtr<Unit>>& GameBoard::getUnits() const {
    return _units;
}

IntrusivePtr<Unit> GameBoard::getRouteUnit() const {
    return _routeUnit;
}

Vec2& GameBoard::getRouteUnitPosition() {
    return _routeUnitPosition;
}

void GameBoard::processTimedUnits(float dt) {
    // addUnit may run "oncreate" events that add timed units: walk by index over a moved-out list.
    std::vector<std::pair<float, IntrusivePtr<Unit>>> pending = std::move(_timedUnits);
    _timedUnits.clear();
    std::vector<std::pair<float, IntrusivePtr<Unit>>> waiting;
    for (auto& entry : pending) {
        // With 1.0 s left and steps of 0.4, a unit waits at 0.6 and 0.2 and joins on the third
        // call. The overshoot of 0.2 is dropped.
        entry.first -= dt;
        if (entry.first <= 0)
            addUnit(entry.second);
        else
            waiting.push_back(std::move(entry));
    }
    // _timedUnits now holds just what was added during the loop. Those entries go behind the
    // waiting ones with their full delay, as this dt was not taken from them.
    waiting.insert(waiting.end(), std::make_move_iterator(_timedUnits.begin()),
                   std::make_move_iterator(_timedUnits.end()));
    _timedUnits = std::move(waiting);
}

NS_CC_END
