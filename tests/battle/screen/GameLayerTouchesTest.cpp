// Touches on the battle screen, injected as the engine would hand them over: what is a tap, which place a
// tap hits, the menus that follow the selection, a tower built, upgraded and sold by taps and clicks, and
// one killed under its open menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/BattleTouches.h"
#include "../support/TowerFixture.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveInfo.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;
using battletest::TowerTest;

namespace {

class Touches : public TowerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TowerTest::SetUp());
        // The real screen, not the recording one.
        layer.reset();
        game = ::make<GameLayer>();
        ASSERT_TRUE(game->init());
        game->getScroller()->setContentSize(Size(1024, 768));
        scene->addChild(game);
        game->getBoard().loadLevel(2, 0);
        game->getBoard().startGame();
        game->setInputAllowed(true);
        frames(40);  // the menus' first hide is over
    }

    void TearDown() override {
        if (game) game->removeFromParent();
        game.reset();
        TowerTest::TearDown();
    }

    IntrusivePtr<TowerPlace> place(const Vec2& at, bool active = true) {
        TowerPlaceInfo info;
        info.position = at;
        info.active = active;
        return game->addTowerPlace(info);
    }

    // A finger down on the map point and up `move` further, in the engine's screen coordinates.
    void tap(const Vec2& at, const Vec2& move = Vec2::ZERO, bool settle = true) {
        // The map unzoomed at the origin, so map and screen distances are the same.
        Scroller* map = game->getScroller();
        map->setScale(1);
        map->setPosition(Vec2::ZERO);
        IntrusivePtr<Touch> touch = ::make<Touch>();
        const Vec2 down = map->convertToWorldSpace(at);
        const Vec2 up = map->convertToWorldSpace(at + move);
        touch->setTouchInfo(7, down.x, down.y);
        game->onTouchesBegan({touch.get()}, nullptr);
        touch->setTouchInfo(7, up.x, up.y);
        game->onTouchesEnded({touch.get()}, nullptr);
        if (settle) frames(40);  // past the menus' appearance
    }

    // An archer built on a new place at `at` through the build menu.
    IntrusivePtr<Unit> buildArcher(const Vec2& at) {
        place(at);
        setGold(200);
        tap(at);
        game->getBuildMenu()->getItem("archer")->activate();
        game->getBuildMenu()->getConfirmItem()->activate();
        frames(40);
        return game->getBoard().findUnitByName("archer");
    }

    int touchEffects() const {
        int count = 0;
        for (Node* child : game->getChildren())
            if (child->getLocalZOrder() == 9 && dynamic_cast<Sprite*>(child)) ++count;
        return count;
    }

    IntrusivePtr<GameLayer> game;
};

}  // namespace

TEST_F(Touches, ATapMovesLessThanFifty) {
    IntrusivePtr<TowerPlace> spot = place(Vec2(500, 400));
    ASSERT_TRUE(spot);
    tap(Vec2(500, 400), Vec2(50, 0));
    EXPECT_FALSE(game->getSelectedTowerPlace());
    tap(Vec2(500, 400), Vec2(49.9f, 0));
    EXPECT_EQ(game->getSelectedTowerPlace(), spot);
}

TEST_F(Touches, APlaceIsHitWithinItsEllipseAndTiesGoToTheEarlier) {
    IntrusivePtr<TowerPlace> left = place(Vec2(400, 400));
    IntrusivePtr<TowerPlace> right = place(Vec2(600, 400));
    ASSERT_TRUE(left && right);
    struct Case {
        Vec2 tap;
        TowerPlace* hit;
    };
    const Case cases[] = {
        {{500, 400}, left.get()},   // 100 beside both: the earlier
        {{400, 470}, nullptr},      // 70 above: 1.5 x 70 = 105
        {{660, 450}, right.get()},  // 3600 + 5625 <= 10000
        {{300, 400}, left.get()},
    };
    for (const Case& c : cases) {
        tap(Vec2(-500, -500));  // nothing selected to begin with
        tap(c.tap);
        EXPECT_EQ(game->getSelectedTowerPlace().get(), c.hit) << c.tap.x << "," << c.tap.y;
    }
    // A place already standing at a point keeps another from being added there.
    EXPECT_FALSE(place(Vec2(420, 400)));
}

TEST_F(Touches, PlacesOpenAndCloseTheBuildMenu) {
    IntrusivePtr<TowerPlace> open = place(Vec2(400, 400));
    IntrusivePtr<TowerPlace> closed = place(Vec2(700, 400), false);
    MenuCreateTower* menu = game->getBuildMenu();
    ASSERT_TRUE(menu && open && closed);
    tap(Vec2(400, 400));
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(menu->getPlacePosition(), Vec2(400, 400));
    tap(Vec2(400, 400));
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(game->getSelectedTowerPlace());
    tap(Vec2(700, 400));
    EXPECT_EQ(game->getSelectedTowerPlace(), closed);
    EXPECT_TRUE(menu->isHidden());
}

TEST_F(Touches, ATapOnNothingShowsTheTouchEffect) {
    const int before = touchEffects();
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(3, 800, 100);
    game->onTouchesBegan({touch.get()}, nullptr);
    game->onTouchesEnded({touch.get()}, nullptr);
    EXPECT_EQ(touchEffects(), before + 1);
}

TEST_F(Touches, WithInputOffNothingChanges) {
    IntrusivePtr<TowerPlace> spot = place(Vec2(500, 400));
    game->setInputAllowed(false);
    const int before = touchEffects();
    tap(Vec2(500, 400));
    EXPECT_FALSE(game->getSelectedTowerPlace());
    EXPECT_EQ(touchEffects(), before);
    // An end without its beginning does nothing either.
    game->setInputAllowed(true);
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(4, 500, 400);
    game->onTouchesEnded({touch.get()}, nullptr);
    EXPECT_FALSE(game->getSelectedTowerPlace());
}

TEST_F(Touches, ATowerIsBuiltUpgradedAndSoldByTaps) {
    place(Vec2(400, 400));
    setGold(200);
    MenuCreateTower* build = game->getBuildMenu();
    MenuTower* upgrade = game->getUpgradeMenu();
    ASSERT_TRUE(build && upgrade);

    tap(Vec2(400, 400));
    ASSERT_FALSE(build->isHidden());
    build->getItem("archer")->activate();
    build->getConfirmItem()->activate();
    IntrusivePtr<Unit> tower = game->getBoard().findUnitByName("archer");
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->getPosition(), Vec2(400, 400));
    EXPECT_EQ(gold(), 150);
    EXPECT_TRUE(game->getTowerPlaces().empty());
    frames(40);

    tap(Vec2(410, 400));
    EXPECT_EQ(game->getSelectedUnit(), tower.get());
    ASSERT_FALSE(upgrade->isHidden());
    upgrade->getItem("upgrade")->activate();
    IntrusivePtr<Unit> raised = game->getBoard().findUnitByName("archer");
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->getLevel(), 2);
    EXPECT_EQ(gold(), 70);

    tap(Vec2(-500, -500));
    tap(Vec2(400, 400));
    ASSERT_FALSE(upgrade->isHidden());
    upgrade->getSellItem()->activate();
    upgrade->getItem("confirm")->activate();
    EXPECT_FALSE(game->getBoard().findUnitByName("archer"));
    EXPECT_EQ(gold(), 135);
    ASSERT_EQ(game->getTowerPlaces().size(), 1u);
    EXPECT_EQ(game->getTowerPlaces()[0]->getPosition(), Vec2(400, 400));
}

TEST_F(Touches, ASecondTapOnATowerDeselectsIt) {
    place(Vec2(200, 200));
    setGold(200);
    tap(Vec2(200, 200));
    game->getBuildMenu()->getItem("archer")->activate();
    game->getBuildMenu()->getConfirmItem()->activate();
    IntrusivePtr<Unit> tower = game->getBoard().findUnitByName("archer");
    ASSERT_TRUE(tower);
    frames(40);
    tap(Vec2(200, 200));
    EXPECT_FALSE(game->getUpgradeMenu()->isHidden());
    tap(Vec2(200, 200));
    EXPECT_TRUE(game->getUpgradeMenu()->isHidden());
    EXPECT_FALSE(game->getSelectedUnit());
}

TEST_F(Touches, ATowerKilledWithItsMenuOpenTakesTheMenuAlongAndIsNeitherUpgradedNorSold) {
    place(Vec2(300, 300));
    setGold(500);
    tap(Vec2(300, 300));
    game->getBuildMenu()->getItem("archer")->activate();
    game->getBuildMenu()->getConfirmItem()->activate();
    IntrusivePtr<Unit> tower = game->getBoard().findUnitByName("archer");
    ASSERT_TRUE(tower);
    frames(40);
    tap(Vec2(300, 300));
    MenuTower* menu = game->getUpgradeMenu();
    ASSERT_FALSE(menu->isHidden());
    ASSERT_EQ(game->getSelectedUnit(), tower.get());

    // The battle under way, a creep far down its road; a blast takes the tower in the next frame.
    GameBoard& board = game->getBoard();
    WaveInfo wave;
    wave.waveNumber = 0;
    board.onWaveStarted(wave);
    RoutePoint from, to;
    from.position = {0, 700};
    to.position = {1000, 700};
    board.spawnUnitOnRoute("runner", {from, to}, from.position, 0, 1);
    tower->setHealth(0);
    board.update(kFrame);
    ASSERT_FALSE(board.findUnitByName("archer"));
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(game->getSelectedUnit());
    EXPECT_FALSE(menu->getUnit());

    const int before = gold();
    if (mlMenuItem* upgrade = menu->getItem("upgrade")) upgrade->activate();
    EXPECT_FALSE(board.upgradeTower(tower));
    board.sellTower(tower);
    EXPECT_EQ(gold(), before);
    EXPECT_FALSE(board.findUnitByName("archer"));
    EXPECT_TRUE(game->getTowerPlaces().empty()) << "a killed tower gives no place back";
}

TEST_F(Touches, ATowerIsHitAnywhereOnItsPicture) {
    IntrusivePtr<Unit> tower = buildArcher(Vec2(400, 300));
    ASSERT_TRUE(tower);
    // The tower's picture rises from its foot, as the shipped towers' base and head do.
    Sprite* picture = Sprite::create();
    picture->setContentSize(Size(60, 150));
    picture->setPosition(Vec2(0, 75));
    tower->addChild(picture);
    const struct {
        const char* what;
        Vec2 at;
        bool hit;
    } cases[] = {
        {"the foot", {410, 300}, true},           {"the head, far above the foot", {400, 440}, true},
        {"the picture's side", {428, 380}, true}, {"beside the picture", {440, 400}, false},
        {"above the picture", {400, 470}, false},
    };
    for (const auto& c : cases) {
        tap(Vec2(-500, -500));
        ASSERT_FALSE(game->getSelectedUnit()) << c.what;
        tap(c.at);
        EXPECT_EQ(game->getSelectedUnit() == tower.get(), c.hit) << c.what;
        EXPECT_EQ(!game->getUpgradeMenu()->isHidden(), c.hit) << c.what;
    }
    // A picture hidden is not hit.
    picture->setVisible(false);
    tap(Vec2(-500, -500));
    tap(Vec2(400, 440));
    EXPECT_FALSE(game->getSelectedUnit());
}

TEST_F(Touches, ATowersReachForATapOutOfBoundIsTheUsualOne) {
    IntrusivePtr<Unit> tower = buildArcher(Vec2(400, 300));
    ASSERT_TRUE(tower);
    const struct {
        const char* reach;
        Vec2 at;
        bool hit;
    } cases[] = {
        {"45", {400, 260}, true},
        {"30", {400, 260}, false},
        // NaN made the tower unselectable; a reach past the map took every tap on the field.
        {"nan", {400, 260}, true},
        {"-10", {400, 260}, true},
        {"1e9", {400, -300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        tower->getParamCollection()["menutowerradiusactivete"] = c.reach;
        tap(Vec2(-500, -500));
        ASSERT_FALSE(game->getSelectedUnit());
        tap(c.at);
        EXPECT_EQ(game->getSelectedUnit() == tower.get(), c.hit);
    }
}

// "Not enough coppers" closes the build menu and leaves the pad lit: the next tap on it is for the menu.
TEST_F(Touches, ALitPadWhoseMenuWasClosedOpensItAgain) {
    IntrusivePtr<TowerPlace> spot = place(Vec2(400, 400));
    MenuCreateTower* menu = game->getBuildMenu();
    ASSERT_TRUE(menu && spot);
    tap(Vec2(400, 400));
    ASSERT_FALSE(menu->isHidden());
    menu->hide();
    frames(40);
    ASSERT_EQ(game->getSelectedTowerPlace(), spot);
    tap(Vec2(400, 400));
    EXPECT_EQ(game->getSelectedTowerPlace(), spot);
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(menu->getPlacePosition(), Vec2(400, 400));
    // With its menu up, a second tap still puts it out.
    tap(Vec2(400, 400));
    EXPECT_FALSE(game->getSelectedTowerPlace());
    EXPECT_TRUE(menu->isHidden());
}

// A hint closed by a tap on a tower or a pad: the same tap opens that tower's or pad's menu, as it would
// have without the hint.
TEST_F(Touches, TheTapThatClosesAHintAlsoSelectsWhatLiesUnderIt) {
    IntrusivePtr<Unit> tower = buildArcher(Vec2(400, 300));
    ASSERT_TRUE(tower);
    IntrusivePtr<TowerPlace> spot = place(Vec2(700, 300));
    ASSERT_TRUE(spot);
    tap(Vec2(-500, -500));
    writeResource("ini/tutorial/t_hint.xml",
                  "<node name=\"t_hint\" parent=\"/gamelayer/interface\" closebytap=\"yes\"/>");
    writeResource("ini/tutorial/tutorials.xml",
                  "<t><list><t_hint filename=\"ini/tutorial/t_hint.xml\" count=\"5\"/></list><events><run>"
                  "<hint_go value=\"t_hint\"/></run></events></t>");
    TutorialManager* tutorials = TutorialManager::getInstance();
    tutorials->reset();
    game->setNormalTouchMode();
    game->getScroller()->setScale(1);
    game->getScroller()->setPosition(Vec2::ZERO);
    const struct {
        const char* what;
        Vec2 at;
        bool tower, place;
    } cases[] = {
        {"a tower", {405, 305}, true, false},
        {"a pad", {700, 300}, false, true},
        {"empty ground", {900, 600}, false, false},
    };
    for (const auto& c : cases) {
        tap(Vec2(-500, -500));
        ASSERT_TRUE(tutorials->dispatch("hint_go")) << c.what;
        frames(1);
        battletest::dispatchTap(game->getScroller()->convertToWorldSpace(c.at));
        frames(40);
        EXPECT_FALSE(tutorials->getCurrent()) << c.what;
        EXPECT_EQ(game->getSelectedUnit() == tower.get(), c.tower) << c.what;
        EXPECT_EQ(!game->getUpgradeMenu()->isHidden(), c.tower) << c.what;
        EXPECT_EQ(game->getSelectedTowerPlace() == spot, c.place) << c.what;
        EXPECT_EQ(!game->getBuildMenu()->isHidden(), c.place) << c.what;
    }
    tutorials->reset();
}

// A charm dropped where it cannot act stays in the satchel; the note says where it acts, at the drop.
TEST_F(Touches, ARefusedCharmSaysWhereItActs) {
    std::filesystem::create_directories(root / "Resources" / "ini" / "gamescene");
    std::filesystem::copy_file(std::filesystem::path(KAV_RESOURCES_DIR) / "ini/gamescene/itemrefused.xml",
                               root / "Resources" / "ini/gamescene/itemrefused.xml",
                               std::filesystem::copy_options::overwrite_existing);
    game->getScroller()->setScale(1);
    game->getScroller()->setPosition(Vec2(-100, -50));
    const struct {
        int layer;
        const char* reason;
    } cases[] = {
        {UNIT_LAYER_EARTH, "bonusitem_refused_road"},
        {UNIT_LAYER_ANY, "bonusitem_refused_way"},
    };
    for (const auto& c : cases) {
        game->onBonusItemRefused(Vec2(500, 300), c.layer);
        int notes = 0;
        Node* note = nullptr;
        for (Node* child : game->getInterface()->getChildren())
            if (child->getName() == "itemrefused") {
                ++notes;
                note = child;
            }
        ASSERT_EQ(notes, 1) << c.reason << ": one note, the last refusal's";
        EXPECT_EQ(note->getPosition(), Vec2(400, 250)) << c.reason;
        auto* text = dynamic_cast<Label*>(note->getChildByName("text"));
        ASSERT_TRUE(text) << c.reason;
        EXPECT_EQ(text->getString(), Language::getInstance()->string(c.reason)) << c.reason;
    }
    // It goes by itself.
    for (int i = 0; i < 300 && game->getInterface()->getChildByName("itemrefused"); ++i)
        frames(1);
    EXPECT_FALSE(game->getInterface()->getChildByName("itemrefused"));
}
