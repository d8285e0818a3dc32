// A level of each act as a player sees it in the middle of its first wave, drawn headless at half size from
// the staged game data in English and Russian and compared with reference/act_<season>_<language>.png:
// towers on the places that cover the most road, the first wave's Murk on their way, and the first
// tower's upgrade menu open with its localised description. The backgrounds show each act's season.
// Update the pictures with KAV_ACT_PICTURES=1 KAV_UPDATE_REFERENCES=1 battle_tests
// --gtest_filter=ActPictures.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/BattleTouches.h"
#include "app/awards/QuestAward.h"
#include "app/data/Achievements.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/events/BattleEvents.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/player/ScriptedPlayer.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "engine/support/ImageTest.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/ProgramFolder.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/MenuItemCooldown.h"

using namespace cocos2d;

namespace {

constexpr float kStep = 1.0f / 30;

struct ActLevel {
    int level;
    const char* season;
    std::vector<std::string> towers;  // built in this order on the places that cover the most road
    int murk;                         // at least this many Murk on the board in the picture
    float seconds;                    // of the first wave before the picture
};

// Spring's millrace, the summer reedmarsh's kite cliffs, the copper orchard's fog and the glacier's
// crevasse kites: a river, two sky routes and a fog bank among them.
const ActLevel kActs[] = {
    {3, "spring", {"bolter", "mortar", "rime"}, 2, 11},
    {8, "summer", {"bolter", "coil", "prism"}, 2, 11},
    {18, "autumn", {"coil", "mortar", "brazier"}, 2, 11},
    {28, "winter", {"bolter", "rime", "prism", "brazier"}, 2, 32},
};

// The battle's scheduler alone: units walk, towers shoot and actions run without drawing.
void play(float seconds) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (float t = 0; t < seconds; t += kStep)
        scheduler->update(kStep);
}

std::vector<Vec2> murkOnBoard(GameLayer* game) {
    std::vector<Vec2> at;
    for (const IntrusivePtr<Unit>& unit : game->getBoard().getUnits())
        if (unit->getUnitType() == UNIT_TYPE_CREEP && unit->getHealth() > 0)
            at.push_back(unit->getPosition());
    return at;
}

void pictureAct(const ActLevel& act, const std::string& language) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(std::string(act.season) + " " + language);
    if (!kavtest::stagedArt()) GTEST_SKIP() << "no staged game data";
    const fs::path launch = fs::current_path();
    {
        kavtest::OffscreenStage stage(683, 384, 1366, 768);
        ASSERT_NE(stage.view(), nullptr);
        resetScreenSizeOfPoints();
        kavtest::ProgramFolder folder("acts", {.enter = true, .savesInside = true});
        ASSERT_TRUE(folder.ok());
        kavtest::linkStagedData(folder.root());
        // The types the start-up registers that a battle's satchel, summoners and chests build.
        Factory* factory = Factory::getInstance();
        factory->registerType<MenuItemCooldown>("menuitemcooldown");
        factory->registerType<EventWaveGenerator>("wavegenerator");
        factory->registerType<QuestAward>("award");
        factory->registerType<QuestAwardGear>("awardgear");
        mlUserData::unload();
        // A level's opening word is tapped away long before its first wave is under way.
        UserData::getInstance()->set<bool>("usetutorial", false);
        ScoreCounter::getInstance()->reload();
        Achievements::getInstance()->clear();
        Achievements::getInstance()->load();
        if (!DataBase::getInstance()->hasValue("bonusitem_dynamit", "cost5", 0))
            DataBase::getInstance()->onCreate();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage(language);
        Language::getInstance()->rebuildSearchPaths();
        kavtest::loadSheets({"title", "game", "gameother", "images", "towers", "units", "fx", "splash",
                             "tesla_lighting", "uniticons"});
        mlTowersInfo* towers = mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
        towers->unlockTowers();
        TutorialManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        std::srand(11);
        RandomHelper::getEngine().seed(11);

        IntrusivePtr<GameScene> scene = ::create<GameScene>(act.level, 0);
        ASSERT_TRUE(scene);
        GameLayer* game = scene->getGameLayer();
        ASSERT_TRUE(game);
        stage.run(scene, 1);
        play(1);
        game->setInputAllowed(true);

        // Coppers enough for every tower of the row; the places are ranked by the road they cover.
        int cost = 0;
        for (const std::string& tower : act.towers)
            cost += MenuCreateTower::towerCost(tower);
        ScoreCounter* counters = ScoreCounter::getInstance();
        counters->add(ScoreCounter::kBattleMoney,
                      std::max(0, cost - counters->get(ScoreCounter::kBattleMoney)));
        std::vector<IntrusivePtr<TowerPlace>> places;
        for (const IntrusivePtr<TowerPlace>& place : game->getTowerPlaces())
            if (place->isActive() && place->isVisible()) places.push_back(place);
        const std::vector<Route>& routes = game->getBoard().getRoutes();
        auto cover = [&](const IntrusivePtr<TowerPlace>& place) {
            return playertest::coveredRouteLength(routes, place->getPosition(), 160 * place->getRadius());
        };
        std::stable_sort(places.begin(), places.end(),
                         [&](const auto& a, const auto& b) { return cover(a) > cover(b); });
        ASSERT_GE(places.size(), act.towers.size());
        std::vector<IntrusivePtr<Unit>> built;
        for (size_t i = 0; i < act.towers.size(); ++i) {
            battletest::tapMap(game, places[i]->getPosition());
            play(0.1f);
            ASSERT_EQ(game->getSelectedTowerPlace(), places[i]);
            IntrusivePtr<Unit> tower = game->getBoard().buildTower(act.towers[i]);
            ASSERT_TRUE(tower) << act.towers[i];
            built.push_back(tower);
        }

        // The first wave called by its icon; its Murk come on and meet the towers.
        ASSERT_FALSE(game->getWaveIcons().empty());
        game->startWaveFromIcon(game->getWaveIcons().front().get(), 0, 0);
        play(act.seconds);
        const std::vector<Vec2> murk = murkOnBoard(game);
        EXPECT_GE(static_cast<int>(murk.size()), act.murk);
        EXPECT_FALSE(game->getBoard().isFinished());
        ASSERT_FALSE(murk.empty());

        // The Murk brought to the middle of the screen (as far as the map goes), and the tower nearest to
        // them tapped.
        Vec2 middle;
        for (const Vec2& at : murk)
            middle += at / static_cast<float>(murk.size());
        const Vec2 centre(683, 384);
        battletest::dragMap(game, Vec2(0, centre.y - game->getScroller()->convertToWorldSpace(middle).y), 2);
        play(0.5f);
        IntrusivePtr<Unit> nearest = built.front();
        for (const IntrusivePtr<Unit>& tower : built)
            if (tower->getPosition().distance(middle) < nearest->getPosition().distance(middle))
                nearest = tower;
        battletest::tapMap(game, nearest->getPosition() + Vec2(0, 9));
        play(0.6f);
        MenuTower* upgrade = game->getUpgradeMenu();
        ASSERT_TRUE(upgrade && !upgrade->isHidden());
        stage.run(nullptr, 1, kStep);
        EXPECT_TRUE(kavtest::matchesReferenceFrom(launch, stage.view(), "../battle/showcase",
                                                  std::string("act_") + act.season + "_" + language, 8,
                                                  0.005));

        scene->removeAllChildren();
        scene.reset();
        Director::getInstance()->purgeDirector();
        ImageManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        TutorialManager::getInstance()->reset();
        mlTowersInfo::getInstance()->clear();
        mlUserData::unload();
        Language::getInstance()->setLanguage("en");
    }
    resetScreenSizeOfPoints();
    fs::current_path(launch);
}

}  // namespace

TEST(ActPictures, ALevelOfEachActMidWaveInEnglishAndRussian) {
    // Run as the ctest entry "act_pictures", in a process of its own: the battles play from the game's
    // tables, which must be the first its process reads (other suites read fixture tables once).
    if (!std::getenv("KAV_ACT_PICTURES")) GTEST_SKIP() << "drawn by the act_pictures test alone";
    for (const ActLevel& act : kActs)
        for (const char* language : {"en", "ru"}) {
            pictureAct(act, language);
            if (HasFatalFailure() || IsSkipped()) return;
        }
}
