// The upgrade menu about a tower on a shipped level, with the game's own menus and HUD: its buttons about
// a tower anywhere in the window stay whole inside it, off the HUD and off the tower's picture, and in the
// open stand where the layout puts them; they and a wave icon keep off each other, whichever shows first;
// its card leaves the neighbours' pads in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveIconPlacement.h"
#include "battle/waves/WaveInfo.h"
#include "engine/support/ImageTest.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramFolder.h"
#include "framework/support/StagedGame.h"
#include "levelmaker/PlaceReach.h"

using namespace cocos2d;
namespace level = kav::level;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

level::Box screenBox(Node* node) {
    const Vec2 low = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = node->convertToWorldSpace(Vec2(node->getContentSize()));
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
            std::max(low.y, high.y)};
}

level::Box toBox(const Rect& r) {
    return {r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()};
}

std::string text(const level::Box& b) {
    return "(" + std::to_string(static_cast<int>(b.x0)) + "," + std::to_string(static_cast<int>(b.y0)) +
           ")-(" + std::to_string(static_cast<int>(b.x1)) + "," + std::to_string(static_cast<int>(b.y1)) +
           ")";
}

// A shipped level as the game opens it, with the game's own tables, menus and HUD, its waves held.
class ShippedBattle : public ::testing::Test {
protected:
    void TearDown() override {
        if (scene) {
            scene->removeAllChildren();
            scene.reset();
            Director::getInstance()->purgeDirector();
            ImageManager::getInstance()->reset();
            mlTowersInfo::getInstance()->clear();
            mlUserData::unload();
        }
        folder.reset();
        stage.reset();
        resetScreenSizeOfPoints();
        std::filesystem::current_path(launch);
    }

    void open(int levelIndex) {
        if (!kavtest::stagedArt()) GTEST_SKIP() << "no staged game data";
        stage = std::make_unique<kavtest::OffscreenStage>(683, 384, 1366, 768);
        ASSERT_NE(stage->view(), nullptr);
        resetScreenSizeOfPoints();
        folder = std::make_unique<kavtest::ProgramFolder>(
            "menuedges", kavtest::ProgramFolder::Options{.enter = true, .savesInside = true});
        ASSERT_TRUE(folder->ok());
        kavtest::linkStagedData(folder->root());
        mlUserData::unload();
        ScoreCounter::getInstance()->reload();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage("en");
        kavtest::loadSheets({"game", "gameother", "images", "towers", "units", "fx", "splash"});
        mlTowersInfo* towers = mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
        towers->unlockTowers();
        WaveGenerator::getInstance()->reset();
        battletest::registerGameTypes();
        scene = ::create<GameScene>(levelIndex, 0);
        ASSERT_TRUE(scene);
        game = scene->getGameLayer();
        ASSERT_TRUE(game);
        stage->run(scene, 1);
        WaveGenerator::getInstance()->setRunning(false);
        game->setInputAllowed(true);
        run(30);
        ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 100000);
        ASSERT_EQ(Director::getInstance()->getVisibleSize(), Size(1366, 768));
    }

    static void run(int frames) {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->drawScene(kFrame);
    }

    // A tower built on the place as a player builds it.
    IntrusivePtr<Unit> build(const Vec2& place, const std::string& name) {
        battletest::tapMap(game, place);
        run(2);
        IntrusivePtr<Unit> tower = game->getBoard().buildTower(name);
        run(30);
        return tower;
    }

    // The upgrade menu opened for the tower, once its items' and card's pop is over.
    MenuTower* openMenu(Unit* tower) {
        MenuTower* menu = game->getUpgradeMenu();
        menu->hide();
        menu->setUnit(tower);
        menu->show();
        auto popping = [menu] {
            for (const char* name : {"upgrade", "upgrade_un", "sell"})
                if (Node* item = menu->getItem(name); item && item->getNumberOfRunningActions() > 0)
                    return true;
            Node* card = menu->getChildByName("desc");
            return card && card->getNumberOfRunningActions() > 0;
        };
        for (int i = 0; i < 120 && popping(); ++i)
            run(1);
        run(1);
        return menu;
    }

    std::filesystem::path launch = std::filesystem::current_path();
    std::unique_ptr<kavtest::OffscreenStage> stage;
    std::unique_ptr<kavtest::ProgramFolder> folder;
    IntrusivePtr<GameScene> scene;
    GameLayer* game = nullptr;
};

}  // namespace

TEST_F(ShippedBattle, TheTowerMenusButtonsStayInTheWindowOffTheHudAndOffTheirTower) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    ASSERT_FALSE(game->getTowerPlaces().empty());
    IntrusivePtr<Unit> tower = build(game->getTowerPlaces().front()->getPosition(), "bolter");
    ASSERT_TRUE(tower);
    const Size screen = Director::getInstance()->getVisibleSize();
    // Where the tower stands on the screen: the middle, the four edges and the four corners, each as
    // near the edge as a tower's picture still stands whole in the window.
    const struct {
        const char* where;
        Vec2 at;
    } cases[] = {
        {"the middle", {683, 384}},     {"the top edge", {683, 640}},    {"the bottom edge", {683, 30}},
        {"the left edge", {50, 384}},   {"the right edge", {1316, 384}}, {"the top left", {50, 640}},
        {"the top right", {1316, 640}}, {"the bottom left", {50, 30}},   {"the bottom right", {1316, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("a tower at ") + c.where);
        tower->setPosition(tower->getParent()->convertToNodeSpace(c.at));
        MenuTower* menu = openMenu(tower);
        const level::Box own = level::towerBox({c.at.x, c.at.y});
        const std::vector<Rect> hud = waveIconPlacement::battleHud();
        for (const char* name : {"upgrade", "upgrade_un", "sell"}) {
            mlMenuItem* item = menu->getItem(name);
            ASSERT_TRUE(item);
            if (!item->isVisible()) continue;
            const level::Box b = screenBox(item);
            SCOPED_TRACE(std::string(name) + " at " + text(b));
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= screen.width && b.y1 <= screen.height)
                << "reaches out of the window";
            EXPECT_LE(b.y1, screen.height - MenuTower::kHudBand) << "in the HUD's row";
            for (const Rect& r : hud)
                EXPECT_FALSE(level::overlap(b, toBox(r))) << "over the HUD's box " << text(toBox(r));
            EXPECT_FALSE(level::overlap(b, own)) << "over its tower " << text(own);
        }
        if (std::string(c.where) == "the middle") {
            // Where the layout puts them: the upgrade above the tower, the sale below.
            EXPECT_GT(menu->getItem("upgrade")->getPositionY(), 0);
            EXPECT_EQ(menu->getItem("upgrade")->getPositionX(), 0);
            EXPECT_LT(menu->getItem("sell")->getPositionY(), 0);
            EXPECT_EQ(menu->getItem("sell")->getPositionX(), 0);
        }
    }
    game->getUpgradeMenu()->hide();
}

// The fourth level's high place stands on a knoll wider than its pad: the card of a tower at any other
// place leaves the whole knoll in view, not only the stone on it.
TEST_F(ShippedBattle, ATowersCardLeavesAHighPlacesKnollInView) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    // Building and selling replace a place's node: the places are known by where they stand.
    struct Place {
        Vec2 at;
        bool high;
    };
    std::vector<Place> places;
    for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
        if (p->isVisible() && p->isActive()) places.push_back({p->getPosition(), p->getRadius() > 1});
    ASSERT_GE(places.size(), 2u);
    ASSERT_TRUE(std::any_of(places.begin(), places.end(), [](const Place& p) { return p.high; }))
        << "no high place on the level";
    Node* map = game->getScroller();
    for (const Place& place : places) {
        SCOPED_TRACE("the place at " + std::to_string(static_cast<int>(place.at.x)) + "x" +
                     std::to_string(static_cast<int>(place.at.y)));
        IntrusivePtr<Unit> tower = build(place.at, "rime");
        ASSERT_TRUE(tower);
        MenuTower* menu = openMenu(tower);
        Node* card = menu->getChildByName("desc");
        ASSERT_TRUE(card && card->isVisible());
        const level::Box box = screenBox(card);
        for (const Place& other : places) {
            if (other.at == place.at || !other.high) continue;
            // The painter's knoll about a high place, as wide as it draws one.
            const Vec2 at = map->convertToWorldSpace(other.at);
            const level::Box knoll{at.x - 83, at.y - 60, at.x + 83, at.y + 52};
            EXPECT_FALSE(level::overlap(box, knoll))
                << "the card " << text(box) << " meets the knoll " << text(knoll);
        }
        menu->hide();
        game->getBoard().sellTower(tower);
        run(30);
    }
}

// A wave icon on show where the upgrade button's layout place is: the menu opened then puts the button
// off it, and the icon, there first, stays where it stood.
TEST_F(ShippedBattle, AWaveIconOnShowKeepsTheUpgradeButtonOffIt) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    ASSERT_FALSE(game->getTowerPlaces().empty());
    IntrusivePtr<Unit> tower = build(game->getTowerPlaces().front()->getPosition(), "bolter");
    ASSERT_TRUE(tower);
    Node* map = tower->getParent();
    tower->setPosition(map->convertToNodeSpace(Vec2(683, 384)));
    MenuTower* menu = openMenu(tower);
    mlMenuItem* upgrade = menu->getItem("upgrade");
    ASSERT_TRUE(upgrade && upgrade->isVisible());
    const level::Box home = screenBox(upgrade);
    menu->hide();
    run(30);

    // The icon's middle a little above the button's, so that it stays clear of the tower below.
    const Vec2 at((home.x0 + home.x1) / 2, home.y1);
    WaveInfo wave;
    wave.waveNumber = 999;
    const size_t before = game->getWaveIcons().size();
    game->addWaveIcon(map->convertToNodeSpace(at), wave, 0.0f);
    ASSERT_EQ(game->getWaveIcons().size(), before + 1);
    WaveIcon* icon = game->getWaveIcons().back().get();
    run(2);
    ASSERT_TRUE(icon->isVisible());
    const Vec2 iconAt = icon->getPosition();
    const level::Box iconBox =
        toBox(waveIconPlacement::iconBox(icon->getParent()->convertToWorldSpace(iconAt)));
    ASSERT_TRUE(level::overlap(home, iconBox))
        << "the icon " << text(iconBox) << " is not on the button's place " << text(home);

    openMenu(tower);
    const level::Box moved = screenBox(upgrade);
    EXPECT_FALSE(level::overlap(moved, iconBox))
        << "the upgrade button " << text(moved) << " under the icon " << text(iconBox);
    EXPECT_EQ(icon->getPosition(), iconAt) << "the icon gave way to the menu";
    menu->hide();
}

// A wave icon that comes up while a tower's menu is open keeps off the menu's buttons, which stay where
// the menu put them.
TEST_F(ShippedBattle, AWaveIconComingUpOverAnOpenMenuKeepsOffItsButtons) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    ASSERT_FALSE(game->getTowerPlaces().empty());
    IntrusivePtr<Unit> tower = build(game->getTowerPlaces().front()->getPosition(), "bolter");
    ASSERT_TRUE(tower);
    Node* map = tower->getParent();
    tower->setPosition(map->convertToNodeSpace(Vec2(683, 384)));
    MenuTower* menu = openMenu(tower);
    mlMenuItem* upgrade = menu->getItem("upgrade");
    ASSERT_TRUE(upgrade && upgrade->isVisible());
    const level::Box placed = screenBox(upgrade);

    const Vec2 at((placed.x0 + placed.x1) / 2, placed.y1);
    WaveInfo wave;
    wave.waveNumber = 999;
    game->addWaveIcon(map->convertToNodeSpace(at), wave, 0.0f);
    WaveIcon* icon = game->getWaveIcons().back().get();
    run(2);
    ASSERT_TRUE(icon->isVisible());
    const level::Box iconBox =
        toBox(waveIconPlacement::iconBox(icon->getParent()->convertToWorldSpace(icon->getPosition())));
    for (const char* name : {"upgrade", "upgrade_un", "sell"})
        if (mlMenuItem* item = menu->getItem(name); item && item->isVisible()) {
            EXPECT_FALSE(level::overlap(screenBox(item), iconBox))
                << "the icon " << text(iconBox) << " on the " << name << " button " << text(screenBox(item));
        }
    EXPECT_EQ(screenBox(upgrade).x0, placed.x0);
    EXPECT_EQ(screenBox(upgrade).y0, placed.y0);
    menu->hide();
}
