#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/GameBoard.h"
#include "battle/items/ItemShop.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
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

// The bonus level's flag depends on the eleventh location.
constexpr int kBonusLevelOpensAfter = 11;
// How often the player looks at the board: four times a battle second.
constexpr int kFramesPerLook = 8;
// A menu's appearance is over after half a second.
constexpr int kMenuFrames = 18;

int money() {
    return ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
}

// A tower's reach at its first level and the route layers it shoots at ("allowtargets", empty for every
// layer), from its unit file.
struct TowerReach {
    float radius = 0;
    std::vector<int> layers;
};

const TowerReach& towerReach(const std::string& tower) {
    static std::map<std::string, TowerReach> reaches;
    auto found = reaches.find(tower);
    if (found != reaches.end()) return found->second;
    TowerReach reach;
    XmlDocumentPtr document = loadXmlDocument("ini/units/towers/" + tower + "1.xml");
    if (document) {
        const pugi::xml_node unit = document->document_element();
        reach.radius = unit.attribute("radius").as_float(0);
        for (const std::string& layer : splitToVector(unit.attribute("allowtargets").as_string(), ','))
            if (!layer.empty()) reach.layers.push_back(strToUnitLayer(layer));
    }
    return reaches[tower] = reach;
}

bool inReach(const Vec2& a, const Vec2& b, float radius) {
    const float dx = a.x - b.x;
    const float dy = 1.5f * (a.y - b.y);
    return dx * dx + dy * dy <= radius * radius;
}

// The first menu item on screen under a node, depth first.
MenuItem* firstShownItem(Node* node) {
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* item = dynamic_cast<MenuItem*>(child); item && item->isEnabled()) return item;
        if (MenuItem* found = firstShownItem(child)) return found;
    }
    return nullptr;
}

// A finger down and up at a point of the screen, through the director's event dispatcher, so whatever
// would swallow a real tap (a tutorial, a modal layer) swallows this one.
void tapScreen(const Vec2& point) {
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(0, point.x, point.y);
    EventTouch event;
    event.setTouches({touch.get()});
    event.setEventCode(EventTouch::EventCode::BEGAN);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    event.setEventCode(EventTouch::EventCode::ENDED);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

const char* strategyName(Strategy strategy) {
    return strategy == Strategy::Build ? "build" : "idle";
}

}  // namespace

std::string PlayReport::header() {
    return "level\tmode\tplay\tseed\tresult\tlanterns\tstars\twaves\ttowers\tupgrades\tseconds\tdeaf\tbuilt";
}

std::string PlayReport::line() const {
    char text[256];
    std::snprintf(text, sizeof text, "L%d\t%s\t%s\t%u\t%s\t%d\t%d\t%d/%d\t%d\t%d\t%.0f\t%.1f\t%s", level,
                  mode == 0 ? "normal" : "hard", strategyName(strategy), seed,
                  !finished ? "unfinished"
                  : won     ? "won"
                            : "lost",
                  lives, stars, wavesReached, waves, towersBuilt, upgrades, seconds, deafSeconds,
                  towers.c_str());
    return text;
}

float coveredRouteLength(const std::vector<Route>& routes, const Vec2& at, float radius,
                         const std::vector<int>& layers) {
    constexpr float kStep = 8;
    float covered = 0;
    for (const Route& route : routes) {
        // As the board's targeting: a tower listing layers hits those and, with "any", all of them.
        if (!layers.empty() && std::find(layers.begin(), layers.end(), route.bodyType) == layers.end() &&
            std::find(layers.begin(), layers.end(), UNIT_LAYER_ANY) == layers.end())
            continue;
        for (size_t i = 1; i < route.main.size(); ++i) {
            const Vec2 a = route.main[i - 1].position;
            const Vec2 b = route.main[i].position;
            const float length = a.distance(b);
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
            for (int s = 0; s < steps; ++s) {
                const Vec2 point = a.lerp(b, (static_cast<float>(s) + 0.5f) / static_cast<float>(steps));
                if (inReach(point, at, radius)) covered += length / static_cast<float>(steps);
            }
        }
    }
    return covered;
}

void prepareNewPlayer(const std::string& resources, int level) {
    FileUtils::getInstance()->setSearchPaths({resources + "/"});
    FileUtils::getInstance()->purgeCachedEntries();
    mlUserData::unload();
    UserData::getInstance()->set<int>("level_passed", level >= 100 ? kBonusLevelOpensAfter : level);
    if (!DataBase::getInstance()->hasValue("bonusitem_dynamit", "cost5", 0))
        DataBase::getInstance()->onCreate();
    Factory::getInstance()->registerType<MenuItemCooldown>("menuitemcooldown");
    Language::getInstance()->onCreate();
    Language::getInstance()->setLanguage("en");
    ScoreCounter::getInstance()->reload();
    Collection::getInstance()->load();
    Achievements::getInstance()->clear();
    Achievements::getInstance()->load();
    mlTowersInfo::getInstance()->clear();
    mlTowersInfo::getInstance()->onCreate();
    WaveGenerator::getInstance()->reset();
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (const char* sheet :
         {"title", "game", "gameother", "images", "towers", "units", "fx", "uniticons", "tesla_lighting"})
        images->load(std::string("images/") + sheet + ".plist", sheet);
    ItemShop::initBonusItems();
    TutorialManager::getInstance()->reset();
}

void ScriptedPlayer::frames(int count) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (int i = 0; i < count; ++i)
        scheduler->update(_frame);
}

void ScriptedPlayer::tapMap(GameLayer* layer, const Vec2& mapPoint) {
    tapScreen(layer->getScroller()->convertToWorldSpace(mapPoint));
}

PlayReport ScriptedPlayer::play(int level, int mode, Strategy strategy, unsigned seed, float limit) {
    PlayReport report;
    report.level = level;
    report.mode = mode;
    report.strategy = strategy;
    report.seed = seed;
    _firstWaveTapped = false;
    std::srand(seed);
    RandomHelper::getEngine().seed(seed);

    Director* director = Director::getInstance();
    IntrusivePtr<GameScene> scene = ::create<GameScene>(level, mode);
    if (!scene) return report;
    director->runWithScene(scene.get());
    director->drawScene(0);  // enters the scene; from here on only the scheduler runs
    GameLayer* layer = scene->getGameLayer();
    WaveGenerator* generator = WaveGenerator::getInstance();
    report.waves = generator->getWavesCount();
    const int maxFrames = static_cast<int>(limit / _frame);
    int played = 0;
    while (layer && !layer->isLevelFinished() && !layer->getBoard().isFinished() && played < maxFrames) {
        act(layer, report, strategy);
        if (_firstWaveTapped && !layer->isInputAllowed())
            report.deafSeconds += static_cast<float>(kFramesPerLook) * _frame;
        frames(kFramesPerLook);
        played += kFramesPerLook;
        layer = scene->getGameLayer();
    }
    report.seconds = static_cast<float>(played) * _frame;
    report.wavesReached = generator->getWaveIndex();
    report.finished = layer && layer->getBoard().isFinished();
    report.lives = std::max(0, ScoreCounter::getInstance()->get(ScoreCounter::kLives));
    report.won = report.finished && report.lives > 0;
    report.stars = report.won ? UserData::getInstance()->getLevelStars(level, mode) : 0;
    director->purgeDirector();
    return report;
}

void ScriptedPlayer::act(GameLayer* layer, PlayReport& report, Strategy strategy) {
    if (closeWindow()) return;
    if (tapWaveIcon(layer)) return;
    if (strategy == Strategy::Idle) return;
    if (!layer->isInputAllowed()) return;
    if (build(layer, report)) return;
    upgrade(layer, report);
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
            tapScreen(answer->getParent()->convertToWorldSpace(answer->getPosition()));
            frames(2);
            return true;
        }
    const Size screen = Director::getInstance()->getVisibleSize();
    tapScreen(Vec2(screen.width / 2, screen.height / 2));
    frames(2);
    if (scene->getGroups().size() < 2) return true;
    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    frames(kMenuFrames);
    return true;
}

bool ScriptedPlayer::tapWaveIcon(GameLayer* layer) {
    if (_firstWaveTapped || layer->getWaveIcons().empty()) return false;
    WaveIcon* icon = layer->getWaveIcons().front().get();
    if (!icon->isVisible()) return false;
    tapScreen(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    frames(2);
    _firstWaveTapped = WaveGenerator::getInstance()->isRunning();
    return true;
}

bool ScriptedPlayer::build(GameLayer* layer, PlayReport& report) {
    MenuCreateTower* menu = layer->getBuildMenu();
    if (!menu) return false;
    const std::vector<Route>& routes = layer->getBoard().getRoutes();
    std::vector<std::string> towers;
    mlTowersInfo::getInstance()->getTowerNames(towers);
    const std::vector<std::string>& excluded = menu->getExcludedTowers();
    // The best pair of a free place and a tower the money covers; the cheaper tower wins a tie.
    IntrusivePtr<TowerPlace> bestPlace;
    std::string bestTower;
    float bestCover = 0;
    int bestCost = 0;
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
        if (!place->isActive() || !place->isVisible()) continue;
        for (const std::string& tower : towers) {
            if (std::find(excluded.begin(), excluded.end(), tower) != excluded.end()) continue;
            // A locked tower shows its lock in the menu.
            if (UserData::getInstance()->getTowerUpgradeLevel(tower) == 0) continue;
            const int cost = MenuCreateTower::towerCost(tower);
            if (cost > money()) continue;
            const TowerReach& reach = towerReach(tower);
            const float cover = coveredRouteLength(routes, place->getPosition(),
                                                   reach.radius * place->getRadius(), reach.layers);
            if (cover > bestCover + 0.5f || (std::fabs(cover - bestCover) <= 0.5f && cost < bestCost)) {
                bestCover = cover;
                bestCost = cost;
                bestPlace = place;
                bestTower = tower;
            }
        }
    }
    if (!bestPlace || bestCover <= 0) return false;
    tapMap(layer, bestPlace->getPosition());
    frames(kMenuFrames);
    MenuItem* item = menu->isHidden() ? nullptr : menu->getItem(bestTower);
    if (!item || !item->isVisible()) {
        tapMap(layer, bestPlace->getPosition());  // closes the menu again
        return false;
    }
    const size_t before = layer->getTowerPlaces().size();
    item->activate();
    if (MenuItem* confirm = menu->getConfirmItem(); confirm && confirm->isVisible()) confirm->activate();
    frames(2);
    if (layer->getTowerPlaces().size() >= before) return false;
    ++report.towersBuilt;
    report.towers += bestTower.substr(0, 2);
    return true;
}

bool ScriptedPlayer::upgrade(GameLayer* layer, PlayReport& report) {
    MenuTower* menu = layer->getUpgradeMenu();
    if (!menu) return false;
    // The cheapest raise the money covers, the earliest tower first.
    Unit* best = nullptr;
    int bestCost = 0;
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits()) {
        if (unit->getUnitType() != UNIT_TYPE_TOWER || unit->getLevel() >= unit->getMaxLevel()) continue;
        const int cost = MenuTower::upgradeCost(unit->getName(), unit->getLevel());
        if (cost > money()) continue;
        if (!best || cost < bestCost) {
            best = unit.get();
            bestCost = cost;
        }
    }
    if (!best) return false;
    const Vec2 at = best->getPosition();
    tapMap(layer, at);
    frames(kMenuFrames);
    mlMenuItem* item = menu->isHidden() ? nullptr : menu->getItem("upgrade");
    if (item && item->isVisible()) {
        item->activate();
        ++report.upgrades;
    }
    frames(2);
    // Deselects whatever the tap left selected.
    if (!menu->isHidden()) tapMap(layer, at);
    return item != nullptr;
}

}  // namespace playertest
