// The battle scene and its game layer: the level's map, props and counters, the frame, the speed toggle,
// leaving and coming back to the screen, the restart and the result layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/data/BattleMode.h"
#include "battle/screen/Decoration.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/ScoresNode.h"
#include "battle/units/Unit.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;
using screentest::ScreenTest;
using screentest::textOf;

namespace {

// Each test builds a real battle through open(), which hands back the scene and keeps its game
// layer in the fixture, where creeps() and the checks read it. So open() comes first, and a
// restart, which replaces the layer, calls for setting the pointer anew. Opening alone gives the
// map, the counters and the callbacks. Where running, pausing or the fixed step matters, the test
// calls onEnter itself and ends with onExit, because the scheduler's time scale and step outlive a
// scene. Parameter and map files are written before open(), since a battle reads them as it is
// built.
class Battle : public ScreenTest {
protected:
    // A failed creation returns null and leaves the layer pointer as it was, so callers assert the
    // scene before they touch the layer.
    IntrusivePtr<GameScene> open(int level, int mode = 0) {
        IntrusivePtr<GameScene> scene = ::create<GameScene>(level, mode);
        if (scene) layer = scene->getGameLayer();
        return scene;
    }

    // Looks only at direct children of the objects node and keeps those of the creep type, so
    // towers and props standing there are left out. Needs an opened battle, as the layer is not
    // checked for null.
    std::vector<Unit*> creeps() const {
        std::vector<Unit*> out;
        for (Node* child : layer->getObjects()->getChildren())
            if (auto* unit = dynamic_cast<Unit*>(child))
                if (unit->getUnitType() == UNIT_TYPE_CREEP) out.push_back(unit);
        return out;
    }

    // Not owned: the scene keeps the layer alive. It is null until the first open() succeeds and
    // goes stale when the scene is released or restarted.
    GameLayer* layer = nullptr;
};

TEST_F(Battle, LevelZeroShowsTheFirstMapWithItsPropsAndCounters) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(GameLayer::current, layer);
    EXPECT_EQ(GameScene::current, scene.get());
    EXPECT_EQ(layer->getName(), "gamelayer");
    EXPECT_EQ(scene->getMainLayer().get(), layer);

    ASSERT_NE(layer->getBackground(), nullptr);
    EXPECT_EQ(layer->getBackground()->getParent(), layer->getScroller());
    EXPECT_EQ(layer->getMapSize(), Size(1024, 768));
    EXPECT_EQ(layer->getScroller()->getScrollableSize(), Size(1024, 768));

    // Decorations: a prop at y 100 without z gets -100; a given z stays and runs "onstart"; one without
    // a description is left out; one at the origin gets 0 and runs nothing.
    Node* objects = layer->getObjects();
    auto* bush = dynamic_cast<Decoration*>(objects->getChildByName("bush"));
    ASSERT_NE(bush, nullptr);
    // The depth is the height negated: a prop at y 50 would get -50 and be drawn over this one, as
    // nearer to the viewer.
    EXPECT_EQ(bush->getLocalZOrder(), -100);
    EXPECT_EQ(bush->getMapPosition(), Vec2(200, 100));
    EXPECT_TRUE(bush->isTouchable());
    auto* lamp = dynamic_cast<Decoration*>(objects->getChildByName("lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->getLocalZOrder(), 5);
    EXPECT_EQ(lamp->getTag(), 5);
    EXPECT_EQ(lamp->getActionText(), "RotateBy[1,90]");
    EXPECT_NE(lamp->getAction(), nullptr);
    EXPECT_EQ(objects->getChildByName("ghost"), nullptr);
    // The missing node alone would also pass if the entry had never been read; the log line shows
    // it was reached and left out.
    EXPECT_TRUE(logged("[ghost]"));
    Node* corner = objects->getChildByName("corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getLocalZOrder(), 0);
    EXPECT_NE(corner->getTag(), 5);

    // The counters stand at the top of the screen over the layer.
    ScoresNode* hud = scene->getHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getParent(), scene.get());
    // The y axis points up, so 768 is the top edge of the 768 high design view. As a child of the
    // scene, the counters stay put when the map scrolls.
    EXPECT_EQ(hud->getPosition(), Vec2(0, 768));
    // Compared with the live counter and not a literal, so the level's number of lives can change
    // without touching this test.
    EXPECT_EQ(textOf(hud->getChildByName("health")), std::to_string(counter(ScoreCounter::kLives)));

    // 12 and 30 differ from the 20 and 0 a battle falls back to without these entries, so they
    // prove that the values were read.
    EXPECT_FLOAT_EQ(layer->getWaveCooldown(), 12.0f);
    EXPECT_EQ(layer->getStartWaveBonus(), 30);
    EXPECT_EQ(layer->getExcludedTowers(), std::vector<std::string>{"catapult"});
    EXPECT_EQ(mlUserData::current()->get("lastgameresult"), "0");
    ASSERT_NE(layer->getInterface(), nullptr);
    EXPECT_EQ(layer->getInterface()->getLocalZOrder(), 9);
    ASSERT_NE(layer->getMenu(), nullptr);
    // The buttons already exist at this point, but the menu as a whole takes no input yet.
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    EXPECT_NE(getNodeByPath(layer, "interface/menu/pause"), nullptr);
    EXPECT_NE(getNodeByPath(layer, "interface/menu/shop"), nullptr);
    EXPECT_EQ(currentBattleMode(), 0);
}

TEST_F(Battle, CreepsWalkThePreplacedTowerShootsAndTheCountersFollow) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    Node* waves = scene->getHud()->getChildByName("waves");
    EXPECT_EQ(textOf(waves), "0/1");
    play(1);
    // Steps one at a time to catch the counter right at the first wave; whichever shows first, the
    // wave index or a creep, ends the wait.
    while (generator()->getWaveIndex() == 0 && creeps().empty())
        play(1);
    EXPECT_EQ(textOf(waves), "1/1");

    // The runners reach the tower's range after about four and a half seconds.
    play(60 * 8);
    const std::vector<Unit*> walking = creeps();
    ASSERT_FALSE(walking.empty());
    bool hurt = false;
    for (Unit* creep : walking) {
        EXPECT_GT(creep->getPositionX(), 0.0f);
        // One damaged runner is enough, since the tower need not have hit them all. Those already
        // killed are no longer in the list.
        hurt = hurt || creep->getHealth() < creep->getMaxHealth();
    }
    EXPECT_TRUE(hurt) << "the tower beside the road shot nobody";

    // The label is cut at zero: a count of -4 reads "0", not "-4".
    setCounter(ScoreCounter::kLives, -4);
    EXPECT_EQ(textOf(scene->getHud()->getChildByName("health")), "0");
}

TEST_F(Battle, WithoutItsMapImageTheBattleRunsOnTheDefaultMapAndTheDefaultCooldown) {
    // The file is well formed but holds neither the cooldown nor the bonus, so both must come from
    // the defaults.
    writeResource("ini/gameparams.xml", "<params><param name=\"other\" value=\"4\"/></params>");
    // Level 50 borrows the first map's description, which leaves the picture as the only thing it
    // lacks.
    writeResource("ini/maps/map50.xml", folder().readFile("Resources/ini/maps/map1.xml"));
    IntrusivePtr<GameScene> scene = open(50);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(layer->getBackground(), nullptr);
    // The picture's number is one above the level's index: level 50 asks for map51.
    EXPECT_TRUE(logged("[images/maps/map51.jpg]"));
    // The default size equals the first map's, so it is the null background above that shows no
    // picture was loaded.
    EXPECT_EQ(layer->getMapSize(), Size(1024, 768));
    EXPECT_FLOAT_EQ(layer->getWaveCooldown(), 20.0f);
    EXPECT_EQ(layer->getStartWaveBonus(), 0);

    // Without the entry (the shipped file stands behind the fixture's on the search path, so the file
    // itself cannot be missing here).
    writeResource("ini/gameparams.xml", "<gameparams/>");
    // The former scene is still held while the new one is built and is let go at the assignment;
    // open() has by then moved the layer pointer to the new battle.
    scene = open(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(layer->getStartWaveBonus(), 0);
}

TEST_F(Battle, TheShippedParametersPayTheEarlyStartBonusAndOutOfBoundValuesAreCut) {
    struct Case {
        const char* what;
        std::string file;
        int bonus;
        const char* told;
    };
    // The last three rows all end at 0, the same as having no entry, so only the logged text tells
    // a refused value from an unknown name. The first row's 30 is the shipped file's own value and
    // has to follow it if that changes.
    const std::vector<Case> cases = {
        {"the shipped file",
         folder().readFile(std::string(KAV_TESTS_DIR) + "/../Resources/ini/gameparams.xml"), 30, nullptr},
        {"a bonus below nothing",
         R"(<gameparams><param name="max_score_for_start_wave" value="-300"/></gameparams>)", 0,
         "ini/gameparams.xml param value: whole count [-300]"},
        {"a bonus of NaN", R"(<gameparams><param name="max_score_for_start_wave" value="nan"/></gameparams>)",
         0, "[nan]"},
        {"an entry no reader takes",
         R"(<gameparams><param name="max_score_for_strat_wave" value="9"/></gameparams>)", 0,
         "no reader takes the entry [max_score_for_strat_wave]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeResource("ini/gameparams.xml", c.file);
        // Held inside the loop, so each row's battle is let go before the next file is written.
        IntrusivePtr<GameScene> scene = open(0);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(layer->getStartWaveBonus(), c.bonus);
        if (c.told) {
            EXPECT_TRUE(logged(c.told)) << c.told;
        }
    }
}

TEST_F(Battle, AtTheWidestWindowTheSmallestZoomStillCoversIt) {
    // Set before the scenes open, so that their scrollers take the wide window as the visible
    // size.
    kavtest::showDesignView(director, 1366, 768);
    writeResource("ini/maps/map50.xml", folder().readFile("Resources/ini/maps/map1.xml"));
    for (int level : {0, 50}) {
        SCOPED_TRACE(level);
        IntrusivePtr<GameScene> scene = open(level);
        ASSERT_NE(scene, nullptr);
        Scroller* scroller = layer->getScroller();
        EXPECT_EQ(scroller->getVisibleSize(), Size(1366, 768));
        const float scale = scroller->getScale();
        // A 1024 wide map needs a scale of at least 1366 / 1024, about 1.334, and is then about
        // 1024 high, well over 768. Width is therefore the side that decides, and the half point
        // allows for rounding.
        EXPECT_GE(layer->getMapSize().width * scale, 1366.0f - 0.5f);
        EXPECT_GE(layer->getMapSize().height * scale, 768.0f - 0.5f);
    }
}

TEST_F(Battle, TheSpeedButtonsDoubleTheTimeAndSwapBack) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    Node* fast = getNodeByPath(layer, "interface/menu/timefast");
    Node* normal = getNodeByPath(layer, "interface/menu/timenorm");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(normal, nullptr);
    // The callbacks are fetched by the names the buttons use and run directly, with no sender, so
    // no touch or enabled menu is needed.
    ccMenuCallback toFast = layer->getCallback("timefast");
    ccMenuCallback toNormal = layer->getCallback("timenorm");
    ASSERT_TRUE(toFast);
    ASSERT_TRUE(toNormal);
    EXPECT_TRUE(layer->getCallback("wiki"));
    EXPECT_TRUE(layer->getCallback("itemshop"));
    EXPECT_TRUE(layer->getCallback("showunitinfo"));

    toFast(nullptr);
    // The factor is the layer's own setting, the time scale what the scheduler really runs at; a
    // window over the battle can part the two.
    EXPECT_FLOAT_EQ(layer->getSpeedFactor(), 2.0f);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    EXPECT_FALSE(fast->isVisible());
    EXPECT_TRUE(normal->isVisible());
    toNormal(nullptr);
    EXPECT_FLOAT_EQ(layer->getSpeedFactor(), 1.0f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(fast->isVisible());
    EXPECT_FALSE(normal->isVisible());
}

TEST_F(Battle, AModalLayerOverTheBattleStopsTheFastTimeAndHidesTheFireUntilItGoes) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    IntrusivePtr<Unit> tower = layer->getBoard().findUnitByName("sentry");
    ASSERT_NE(tower, nullptr);
    Node* fire = Node::create();
    fire->setName("fire");
    tower->addChild(fire);

    // Entered by hand, because a node counts as running only after onEnter; without it the check
    // for a stopped layer would pass for nothing.
    scene->onEnter();
    layer->setFastSpeed(true);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    IntrusivePtr<Layer> modal(Layer::create());
    scene->pushLayer(modal, true);
    EXPECT_FALSE(layer->isRunning());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(fire->isVisible());

    // Taking the window away is all it needs: no resume call follows, and the speed returns to the
    // player's 2, not to 1.
    modal->removeFromParent();
    EXPECT_TRUE(layer->isRunning());
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    EXPECT_TRUE(fire->isVisible());
    // Left while still fast: the scheduler serves the following screens too, so the doubled time
    // must not go with them.
    scene->onExit();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Battle, TheBattleStepsInBattleStepsFromItsShowingThroughItsWindowsAndRestartsUntilItGoes) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Zero means no fixed step. Asserted first, so that a step left over from an earlier test is
    // not taken for this battle's.
    ASSERT_EQ(scheduler->getFixedStep(), 0.0f);
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    EXPECT_EQ(scheduler->getFixedStep(), GameLayer::kBattleStep);
    // A window over it steps the same steps at normal speed, so the battle resumes on a whole step.
    layer->setFastSpeed(true);
    IntrusivePtr<Layer> modal(Layer::create());
    scene->pushLayer(modal, true);
    EXPECT_EQ(scheduler->getFixedStep(), GameLayer::kBattleStep);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    modal->removeFromParent();
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    // A restart's new layer steps so from its start, at normal speed.
    GameScene::restart();
    ASSERT_NE(GameLayer::current, nullptr);
    EXPECT_EQ(scheduler->getFixedStep(), GameLayer::kBattleStep);
    // Unlike a closed window, a restart forgets the fast speed: it was 2 just before.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // Gone, the battle leaves the frames to the screens after it, once a frame at normal speed.
    scene->onExit();
    // Both pointers are dropped before the checks: releasing the scene ends its layer, and the
    // plain pointer would otherwise dangle.
    scene = nullptr;
    layer = nullptr;
    EXPECT_EQ(GameLayer::current, nullptr);
    EXPECT_EQ(scheduler->getFixedStep(), 0.0f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Battle, ARestartKeepsTheLevelModeAndCreepsWithOneLayerThatPlays) {
    // Mode 1 and a total of 17 are not what a fresh battle is given here, so finding them later
    // shows they were carried over.
    IntrusivePtr<GameScene> scene = open(0, 1);
    ASSERT_NE(scene, nullptr);
    layer->setCreepTotal(17);
    layer->excludeTower("ballista");
    scene->onEnter();
    // The second round restarts a layer that itself came from a restart, so a value handed on only
    // once would be caught.
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        GameScene::restart();
        GameLayer* fresh = GameLayer::current;
        ASSERT_NE(fresh, nullptr);
        // Must come before creeps() is called, which would otherwise read the layer just replaced.
        layer = fresh;
        EXPECT_EQ(scene->getGameLayer(), fresh);
        EXPECT_EQ(fresh->getBoard().getLevelIndex(), 0);
        EXPECT_EQ(fresh->getBoard().getGameMode(), 1);
        EXPECT_EQ(currentBattleMode(), 1);
        EXPECT_EQ(fresh->getCreepTotal(), 17);
        int layers = 0;
        for (Node* child : scene->getChildren())
            if (dynamic_cast<GameLayer*>(child)) ++layers;
        EXPECT_EQ(layers, 1);
        ASSERT_NE(scene->getHud(), nullptr);
        EXPECT_EQ(scene->getHud()->getParent(), scene.get());
        EXPECT_EQ(textOf(scene->getHud()->getChildByName("waves")), "0/1");
        // The old layer's end left the new level's waves alone, and the new layer runs its frame.
        EXPECT_EQ(generator()->getWavesCount(), 1);
        EXPECT_TRUE(fresh->isRunning());
        EXPECT_NE(fresh->getBackground(), nullptr);
        EXPECT_NE(getNodeByPath(fresh, "interface/menu/timefast"), nullptr);
        // Three seconds bring the runners onto the road but not yet into the tower's range,
        // reached after about four and a half, so none can have been shot.
        play(60 * 3);
        EXPECT_FALSE(creeps().empty());
    }
    scene->onExit();
}

// The counters are the battle's own: a window opened over the battle (the guide, the shop, a page) and
// its shade are drawn over them, as over the field, and the next window over both.
TEST_F(Battle, WindowsAndTheirShadesAreDrawnOverTheCounters) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    IntrusivePtr<Layer> guide(Layer::create());
    IntrusivePtr<Layer> page(Layer::create());
    scene->pushLayer(guide, true);
    scene->pushLayer(page, true);
    // Adding a child only marks the order as changed; the sort normally waits for the next
    // drawing, and none happens here.
    scene->sortAllChildren();
    // The drawing order: children are drawn as they stand after the sort.
    const Vector<Node*>& children = scene->getChildren();
    // Gives the node's place in the drawing order, where a higher index is drawn later and so on
    // top, or -1 for a node that is not a direct child of the scene.
    auto drawn = [&](Node* node) {
        for (int i = 0; i < static_cast<int>(children.size()); ++i)
            if (children.at(i) == node) return i;
        return -1;
    };
    std::vector<int> shades;
    // Collected in drawing order, so the first shade is the lower one, belonging to the guide, and
    // the second the page's.
    for (Node* child : children)
        if (child->getName() == "shadow") shades.push_back(drawn(child));
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_LT(drawn(layer), drawn(scene->getHud()));
    EXPECT_LT(drawn(scene->getHud()), shades[0]);
    EXPECT_LT(shades[0], drawn(guide));
    EXPECT_LT(drawn(guide), shades[1]);
    EXPECT_LT(shades[1], drawn(page));
}

TEST_F(Battle, TheResultLayerLiesAboveTheCounters) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    IntrusivePtr<Layer> result(Layer::create());
    // A depth far below the counters: showEndLayer has to replace it, or the result would lie
    // under them.
    result->setLocalZOrder(-50);
    scene->showEndLayer(result);
    EXPECT_EQ(result->getParent(), scene.get());
    EXPECT_GT(result->getLocalZOrder(), scene->getHud()->getLocalZOrder());
}

TEST_F(Battle, EveryKeyIsIgnoredOnTheBattleScreen) {
    IntrusivePtr<GameScene> scene = open(0);
    ASSERT_NE(scene, nullptr);
    // Escape, the usual way back, is the key tried: the scene stays the current one and no second
    // group joins it.
    layer->onKeyReleased(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
    EXPECT_EQ(GameScene::current, scene.get());
    EXPECT_EQ(scene->getGroups().size(), 1u);
}

}  // namespace
