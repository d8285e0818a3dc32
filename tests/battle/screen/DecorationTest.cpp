// Tapping the props of the map: the taps that shake a bush, the last one that pays and clears it, and the
// taps that change nothing.
#include <gtest/gtest.h>

#include <string>

#include "../support/BattleTouches.h"
#include "ScreenFixture.h"
#include "battle/screen/Decoration.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "framework/documents/mlUserData.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

// Runs a whole battle scene for each test and taps points on its map through the engine's
// dispatcher, so a tap passes the same listeners as a player's. The tests then read the result
// from the prop itself, the gold counter, the lumberjack count in the user data and the log. The
// scene has to be entered before the first tap. The object layer is fetched once in SetUp, so a
// test that builds another scene must fetch it again before tapping.
class Props : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        scene = ::create<GameScene>(0, 0);
        ASSERT_NE(scene, nullptr);
        // Running: the props' tap listeners only hear a running node.
        scene->onEnter();
        objects = GameLayer::current->getObjects();
    }
    void TearDown() override {
        // TearDown also runs when an assertion ended SetUp early, and then the scene can be null.
        if (scene) scene->onExit();
        scene.reset();
        ScreenTest::TearDown();
    }

    // Looked up by name on every call and never kept: once the bush leaves the map this gives
    // null, which is how the tests see it cleared.
    Decoration* bush() const { return dynamic_cast<Decoration*>(objects->getChildByName("bush")); }

    // A tap ended at a map point, through the engine's event dispatcher.
    void tap(const Vec2& mapPoint) {
        // The point is in the object layer's own space and the dispatcher takes world space. Each
        // tap gets a fresh id, starting at 1.
        battletest::dispatchTap(objects->convertToWorldSpace(mapPoint), ++touchId);
    }

    static int lumberjack() { return mlUserData::current()->get<int>("questlumberjackcounter", 0); }

    IntrusivePtr<GameScene> scene;
    // Not owned: the layer belongs to the scene.
    Node* objects = nullptr;
    int touchId = 0;
};

TEST_F(Props, TheLastOfItsTapsPaysTheBushAndClearsIt) {
    ASSERT_NE(bush(), nullptr);
    const int gold = counter(ScoreCounter::kBattleMoney);
    const Vec2 at = bush()->getPosition();
    // The first two of three taps: the touches left go 2, then 1, and the gold stays the same.
    for (int shake = 1; shake <= 2; ++shake) {
        SCOPED_TRACE(shake);
        // Cleared before each tap, so a 77 afterwards proves that this tap ran the event again.
        bush()->setTag(0);
        tap(at);
        ASSERT_NE(bush(), nullptr);
        EXPECT_EQ(bush()->getTag(), 77) << "no \"touch\"";
        EXPECT_EQ(bush()->getTouches(), 3 - shake);
        EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold);
    }
    tap(at);
    EXPECT_EQ(bush(), nullptr);
    EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold + 15);
    EXPECT_EQ(lumberjack(), 1);
    // Nothing is saved by the bush.
    mlUserData::unload();
    // The count lived in memory only, so after the unload it reads as the default 0.
    EXPECT_EQ(lumberjack(), 0);
}

TEST_F(Props, TapsOutsideOnAHiddenBushOrWhileTheBattleTakesNoInputChangeNothing) {
    ASSERT_NE(bush(), nullptr);
    bush()->setTag(0);
    const Vec2 at = bush()->getPosition();
    tap(at + Vec2(25, 0));
    tap(at + Vec2(0, -30));
    bush()->setVisible(false);
    tap(at);
    bush()->setVisible(true);
    // The bush itself is visible here; a hidden parent alone must stop the tap.
    objects->setVisible(false);
    tap(at);
    objects->setVisible(true);
    GameLayer::current->setInputAllowed(false);
    tap(at);
    GameLayer::current->setInputAllowed(true);
    EXPECT_EQ(bush()->getTouches(), 3);
    EXPECT_EQ(bush()->getTag(), 0);
    // The control: the same point works again, so the taps before it were refused for their own
    // reasons.
    tap(at);
    EXPECT_EQ(bush()->getTouches(), 2);
}

TEST_F(Props, AnyInteractiveValueMakesItTouchableOnceAndEachTapCountsOnce) {
    IntrusivePtr<Decoration> stump = ::create<Decoration>();
    ASSERT_NE(stump, nullptr);
    // The value is not read as a yes or no: even "false" makes the prop touchable.
    stump->setProperty("interactive", "false");
    EXPECT_TRUE(stump->isTouchable());
    stump->setProperty("touches", "1");
    stump->setProperty("scores", "");
    stump->setContentSize(Size(20, 20));
    stump->setPosition(600, 600);
    objects->addChild(stump);

    IntrusivePtr<Decoration> twice = ::create<Decoration>();
    ASSERT_NE(twice, nullptr);
    twice->setProperty("interactive", "yes");
    // Were a second listener added here, one tap would take both touches and remove the prop,
    // instead of leaving 1.
    twice->setProperty("interactive", "yes");
    twice->setProperty("touches", "2");
    twice->setProperty("scores", "4");
    twice->setContentSize(Size(20, 20));
    twice->setPosition(800, 600);
    objects->addChild(twice);

    const int gold = counter(ScoreCounter::kBattleMoney);
    tap(Vec2(600, 600));
    // The test's own pointer keeps the removed prop alive, so its parent can still be asked.
    EXPECT_EQ(stump->getParent(), nullptr);
    EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold);
    EXPECT_EQ(lumberjack(), 1);
    tap(Vec2(800, 600));
    EXPECT_EQ(twice->getTouches(), 1);
    EXPECT_NE(twice->getParent(), nullptr);
}

TEST_F(Props, ARewardOutOfBoundPaysNothingAndIsTold) {
    const struct {
        const char* scores;
        int paid;
    } cases[] = {
        {"4", 4},
        // A reward below 0 took the player's coppers; one past any prop's paid what no rule gives.
        {"-30", 0},
        {"99999", 0},
        {"1e9", 0},
        {"lots", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scores);
        // Each case can reuse the same spot, as the tap has removed the prop before it.
        IntrusivePtr<Decoration> stump = ::create<Decoration>();
        ASSERT_NE(stump, nullptr);
        stump->setProperty("interactive", "yes");
        stump->setProperty("touches", "1");
        stump->setProperty("scores", c.scores);
        stump->setContentSize(Size(20, 20));
        stump->setPosition(600, 600);
        objects->addChild(stump);
        const int gold = counter(ScoreCounter::kBattleMoney);
        tap(Vec2(600, 600));
        EXPECT_EQ(stump->getParent(), nullptr);
        EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold + c.paid);
        // The message must appear exactly when nothing is paid: "4" pays 4 and logs nothing, "-30"
        // pays 0 and is logged.
        EXPECT_EQ(logged(std::string("decoration scores: whole count [") + c.scores + "]"), c.paid == 0);
    }
}

TEST_F(Props, ATouchableKindWithoutTouchesIsLogged) {
    EXPECT_FALSE(logged("never activates"));
    writeResource("ini/maps/animations/lazy.xml", "<node interactive=\"yes\" scores=\"5\" size=\"20x20\"/>");
    std::string level = folder().readFile("Resources/ini/maps/map0_d.xml");
    // Replacing zero characters inserts the new prop just before the first bush.
    level.replace(level.find("<bush"), 0, "<lazy x=\"500\" y=\"500\"/>");
    writeResource("ini/maps/map0_d.xml", level);
    scene->onExit();
    // The scene is built again only after both files are written, so that it loads the changed
    // map.
    scene = ::create<GameScene>(0, 0);
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    EXPECT_TRUE(logged("[lazy]"));
}

TEST_F(Props, AKeptActionIsClonedSoItCanRunAgain) {
    IntrusivePtr<Decoration> prop = ::create<Decoration>();
    ASSERT_NE(prop, nullptr);
    prop->setAction(nullptr);
    EXPECT_EQ(prop->getNumberOfRunningActions(), 0);
    IntrusivePtr<Action> turn(RotateBy::create(1, 90));
    prop->setAction(turn);
    EXPECT_EQ(prop->getAction(), turn);
    EXPECT_EQ(prop->getNumberOfRunningActions(), 1);
    // An action that runs has a target. The kept one has none, so the one running is a copy.
    EXPECT_EQ(turn->getTarget(), nullptr);
}

}  // namespace
