#include "ScriptedPlayer.h"

#include "PlayerTouches.h"
#include "SatchelItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "battle/items/BoxMenu.h"
#include "battle/board/GameBoard.h"
#include "battle/items/ItemShop.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/XmlDocument.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Factory.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "framework/foundations/TextConvert.h"
#include "framework/foundations/UnitTypes.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;

namespace playertest {

namespace {

// How often the player looks at the board, in ticks: about four times a battle second.
constexpr int kTicksPerLook = 8;
// A menu's appearance is over after half a second.
constexpr int kMenuTicks = 18;
// A tick is two battle steps.
constexpr unsigned long long kStepsPerTick = 2;
static_assert(ScriptedPlayer::kTick == kStepsPerTick * GameLayer::kBattleStep);
// Routes no wave has come by yet count this share.
constexpr float kUnseenRouteShare = 0.35f;
// A flight path, a fog bank or a waterway not seen yet counts more: only some towers reach its Murk.
constexpr float kUnseenFlightShare = 0.7f;
// The best move is saved for when it is worth this many times the best one the money covers.
constexpr float kSaveFor = 1.2f;
// A road counts this much more for every lantern its Murk took: the player builds where they get through.
constexpr float kLeakShare = 0.25f;
// The last stretch of a route, in points: a Murk this near its end takes a lantern unless stopped now.
constexpr float kLastStretch = 260;
// On a map with a waterway the veteran plays for the eel whips, which reach the hearth nearly unhurt:
// a waterway not seen yet counts as a road seen, its last stretch of this many points counts this much
// more, a road counts this much more for every lantern its Murk took, and money is saved only from this
// wave on and not while the Murk took a lantern since the last wave began.
constexpr float kWaterwayEnd = 400;
constexpr float kWaterwayEndShare = 0.5f;
constexpr float kWaterwayLeakShare = 1.0f;
constexpr int kWaterwaySavesFromWave = 2;
const char* const kStealMessage = "event:steal";
// A tap this near a tower opens its menu (its "menutowerradiusactivete" is 50).
constexpr float kTowerTapReach = 40;

int money() {
    return ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
}

// What is left of a Murk's way: to its next waypoint, then along the rest.
float wayLeft(Unit& unit) {
    const std::vector<RoutePoint>& route = unit.getMover().getRoute();
    if (route.empty()) return 0;
    float left = unit.getPosition().distance(route.front().position);
    for (size_t i = 1; i < route.size(); ++i)
        left += route[i - 1].position.distance(route[i].position);
    return left;
}

}  // namespace

void ScriptedPlayer::wait(int ticks) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // More frames than a tick could take at the shortest frame length tested: a tick that never ends
    // (the battle's steps stopped) still does.
    constexpr int kFramesPerTickAtMost = 64;
    for (int i = 0; i < ticks; ++i) {
        const unsigned long long stepsAtStart = scheduler->getStepsRun();
        float scaled = 0;
        for (int frame = 0; frame < kFramesPerTickAtMost; ++frame) {
            float length = _frame;
            // A frame that would run past the tick's last step ends early, as a frame of a busy machine
            // may: at double speed a frame holds two steps, and a window over the battle, which steps it
            // at normal speed, can leave the tick's one step to go.
            const unsigned long long done = scheduler->getStepsRun() - stepsAtStart;
            if (scheduler->getFixedStep() > 0 && scheduler->getTimeScale() > 0 && done < kStepsPerTick)
                length = std::min(length, static_cast<float>(kStepsPerTick - done) *
                                              scheduler->getFixedStep() / scheduler->getTimeScale());
            scaled += length * scheduler->getTimeScale();
            if (frameStep)
                frameStep(length);
            else
                scheduler->update(length);
            ++_framesPlayed;
            if (_frameObserver) _frameObserver(_framesPlayed);
            const bool stepped = scheduler->getFixedStep() > 0;
            if (stepped ? scheduler->getStepsRun() - stepsAtStart >= kStepsPerTick : scaled + 1e-6f >= kTick)
                break;
        }
        _clock += kTick;
    }
}

void ScriptedPlayer::tapMap(GameLayer* layer, const Vec2& mapPoint) {
    battletest::dispatchTap(layer->getScroller()->convertToWorldSpace(mapPoint));
}

bool ScriptedPlayer::reach(GameLayer* layer, const Vec2& target,
                           const std::function<bool(const Vec2&)>& selects, Vec2& tap) {
    // A point off the window first comes into view: the map is dragged to bring it to the middle.
    const Size screen = Director::getInstance()->getVisibleSize();
    constexpr float kEdge = 60;
    Vec2 at = layer->getScroller()->convertToWorldSpace(target);
    if (at.x < kEdge || at.y < kEdge || at.x > screen.width - kEdge || at.y > screen.height - kEdge) {
        const Vec2 middle(screen.width / 2, screen.height / 2);
        dragScreen(middle, middle + (middle - at));
        wait(2);
    }
    // Then the nearest spot beside it that selects it and presses no button.
    std::vector<Rect> buttons;
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectButtons(scene, layer, buttons);
    static const Vec2 kBeside[] = {{0, 0},   {0, -30},  {30, 0},    {-30, 0}, {0, -50}, {50, 0},
                                   {-50, 0}, {30, -30}, {-30, -30}, {70, 0},  {-70, 0}, {0, 30}};
    for (const Vec2& offset : kBeside) {
        const Vec2 point = target + offset;
        if (!selects(point)) continue;
        const Vec2 world = layer->getScroller()->convertToWorldSpace(point);
        if (world.x < 0 || world.y < 0 || world.x > screen.width || world.y > screen.height) continue;
        if (std::any_of(buttons.begin(), buttons.end(),
                        [&](const Rect& r) { return r.containsPoint(world); }))
            continue;
        tap = point;
        return true;
    }
    return false;
}

PlayReport ScriptedPlayer::play(int level, int mode, Strategy strategy, unsigned seed, float limit) {
    PlayReport report;
    report.level = level;
    report.mode = mode;
    report.strategy = strategy;
    report.seed = seed;
    std::srand(seed);
    RandomHelper::getEngine().seed(seed);

    Director* director = Director::getInstance();
    IntrusivePtr<GameScene> scene = ::create<GameScene>(level, mode);
    if (!scene) return report;
    director->runWithScene(scene.get());
    director->drawScene(0);  // enters the scene; from here on only the scheduler runs
    report = playRunning(scene.get(), level, mode, strategy, limit);
    report.seed = seed;
    director->purgeDirector();
    return report;
}

PlayReport ScriptedPlayer::playRunning(GameScene* scene, int level, int mode, Strategy strategy,
                                       float limit) {
    PlayReport report;
    report.level = level;
    report.mode = mode;
    report.strategy = strategy;
    // Each play starts afresh: a session plays one battle after another with the same player.
    _firstWaveTapped = false;
    _unreachable.clear();
    _misses.clear();
    _clock = 0;
    _walked.clear();
    _met.clear();
    _leaks.clear();
    _lives = -1;
    _livesAtWave.clear();
    _framesPlayed = 0;
    _itemsTriedAt = -100;
    GameLayer* layer = scene->getGameLayer();
    _strategy = strategy;
    _waterwayVeteran = false;
    if (strategy == Strategy::Veteran && layer)
        for (const Route& route : layer->getBoard().getRoutes())
            _waterwayVeteran = _waterwayVeteran || route.bodyType == UNIT_LAYER_SEA;
    WaveGenerator* generator = WaveGenerator::getInstance();
    report.waves = generator->getWavesCount();
    report.fast = _fast;
    if (_fast && layer) layer->setFastSpeed(true);
    const int maxTicks = static_cast<int>(limit / kTick);
    int played = 0;
    while (layer && !layer->isLevelFinished() && !layer->getBoard().isFinished() && played < maxTicks) {
        act(layer, report, strategy);
        if (_firstWaveTapped && !layer->isInputAllowed())
            report.deafSeconds += static_cast<float>(kTicksPerLook) * kTick;
        wait(kTicksPerLook);
        played += kTicksPerLook;
        layer = scene->getGameLayer();
    }
    report.seconds = static_cast<float>(played) * kTick;
    report.wavesReached = generator->getWaveIndex();
    report.finished = layer && layer->getBoard().isFinished();
    report.lives = std::max(0, ScoreCounter::getInstance()->get(ScoreCounter::kLives));
    report.won = report.finished && report.lives > 0;
    report.stars = report.won ? UserData::getInstance()->getLevelStars(level, mode) : 0;
    return report;
}

void ScriptedPlayer::act(GameLayer* layer, PlayReport& report, Strategy strategy) {
    if (closeWindow()) return;
    readNewUnitIcons(layer);
    if (tapWaveIcon(layer)) return;
    if (strategy == Strategy::Idle) return;
    if (!layer->isInputAllowed()) return;
    watchRoutes(layer);
    if (strategy == Strategy::Novice && callWave(layer)) return;
    if ((strategy == Strategy::Veteran || strategy == Strategy::Novice) && useItem(layer, report)) return;
    const Choice choice = strategy == Strategy::Novice ? chooseNovice(layer) : choose(layer);
    if (choice.place)
        build(layer, choice, report);
    else if (choice.unit)
        upgrade(layer, choice, report);
}

bool ScriptedPlayer::closeWindow() {
    // Whatever stands over the battle (a tutorial, a unit's page opened by a tap on its icon) is closed as
    // a player would close it; the battle's own group is the first.
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!scene || scene->getGroups().size() < 2) return false;
    // A tutorial that asks a question (the last level's story) goes by its first answer; any other
    // waits for a tap anywhere; a window goes with the back key.
    if (auto* tutorial = dynamic_cast<Tutorial*>(scene->getGroups().back().back().get()))
        if (MenuItem* answer = firstShownItem(tutorial)) {
            battletest::dispatchTap(answer->getParent()->convertToWorldSpace(answer->getPosition()));
            wait(2);
            return true;
        }
    const Size screen = Director::getInstance()->getVisibleSize();
    battletest::dispatchTap(Vec2(screen.width / 2, screen.height / 2));
    wait(2);
    if (scene->getGroups().size() < 2) return true;
    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    wait(kMenuTicks);
    return true;
}

void ScriptedPlayer::readNewUnitIcons(GameLayer* layer) {
    // A new unit's icon is read as soon as it has popped up where the unit came in, and its page closed
    // at once, as a player taps what appears and reads while the battle waits; left to glide over the map,
    // the icon would take the taps meant for the places beneath it.
    Node* interface = layer->getInterface();
    if (!interface || !layer->isInputAllowed()) return;
    std::vector<IntrusivePtr<UnitInfo>> icons;
    for (Node* child : interface->getChildren())
        if (auto* icon = dynamic_cast<UnitInfo*>(child);
            icon && icon->isVisible() && icon->isEnabled() && icon->getScale() >= 1)
            icons.emplace_back(icon);
    // Not while it stands under a HUD button (it pops up where the Murk come in, the speed toggle's corner
    // too): the game draws it over them, but undrawn frames leave the touches in their first order, so the
    // button would take the tap. It is read from its column.
    std::vector<Rect> hud;
    if (layer->getMenu()) collectButtons(layer->getMenu(), layer, hud);
    for (const IntrusivePtr<UnitInfo>& icon : icons) {
        if (!icon->getParent()) continue;
        const Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
        if (std::any_of(hud.begin(), hud.end(), [&](const Rect& r) { return r.containsPoint(at); })) continue;
        battletest::dispatchTap(at);
        wait(1);
        // The page goes by its own close button, which leaves at once; the battle waits meanwhile.
        auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
        if (!scene || scene->getGroups().size() < 2) continue;
        if (MenuItem* close = firstShownItem(scene->getGroups().back().back().get())) {
            battletest::dispatchTap(close->getParent()->convertToWorldSpace(close->getPosition()));
            wait(1);
        }
        if (scene->getGroups().size() >= 2) closeWindow();
    }
}

bool ScriptedPlayer::tapWaveIcon(GameLayer* layer) {
    if (_firstWaveTapped || layer->getWaveIcons().empty()) return false;
    WaveIcon* icon = layer->getWaveIcons().front().get();
    if (!icon->isVisible()) return false;
    battletest::dispatchTap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    wait(2);
    _firstWaveTapped = WaveGenerator::getInstance()->isRunning();
    return true;
}

void ScriptedPlayer::watchRoutes(GameLayer* layer) {
    // A route is known to carry the Murk once a wave icon stands at its entrance or one walks it.
    const std::vector<Route>& routes = layer->getBoard().getRoutes();
    if (_walked.empty()) {
        // A thieves' shrine on a road says who will come by it.
        for (const Route& route : routes)
            _walked.push_back(std::any_of(route.main.begin(), route.main.end(), [](const RoutePoint& point) {
                return point.message == kStealMessage;
            }));
    }
    _walked.resize(routes.size(), false);
    for (const IntrusivePtr<WaveIcon>& icon : layer->getWaveIcons()) {
        if (!icon->isVisible() || !icon->getParent()) continue;
        const Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
        int nearest = -1;
        float nearestDistance = 0;
        for (size_t r = 0; r < routes.size(); ++r) {
            if (routes[r].main.empty()) continue;
            const float d =
                at.distance(layer->getScroller()->convertToWorldSpace(routes[r].main.front().position));
            if (nearest < 0 || d < nearestDistance) {
                nearest = static_cast<int>(r);
                nearestDistance = d;
            }
        }
        if (nearest >= 0) _walked[static_cast<size_t>(nearest)] = true;
    }
    std::map<std::string, int> onMap;
    std::vector<size_t> arriving;  // by their routes
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits()) {
        if (unit->getUnitType() != UNIT_TYPE_CREEP) continue;
        if (unit->getHealth() > 0) {
            MetMurk& met = _met[unit->getName()];
            const UnitEffects& effects = unit->getEffects();
            met.layer = unit->getUnitLayer();
            met.armor = effects.armor;
            met.fireResist = effects.fireResist;
            met.iceResist = effects.iceResist;
            met.electroResist = effects.electroResist;
            met.health = std::max(met.health, unit->getMaxHealth());
            met.most = std::max(met.most, ++onMap[unit->getName()]);
        }
        int nearest = -1;
        float nearestDistance = 0;
        for (size_t r = 0; r < routes.size(); ++r) {
            if (routes[r].bodyType != unit->getUnitLayer()) continue;
            for (size_t i = 0; i < routes[r].main.size(); i += 2) {
                const float d = unit->getPosition().distance(routes[r].main[i].position);
                if (nearest < 0 || d < nearestDistance) {
                    nearest = static_cast<int>(r);
                    nearestDistance = d;
                }
            }
        }
        if (nearest >= 0 && nearestDistance < 80) _walked[static_cast<size_t>(nearest)] = true;
        if (nearest >= 0 && unit->getHealth() > 0 && wayLeft(*unit) <= kLastStretch)
            arriving.push_back(static_cast<size_t>(nearest));
    }
    // Lanterns lost: the roads of the Murk about to arrive took them, and count more from now on.
    const int lives = ScoreCounter::getInstance()->get(ScoreCounter::kLives);
    _leaks.resize(routes.size(), 0.0f);
    if (_lives >= 0 && lives < _lives && !arriving.empty()) {
        for (size_t r : arriving)
            _leaks[r] += static_cast<float>(_lives - lives) / static_cast<float>(arriving.size());
        trace("lanterns lost", Vec2::ZERO, static_cast<float>(_lives - lives));
    }
    _lives = lives;
    const int wave = WaveGenerator::getInstance()->getWaveIndex();
    while (static_cast<int>(_livesAtWave.size()) <= wave)
        _livesAtWave.push_back(lives);
}

bool ScriptedPlayer::defenceThin() const {
    const int wave = WaveGenerator::getInstance()->getWaveIndex();
    if (wave < kWaterwaySavesFromWave) return true;
    const size_t since = static_cast<size_t>(std::max(0, wave - 1));
    return since < _livesAtWave.size() && _lives < _livesAtWave[since];
}

std::vector<float> ScriptedPlayer::routeWeights(const std::vector<Route>& routes) const {
    // A road not seen yet may be a spare one; a flight path, a fog bank or a waterway is the road of its
    // own Murk, which only some towers reach, so those towers must stand before the Murk show.
    const bool anyWalked = std::find(_walked.begin(), _walked.end(), true) != _walked.end();
    std::vector<float> weights;
    for (size_t r = 0; r < _walked.size(); ++r) {
        const bool fewReach = r < routes.size() &&
                              (routes[r].bodyType == UNIT_LAYER_SKY || routes[r].bodyType == UNIT_LAYER_ANY ||
                               routes[r].bodyType == UNIT_LAYER_SEA);
        const float leaked = r < _leaks.size() ? _leaks[r] : 0.0f;
        const bool waterway = _waterwayVeteran && r < routes.size() && routes[r].bodyType == UNIT_LAYER_SEA;
        weights.push_back((_walked[r] || !anyWalked || waterway ? 1.0f
                           : fewReach                           ? kUnseenFlightShare
                                                                : kUnseenRouteShare) *
                          (1 + (_waterwayVeteran ? kWaterwayLeakShare : kLeakShare) * leaked));
    }
    return weights;
}

std::vector<float> ScriptedPlayer::endWeights(const std::vector<Route>& routes) const {
    std::vector<float> weights(routes.size(), 1.0f);
    for (size_t r = 0; r < routes.size(); ++r)
        if (_waterwayVeteran && routes[r].bodyType == UNIT_LAYER_SEA) weights[r] += kWaterwayEndShare;
    return weights;
}

float ScriptedPlayer::shareLeft(const std::string& tower, int level, int roadLayer) const {
    const TowerStats& stats = towerStats(tower, level);
    if (stats.strength <= 0) return 0;
    // Each kind met on such a road counts by the health that came of it.
    float weight = 0, dealt = 0;
    for (const auto& [name, met] : _met) {
        if (met.layer != roadLayer) continue;
        const float health = met.health * static_cast<float>(met.most);
        weight += health;
        if (!Coverage::hits(stats.layers, met.layer)) continue;
        auto over = [](float damage, float resist) { return resist > 0 ? damage / resist : damage; };
        const float armour = std::clamp(met.armor, 0.0f, 100.0f) / 100;
        dealt += health * (stats.direct * (1 - armour) + over(stats.fire, met.fireResist) +
                           over(stats.ice, met.iceResist) + over(stats.electro, met.electroResist));
    }
    return weight > 0 ? dealt / (weight * stats.strength) : 1.0f;
}

ScriptedPlayer::Choice ScriptedPlayer::choose(GameLayer* layer) const {
    // Every build on a free place and every raise of a tower is worth the damage per second it adds
    // along the route it reaches, a step that n towers shoot already counting 1/(n+1), per copper; the
    // best one the money covers is made.
    Choice best;
    MenuCreateTower* menu = layer->getBuildMenu();
    if (!menu) return best;
    const std::vector<Route>& routes = layer->getBoard().getRoutes();
    const Coverage coverage(routes, layer->getBoard().getUnits(), routeWeights(routes), endWeights(routes),
                            kWaterwayEnd);
    Choice wanted;  // the best whatever the money
    auto consider = [&](const Choice& choice) {
        if (choice.cost <= 0 || choice.worth <= 0) return;
        if (choice.worth > wanted.worth) wanted = choice;
        if (choice.cost <= money() && choice.worth > best.worth) best = choice;
    };
    std::vector<std::string> towers;
    mlTowersInfo::getInstance()->getTowerNames(towers);
    const std::vector<std::string>& excluded = menu->getExcludedTowers();
    // What the Murk met on a road resist tells which tower suits it: a tower counts its strength there by
    // the share of it they leave, over the share the best-suited tower on offer keeps.
    std::map<int, float> bestShare;
    for (const std::string& tower : towers)
        if (std::find(excluded.begin(), excluded.end(), tower) == excluded.end() &&
            UserData::getInstance()->getTowerUpgradeLevel(tower) > 0)
            for (int road : {UNIT_LAYER_EARTH, UNIT_LAYER_SKY, UNIT_LAYER_SEA, UNIT_LAYER_ANY})
                bestShare[road] = std::max(bestShare[road], shareLeft(tower, 1, road));
    auto strengthOn = [&](const std::string& tower, int level, int road) {
        const float best = bestShare[road];
        return best > 0 ? towerStats(tower, level).strength * shareLeft(tower, level, road) / best : 0.0f;
    };
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
        if (!place->isActive() || !place->isVisible() || _unreachable.count(place.get())) continue;
        for (const std::string& tower : towers) {
            if (std::find(excluded.begin(), excluded.end(), tower) != excluded.end()) continue;
            // A locked tower shows its lock in the menu.
            if (UserData::getInstance()->getTowerUpgradeLevel(tower) == 0) continue;
            const TowerStats& stats = towerStats(tower, 1);
            Choice choice;
            choice.place = place.get();
            choice.tower = tower;
            choice.cost = MenuCreateTower::towerCost(tower);
            choice.worth =
                coverage.uncovered(place->getPosition(), stats.radius * place->getRadius() * gearReach(tower),
                                   stats.layers, [&](int road) { return strengthOn(tower, 1, road); }) *
                gearStrength(tower) / static_cast<float>(std::max(1, choice.cost));
            consider(choice);
        }
    }
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits()) {
        if (unit->getUnitType() != UNIT_TYPE_TOWER || unit->getLevel() >= unit->getMaxLevel()) continue;
        if (_unreachable.count(unit.get())) continue;
        const TowerStats& now = towerStats(unit->getName(), unit->getLevel());
        const TowerStats& next = towerStats(unit->getName(), unit->getLevel() + 1);
        Choice choice;
        choice.tower = unit->getName();
        choice.unit = unit.get();
        choice.cost = MenuTower::upgradeCost(unit->getName(), unit->getLevel());
        // The tower's own reach counts itself among the towers that shoot it.
        const float reach = now.radius > 0 ? unit->getRadius() * next.radius / now.radius : unit->getRadius();
        const int level = unit->getLevel();
        choice.worth = coverage.shared(unit->getPosition(), reach, next.layers,
                                       [&](int road) {
                                           return strengthOn(choice.tower, level + 1, road) -
                                                  strengthOn(choice.tower, level, road);
                                       }) *
                       gearStrength(unit->getName()) / static_cast<float>(std::max(1, choice.cost));
        consider(choice);
    }
    // Money is saved for a move worth clearly more than what it covers now.
    const bool saves = !_waterwayVeteran || !defenceThin();
    if (saves && wanted.cost > money() && wanted.worth > kSaveFor * best.worth) return {};
    return best;
}

namespace {

// A group: the Murk within this of the one about to arrive.
constexpr float kGroupReach = 80;
// A drop the battle refused (no road of the item's kind there) is not tried again for this long.
constexpr float kRetryAfter = 2;

}  // namespace

bool ScriptedPlayer::useItem(GameLayer* layer, PlayReport& report) {
    // The strongest ready item on the densest group of Murk on the last stretch of their way, dropped as a
    // player drops it: the satchel opened, the item tapped, then the spot on the road.
    if (layer->getBoxMenus().empty() || _clock - _itemsTriedAt < kRetryAfter) return false;
    BoxMenu* box = layer->getBoxMenus().front().get();
    const std::vector<Route>& routes = layer->getBoard().getRoutes();
    std::vector<Unit*> murk;
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
        if (unit->getUnitType() == UNIT_TYPE_CREEP && unit->getHealth() > 0) murk.push_back(unit.get());
    Unit* target = nullptr;
    int targetGroup = 0;
    for (Unit* unit : murk) {
        if (wayLeft(*unit) > kLastStretch) continue;
        // The novice drops a charm only on a road it knows: the Murk of a lane it takes for scenery are
        // not what it watches.
        if (_strategy == Strategy::Novice) {
            bool known = false;
            for (size_t r = 0; r < routes.size(); ++r)
                known = known || (routes[r].bodyType == unit->getUnitLayer() && knowsRoute(routes, r));
            if (!known) continue;
        }
        const int group = static_cast<int>(std::count_if(murk.begin(), murk.end(), [&](Unit* other) {
            return other->getPosition().distance(unit->getPosition()) <= kGroupReach;
        }));
        if (group > targetGroup) {
            target = unit;
            targetGroup = group;
        }
    }
    if (!target) return false;
    const int targetLayer = target->getUnitLayer();
    MenuItemCooldown* ready = nullptr;
    for (const BonusItem& item : bonusItems()) {
        if (item.layer != UNIT_LAYER_ANY && item.layer != targetLayer) continue;
        if (!item.targets.empty() && !Coverage::hits(item.targets, targetLayer)) continue;
        MenuItemCooldown* charm = box->findItem(item.name);
        if (charm && charm->isEnabled() && charm->getStateId() == MenuItemCooldown::kStateReady) {
            ready = charm;
            break;
        }
    }
    if (!ready) return false;
    _itemsTriedAt = _clock;
    // The map is brought to the spot first: a drag once the item is chosen would drop it where it began.
    const Vec2 spot = target->getPosition();
    Vec2 tap;
    if (!reach(
            layer, spot, [&](const Vec2& point) { return point.distance(spot) <= 30; }, tap))
        return false;
    if (!ready->isVisible())
        if (auto* toggle = dynamic_cast<MenuItem*>(box->getChildByName("toggle_open"));
            toggle && toggle->isVisible()) {
            battletest::dispatchTap(toggle->getParent()->convertToWorldSpace(toggle->getPosition()));
            wait(kMenuTicks / 2);
        }
    if (!ready->isVisible()) return false;
    const std::string name = ready->getName();
    const int before = UserData::getInstance()->getBonusItemCount(name);
    battletest::dispatchTap(ready->getParent()->convertToWorldSpace(ready->getPosition()));
    wait(1);
    trace("item " + name, tap, static_cast<float>(targetGroup));
    tapMap(layer, tap);
    wait(2);
    // The tap on the road may also have opened the build menu of a place beside it.
    if (layer->getBuildMenu() && !layer->getBuildMenu()->isHidden()) tapMap(layer, tap);
    const bool used = UserData::getInstance()->getBonusItemCount(name) < before ||
                      ready->getStateId() != MenuItemCooldown::kStateReady;
    if (used) ++report.itemsUsed;
    return used;
}

bool ScriptedPlayer::build(GameLayer* layer, const Choice& choice, PlayReport& report) {
    MenuCreateTower* menu = layer->getBuildMenu();
    const TowerPlace* wanted = choice.place;
    Vec2 tap;
    if (!reach(
            layer, wanted->getPosition(),
            [&](const Vec2& point) { return placeSelectedBy(layer, point) == wanted; }, tap)) {
        _unreachable.insert(wanted);
        return false;
    }
    trace("build " + choice.tower, wanted->getPosition(), choice.worth);
    tapMap(layer, tap);
    wait(kMenuTicks);
    MenuItem* item = menu->isHidden() ? nullptr : menu->getItem(choice.tower);
    if (!item || !item->isVisible()) {
        if (!menu->isHidden()) tapMap(layer, tap);  // closes the menu again
        if (++_misses[wanted] >= 3) _unreachable.insert(wanted);
        return false;
    }
    const size_t before = layer->getTowerPlaces().size();
    item->activate();
    if (MenuItem* confirm = menu->getConfirmItem(); confirm && confirm->isVisible()) confirm->activate();
    wait(2);
    if (layer->getTowerPlaces().size() >= before) return false;
    ++report.towersBuilt;
    report.towers += choice.tower.substr(0, 2);
    return true;
}

bool ScriptedPlayer::upgrade(GameLayer* layer, const Choice& choice, PlayReport& report) {
    MenuTower* menu = layer->getUpgradeMenu();
    if (!menu) return false;
    Unit* tower = choice.unit;
    Vec2 tap;
    if (!reach(
            layer, tower->getPosition(),
            [&](const Vec2& point) { return point.distance(tower->getPosition()) < kTowerTapReach; }, tap)) {
        _unreachable.insert(tower);
        return false;
    }
    trace("upgrade " + choice.tower + std::to_string(tower->getLevel()), tower->getPosition(), choice.worth);
    tapMap(layer, tap);
    wait(kMenuTicks);
    mlMenuItem* item = menu->isHidden() ? nullptr : menu->getItem("upgrade");
    if (item && item->isVisible()) {
        item->activate();
        ++report.upgrades;
    } else if (++_misses[tower] >= 3) {
        _unreachable.insert(tower);
    }
    wait(2);
    // Deselects whatever the tap left selected.
    if (!menu->isHidden()) tapMap(layer, tap);
    return item != nullptr;
}

void ScriptedPlayer::trace(const std::string& what, const Vec2& at, float worth) const {
    if (!std::getenv("KAV_PLAYER_TRACE")) return;
    std::printf("move %s at %.0fx%.0f worth %.2f money %d lives %d wave %d t %.0f\n", what.c_str(), at.x,
                at.y, worth, money(), ScoreCounter::getInstance()->get(ScoreCounter::kLives),
                WaveGenerator::getInstance()->getWaveIndex(), _clock);
}

}  // namespace playertest
