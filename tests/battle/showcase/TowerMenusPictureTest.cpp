// The build bar and the upgrade menu as a new player first sees them: the shipped first level and menus
// from the staged game data, headless, against reference/build_menu.png, upgrade_menu.png and
// sell_confirm.png.
// The bar over the first place with the bolt thrower picked (its confirmation, description and range),
// then the same tower built and tapped (its upgrade and sale with their prices, and its range), and the
// sale's confirmation with the price it gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/RouteGeometry.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/TowerCard.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/support/ImageTest.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramFolder.h"
#include "framework/support/StagedGame.h"

using namespace cocos2d;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The menus are what is judged: the level under them (props, icons the flow of the level adds) may change
// a little of the picture without failing it, a menu missing a part may not.
constexpr double kMenuTolerance = 0.01;

void run(int frames) {
    for (int i = 0; i < frames; ++i)
        Director::getInstance()->drawScene(kFrame);
}

// A child's box in its card's space.
Rect boxIn(Node* card, const std::string& name) {
    Node* child = card->getChildByName(name);
    return child ? child->getBoundingBox() : Rect();
}

// Every tower's description and every reason a tower is barred, on the card of `menu`: the text stays
// inside the parchment, under the name, and stands off the ratings' captions by more than its own lines
// stand apart, so its last line does not read as the start of the ratings.
void expectCardTextsFit(Node* menu) {
    Node* card = menu->getChildByName("desc");
    ASSERT_TRUE(card);
    auto* text = dynamic_cast<Label*>(card->getChildByName("text"));
    ASSERT_TRUE(text);
    TowerCard shown;
    shown.bind(menu);
    const Rect panel = boxIn(card, "panel");
    const float line = text->getLineHeight() * text->getScaleY();
    for (const char* tower : {"bolter", "mortar", "coil", "prism", "brazier", "rime"})
        for (const char* reason : {"", "build_locked", "build_excluded", "build_excluded_hard"}) {
            if (*reason)
                shown.showReason(tower, reason);
            else
                shown.show(tower, 0);
            SCOPED_TRACE(text->getString());
            ASSERT_FALSE(text->getString().empty());
            const Rect box = text->getBoundingBox();
            EXPECT_GE(box.getMinX(), panel.getMinX() + 16);
            EXPECT_LE(box.getMaxX(), panel.getMaxX() - 16);
            EXPECT_LE(box.getMaxY(), boxIn(card, "name").getMinY()) << "runs into the name";
            for (const char* caption : {"dmg_caption", "rng_caption", "spd_caption"})
                EXPECT_GE(box.getMinY(), boxIn(card, caption).getMaxY() + line / 3)
                    << "touches the ratings' caption " << caption;
        }
}

}  // namespace

// Both menus in the language; the pictures are named with the suffix.
void pictureMenus(const std::string& language, const std::string& suffix) {
    namespace fs = std::filesystem;
    if (!kavtest::stagedArt()) GTEST_SKIP() << "no staged game data";
    const fs::path launch = fs::current_path();
    {
        kavtest::OffscreenStage stage(683, 384, 1366, 768);
        ASSERT_NE(stage.view(), nullptr);
        resetScreenSizeOfPoints();
        kavtest::ProgramFolder folder("menus", {.enter = true, .savesInside = true});
        ASSERT_TRUE(folder.ok());
        kavtest::linkStagedData(folder.root());
        mlUserData::unload();
        ScoreCounter::getInstance()->reload();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage(language);
        // The language's own fonts (the Cyrillic pages) come first.
        Language::getInstance()->rebuildSearchPaths();
        kavtest::loadSheets({"game", "gameother", "images", "towers", "units", "fx", "splash"});
        mlTowersInfo* towers = mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
        towers->unlockTowers();
        WaveGenerator::getInstance()->reset();
        battletest::registerGameTypes();
        std::srand(7);

        IntrusivePtr<GameScene> scene = ::create<GameScene>(0, 0);
        ASSERT_TRUE(scene);
        GameLayer* game = scene->getGameLayer();
        ASSERT_TRUE(game);
        stage.run(scene, 1);
        // Waves wait: the picture shows the menus, not the Murk.
        WaveGenerator::getInstance()->setRunning(false);
        game->setInputAllowed(true);
        run(30);

        battletest::tapMap(game, Vec2(470, 461));
        run(30);
        MenuCreateTower* build = game->getBuildMenu();
        ASSERT_TRUE(build && !build->isHidden());
        ASSERT_TRUE(build->getItem("bolter"));
        build->getItem("bolter")->activate();
        run(30);
        ASSERT_TRUE(build->getConfirmItem() && build->getConfirmItem()->isVisible());
        ASSERT_TRUE(isRangeCircleShown());
        // Locked for a new player (and excluded on the first level): the lock, whatever the coppers.
        EXPECT_TRUE(build->getItem("coil")->isVisible());
        EXPECT_FALSE(build->getUnavailableItem("coil")->isVisible());
        EXPECT_TRUE(kavtest::matchesReferenceFrom(launch, stage.view(), "../battle/showcase",
                                                  "build_menu" + suffix, 8, kMenuTolerance));

        const int gold = ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
        build->getConfirmItem()->activate();
        IntrusivePtr<Unit> tower = game->getBoard().findUnitByName("bolter");
        ASSERT_TRUE(tower);
        EXPECT_EQ(ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney), gold - 70);
        run(40);
        battletest::tapMap(game, Vec2(470, 470));
        run(30);
        MenuTower* upgrade = game->getUpgradeMenu();
        ASSERT_TRUE(upgrade && !upgrade->isHidden());
        EXPECT_TRUE(upgrade->getItem("upgrade")->isVisible());
        EXPECT_TRUE(kavtest::matchesReferenceFrom(launch, stage.view(), "../battle/showcase",
                                                  "upgrade_menu" + suffix, 8, kMenuTolerance));

        // The sale's confirmation, its price still shown (the first level hides the sale; shown here as
        // every later level shows it).
        mlMenuItem* sell = upgrade->getSellItem();
        ASSERT_TRUE(sell);
        sell->setVisible(true);
        sell->activate();
        run(10);
        ASSERT_TRUE(upgrade->getItem("confirm")->isVisible());
        EXPECT_TRUE(kavtest::matchesReferenceFrom(launch, stage.view(), "../battle/showcase",
                                                  "sell_confirm" + suffix, 8, kMenuTolerance));
        {
            SCOPED_TRACE("the build bar's card");
            expectCardTextsFit(build);
        }
        {
            SCOPED_TRACE("the upgrade menu's card");
            expectCardTextsFit(upgrade);
        }

        scene->removeAllChildren();
        scene.reset();
        Director::getInstance()->purgeDirector();
        ImageManager::getInstance()->reset();
        mlTowersInfo::getInstance()->clear();
        mlUserData::unload();
        Language::getInstance()->setLanguage("en");
    }
    resetScreenSizeOfPoints();
    fs::current_path(launch);
}

TEST(TowerMenusPicture, TheBuildBarAndTheUpgradeMenuOnTheFirstLevel) {
    pictureMenus("en", "");
}

// Russian texts run longer: the description's name, lines and captions still stand apart.
TEST(TowerMenusPicture, TheSameInRussian) {
    pictureMenus("ru", "_ru");
}
