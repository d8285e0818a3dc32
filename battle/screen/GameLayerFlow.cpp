// The game layer's side of the level's progress: wave icons and the early-start bonus, the opening of
// input after the first icon, chests dropped by kills, the first meeting of a unit type, the boxes at
// the first wave, hit effects on the map, and the level's end with its result screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "battle/effects/ShootsEffects.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ChestIcon.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveIconPlacement.h"
#include "battle/waves/WaveInfo.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/resources/AudioEngine.h"
#include "framework/scrolling/Scroller.h"

NS_CC_BEGIN

namespace {

// Input opens this long after the first wave icon: the entrance pan's wait and move.
constexpr float kEntrancePanTime = 1.0f;
constexpr float kResultDelay = 1.0f;
constexpr float kStatDidShowDelay = 4.9f;
constexpr int kFinaleLevel = 29;

void dispatch(const std::string& event) {
    TutorialManager::getInstance()->dispatch(event);
}

Size designSize() {
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) return view->getDesignResolutionSize();
    return director->getWinSize();
}

// The new-unit icons' column at the right edge, from the top down; an icon is about 64 across.
constexpr float kInfoColumnInset = 50;
constexpr float kInfoTopSlot = 550;
constexpr float kInfoSlotStep = 75;
constexpr float kInfoIconHalf = 36;
// What a pad, a tower or the hearth covers around its position: the tallest tower's head rises 124 px
// above it, and the hearth's picture is 128 px across.
constexpr float kStandHalfWidth = 64;
constexpr float kStandBelow = 50;
constexpr float kStandAbove = 124;
// Half a walker's width about the spot where a road comes onto the screen.
constexpr float kEntranceHalf = 30;
// Above the HUD's button menu (99): an icon popping up over a button is drawn over it and takes its tap,
// not the button beneath (the speed toggle at the top right, where many Murk come in).
constexpr int kInfoIconZOrder = 100;

// Where the pads, towers and the hearth stand, where each road comes onto the screen (a walker's width
// about it) and the buttons shown over the field, on the interface, which the map scrolls under.
std::vector<Rect> standsOnInterface(Node* objects, Node* interface, std::vector<Route>& routes) {
    std::vector<Rect> stands;
    if (!objects || !interface) return stands;
    for (const Route& route : routes) {
        std::vector<Vec2> road;
        for (const RoutePoint& point : route.main)
            road.push_back(objects->convertToWorldSpace(point.position));
        if (road.empty()) continue;
        const Vec2 at = interface->convertToNodeSpace(waveIconPlacement::roadEntrance(road, designSize()));
        stands.emplace_back(at.x - kEntranceHalf, at.y - kEntranceHalf, 2 * kEntranceHalf, 2 * kEntranceHalf);
    }
    for (Node* child : objects->getChildren()) {
        bool standing = false;
        if (auto* place = dynamic_cast<TowerPlace*>(child)) standing = place->isVisible();
        if (auto* unit = dynamic_cast<Unit*>(child))
            standing = unit->getUnitType() == UNIT_TYPE_TOWER || unit->getUnitType() == UNIT_TYPE_BASE;
        if (!standing) continue;
        const Vec2 at = interface->convertToNodeSpace(objects->convertToWorldSpace(child->getPosition()));
        stands.emplace_back(at.x - kStandHalfWidth, at.y - kStandBelow, 2 * kStandHalfWidth,
                            kStandBelow + kStandAbove);
    }
    // What the player taps there already: the HUD's buttons, and the open tower menu's, which an icon that
    // comes up while it is open keeps off.
    for (const std::vector<Rect>& boxes :
         {waveIconPlacement::battleHud(), waveIconPlacement::openTowerMenuButtons()})
        for (const Rect& box : boxes) {
            const Vec2 low = interface->convertToNodeSpace(box.origin);
            const Vec2 high = interface->convertToNodeSpace(box.origin + Vec2(box.size));
            stands.emplace_back(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                                std::fabs(high.y - low.y));
        }
    return stands;
}

// The index-th slot that covers no pad, tower or hearth, down the column at the right edge and then down
// the columns beside it, leftwards as far as the screen goes: icons that met a crowded column never fall
// on the hearth or a road's entrance, nor below the screen (a level with every pad built at the right
// edge has room for few in the first columns, and one met ten new creatures). With too few free slots in
// all of them, the first column's `fallback`-th slot.
Vec2 unitInfoSlot(int index, const std::vector<Rect>& stands, int fallback) {
    int free = 0;
    for (int column = 0;; ++column) {
        const float x = designSize().width - kInfoColumnInset - kInfoSlotStep * static_cast<float>(column);
        if (x - kInfoIconHalf < 0) break;
        for (float y = kInfoTopSlot; y - kInfoIconHalf >= 0; y -= kInfoSlotStep) {
            const Rect icon(x - kInfoIconHalf, y - kInfoIconHalf, 2 * kInfoIconHalf, 2 * kInfoIconHalf);
            const bool covers = std::any_of(stands.begin(), stands.end(), [&icon](const Rect& stand) {
                return stand.intersectsRect(icon);
            });
            if (covers) continue;
            if (free++ == index) return Vec2(x, y);
        }
    }
    return Vec2(designSize().width - kInfoColumnInset,
                kInfoTopSlot - kInfoSlotStep * static_cast<float>(fallback));
}

}  // namespace

// Wave icons ------------------------------------------------------------------------------------------

void GameLayer::addWaveIcon(Vec2 entrance, WaveInfo& wave, float delay) {
    IntrusivePtr<WaveIcon> icon = ::create<WaveIcon>(
        entrance,
        [this](WaveIcon* sender, float elapsed, float full) { startWaveFromIcon(sender, elapsed, full); },
        delay, _waveCooldown);
    if (!icon) {
        // A wave without its icon would wait for ever: it starts at once.
        log("cannot create wave icon at [%s]", pointToStr(entrance).c_str());
        WaveGenerator::getInstance()->setRunning(true);
        return;
    }
    icon->setName("waveicon");
    _waveIcons.push_back(icon);
    if (_interface) _interface->addChild(icon, 99);
    if (_firstWaveIcon) {
        _firstWaveIcon = false;
        panToWaveEntrance(entrance);
        dispatch("level" + toStr<unsigned>(static_cast<unsigned>(_board.getLevelIndex())) + "_enter");
    }
    dispatch("level_waveicon" + toStr<unsigned>(static_cast<unsigned>(std::max(wave.waveNumber, 0))));
}

// The scroller puts its own position and scale back on every frame, so a pan of the map would not last:
// the map stays where the player left it, and only the timing of the pan is kept, after which touches
// reach the battle and the pause and shop buttons answer.
void GameLayer::panToWaveEntrance(const Vec2&) {
    runAction(Sequence::create(DelayTime::create(kEntrancePanTime), CallFunc::create([this] {
                                   setNormalTouchMode();
                                   if (_menu) _menu->setEnabled(true);
                               }),
                               nullptr));
}

void GameLayer::startWaveFromIcon(WaveIcon* icon, float elapsed, float delay) {
    IntrusivePtr<GameLayer> hold(this);
    if (delay > 0.001f) {
        const float ratio = std::clamp(elapsed / delay, 0.0f, 1.0f);
        const int bonus = static_cast<int>(std::trunc(static_cast<float>(_startWaveBonus) * (1 - ratio)));
        if (bonus > 0) {
            ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, bonus, false);
            showScoresAward(bonus, icon ? icon->getPosition() : Vec2::ZERO);
        }
    }
    WaveGenerator::getInstance()->setRunning(true);
    removeWaveIcons();
    dispatch("level" + toStr<unsigned>(static_cast<unsigned>(_board.getLevelIndex())) + "_startwave");
}

void GameLayer::removeWaveIcons() {
    // The icon that called back may be among them: they stay alive until this returns.
    const std::vector<IntrusivePtr<WaveIcon>> icons = std::move(_waveIcons);
    _waveIcons.clear();
    for (const IntrusivePtr<WaveIcon>& icon : icons)
        icon->removeFromParent();
}

void GameLayer::revealWaveIcons() {
    for (const IntrusivePtr<WaveIcon>& icon : _waveIcons)
        icon->setElapsed(std::max(icon->getElapsed(), icon->getAppearanceTime()));
}

void GameLayer::showScoresAward(int scores, Vec2 worldPoint) {
    if (scores == 0) return;
    xmlLoader::set_macro("scores", toStr<unsigned>(static_cast<unsigned>(scores)));
    xmlLoader::set_macro("position", pointToStr(worldPoint));
    IntrusivePtr<Node> award = xmlLoader::load_node("ini/gamescene/gearforwave.xml");
    xmlLoader::erase_macro("scores");
    xmlLoader::erase_macro("position");
    if (!award || !_interface) return;
    _interface->addChild(award);
    // Its "oncreate" rises, fades and removes it; nothing else starts it.
    if (auto* ext = dynamic_cast<NodeExt*>(award.get())) ext->runEvent("oncreate");
}

void GameLayer::onBonusItemRefused(Vec2 mapPoint, int layer) {
    if (!_interface || !_scroller) return;
    const Vec2 at = _interface->convertToNodeSpace(_scroller->convertToWorldSpace(mapPoint));
    xmlLoader::set_macro("position", pointToStr(at));
    IntrusivePtr<Node> note = xmlLoader::load_node("ini/gamescene/itemrefused.xml");
    xmlLoader::erase_macro("position");
    if (!note) return;
    // Kept as the text's id, so a change of language translates it.
    setLabelTextId(dynamic_cast<Label*>(note->getChildByName("text")),
                   layer == UNIT_LAYER_ANY ? "bonusitem_refused_way" : "bonusitem_refused_road");
    // One note at a time: a second refusal replaces the first rather than piling on it.
    if (Node* earlier = _interface->getChildByName(note->getName())) earlier->removeFromParent();
    _interface->addChild(note, 1000);
    if (auto* ext = dynamic_cast<NodeExt*>(note.get())) ext->runEvent("oncreate");
}

void GameLayer::onWaveStarted(WaveInfo& wave) {
    if (wave.waveNumber == 0) {
        // The charms wake; the satchel stays shut until the player opens it, as its open bar would lie
        // over the bottom of the field.
        for (const IntrusivePtr<BoxMenu>& box : _boxMenus)
            box->enableItems();
    }
    dispatch("level_startwave" + toStr<unsigned>(static_cast<unsigned>(std::max(wave.waveNumber, 0))));
    AudioEngine::getInstance()->playEffect("##wave_start##");
}

// Chests ----------------------------------------------------------------------------------------------

void GameLayer::rollChestKills() {
    _killCount = 0;
    _chestKills.clear();
    const int chests = std::rand() % 2 + 1;
    const float quarter = static_cast<float>(_creepTotal) * 0.25f;
    int low = static_cast<int>(std::trunc(quarter));
    int high = static_cast<int>(std::trunc(quarter * 3.0f));
    for (int i = 0; i < chests; ++i) {
        std::uniform_int_distribution<int> draw(low, high);
        const int kill = draw(RandomHelper::getEngine());
        // The next draw comes from the larger part that the kill splits the range into; an empty range
        // keeps its one value.
        if (high == low)
            high = kill;
        else if (static_cast<float>(kill - low) / static_cast<float>(high - low) < 0.5f)
            low = kill;
        else
            high = kill;
        _chestKills.push_back(kill);
    }
    std::sort(_chestKills.begin(), _chestKills.end());
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { dispatchLevelStart(); }),
                               nullptr));
}

void GameLayer::dispatchLevelStart() {
    dispatch("level_start");
    dispatch("level_start_" + toStr<unsigned>(static_cast<unsigned>(_board.getLevelIndex())));
}

void GameLayer::onUnitKilled(Unit* unit) {
    // The first level drops no chest.
    if (!unit || unit->getUnitType() != UNIT_TYPE_CREEP || _board.getLevelIndex() == 0) return;
    ++_killCount;
    if (_chestKills.empty() || _chestKills.front() > _killCount) return;
    _chestKills.erase(_chestKills.begin());
    IntrusivePtr<ChestIcon> chest = ::create<ChestIcon>(unit->getPosition());
    if (!chest) return;
    if (_scroller) _scroller->addChild(chest);
    _chests.push_back(chest);
}

// Units met -------------------------------------------------------------------------------------------

void GameLayer::onUnitCreated(Unit* unit) {
    if (!unit) return;
    if (unit->getUnitType() == UNIT_TYPE_TOWER) dispatch("level_buildtower");
    const std::string& name = unit->getName();
    if (!FileUtils::getInstance()->isFileExist("ini/unitinfo/" + name + ".xml")) return;
    mlUserData* user = mlUserData::current();
    if (!user) return;
    const std::string key = "showunitinfo_" + name;
    if (user->get<bool>(key, false)) return;
    addUnitInfoIcon(unit);
    user->set<bool>(key, true);
    std::string met = user->get("createdunits", std::string());
    if (!met.empty()) met += ",";
    // Saved with the next save of the player's data.
    user->set("createdunits", met + name);
}

void GameLayer::addUnitInfoIcon(Unit* unit) {
    if (!_interface) return;
    int index = 0;
    for (Node* child : _interface->getChildren())
        if (child->getName() == "unitinfo") ++index;
    // The first slot no icon already takes: those lined up before stand where the field stood then (the
    // map may have been dragged, towers built since), so the index-th free slot now may be one of theirs.
    std::vector<Rect> stands = standsOnInterface(getObjects(), _interface, _board.getRoutes());
    for (Node* child : _interface->getChildren())
        if (auto* other = dynamic_cast<UnitInfo*>(child); other && other->getName() == "unitinfo") {
            const Vec2 at = other->getSlot();
            stands.emplace_back(at.x - kInfoIconHalf, at.y - kInfoIconHalf, 2 * kInfoIconHalf,
                                2 * kInfoIconHalf);
        }
    const Vec2 slot = unitInfoSlot(0, stands, index);
    xmlLoader::set_macro("infoicon_posx", toStr<float>(slot.x));
    xmlLoader::set_macro("infoicon_posy", toStr<float>(slot.y));
    IntrusivePtr<UnitInfo> icon = ::create<UnitInfo>(unit->getName());
    xmlLoader::erase_macro("infoicon_posx");
    xmlLoader::erase_macro("infoicon_posy");
    if (!icon) return;
    // It pops up where the unit came in, yet whole on the screen: the Murk walk in from beyond its edges.
    Node* board = unit->getParent() ? unit->getParent() : getObjects();
    Vec2 at = board ? board->convertToWorldSpace(unit->getPosition()) : unit->getPosition();
    const Size screen = designSize();
    at.x = std::clamp(at.x, kInfoColumnInset, screen.width - kInfoColumnInset);
    at.y = std::clamp(at.y, kInfoColumnInset, screen.height - kInfoColumnInset);
    icon->setSlot(slot);
    icon->setPosition(_interface->convertToNodeSpace(at));
    _interface->addChild(icon, kInfoIconZOrder);
    icon->runEvent("appearance");
}

void GameLayer::arrangeUnitInfoIcons(UnitInfo* leaving) {
    if (!_interface) return;
    const std::vector<Rect> stands = standsOnInterface(getObjects(), _interface, _board.getRoutes());
    int index = 0;
    for (Node* child : _interface->getChildren()) {
        if (child->getName() != "unitinfo" || child == leaving) continue;
        const Vec2 slot = unitInfoSlot(index, stands, index);
        if (auto* info = dynamic_cast<UnitInfo*>(child)) info->setSlot(slot);
        child->runAction(Sequence::create(DelayTime::create(1.0f),
                                          EaseBackOut::create(MoveTo::create(0.5f, slot)), nullptr));
        ++index;
    }
}

// Hit effects -----------------------------------------------------------------------------------------

void GameLayer::addShootsEffects(Unit* attacker, Unit* target, const std::string& effectText) {
    Node* objects = getObjects();
    if (!objects) return;
    for (const IntrusivePtr<Node>& effect : createShootsEffects(attacker, target, effectText)) {
        // Drawn in the depth order of the units: lower on the map is nearer.
        int z = effect->getLocalZOrder();
        if (z == 0) z = -static_cast<int>(std::trunc(effect->getPositionY()));
        objects->addChild(effect, z);
    }
}

// Level end -------------------------------------------------------------------------------------------

void GameLayer::finishLevel(const LevelResult& result) {
    _result = result;
    const bool victory = result.livesAtEnd > 0;
    if (_buildMenu) _buildMenu->hide();
    if (_upgradeMenu) _upgradeMenu->hide();
    if (_touchListener) {
        _touchListener->setEnabled(false);
        _eventDispatcher->removeEventListener(_touchListener);
    }
    setInputAllowed(false);
    _speedFactor = 1.0f;
    Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    if (_menu) _menu->setEnabled(false);
    for (const IntrusivePtr<BoxMenu>& box : _boxMenus)
        box->endPlay();
    AudioEngine::getInstance()->playEffect(victory ? "##finish_level_win##" : "##finish_level_fail##");
    const int level = _board.getLevelIndex();
    mlUserData* user = mlUserData::current();
    if (victory) {
        dispatch("level_finished");
        dispatch("level_finished_" + toStr<unsigned>(static_cast<unsigned>(level)));
        if (level == kFinaleLevel && user) {
            const int ending = user->get<int>("selecthystoryend", 1);
            if (ending == 1) dispatch("theend1");
            if (ending == 2) dispatch("theend2");
        }
    }
    if (user) user->set("lastgameresult", victory ? "2" : "1");
    if (_finished) return;
    _finished = true;
    // The result's gears are decided and handed out now, in the level end's save with the win: the
    // result screen a second later only shows them.
    _awards = decideLevelAwards(result.stars);
    runAction(Sequence::create(DelayTime::create(kResultDelay),
                               CallFunc::create([this] { showResult(_result); }), nullptr));
}

void GameLayer::showResult(const LevelResult& result) {
    unscheduleUpdate();
    const bool victory = result.livesAtEnd > 0;
    const int stars = result.stars;
    const int score = static_cast<int>(
        LevelParams::getInstance()->getGoldAward(_board.getLevelIndex(), stars, _board.getGameMode() == 1));
    IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(victory, score, stars, _awards);
    auto* scene = dynamic_cast<GameScene*>(getScene());
    if (!scene || !menu) return;
    scene->showEndLayer(IntrusivePtr<Layer>(menu.get()));
    scene->runAction(Sequence::create(DelayTime::create(kStatDidShowDelay),
                                      CallFunc::create([] { dispatch("level_stat_didshow"); }), nullptr));
}

NS_CC_END
