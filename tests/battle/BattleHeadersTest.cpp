// Every battle header compiles on its own terms and together with the others; the stand-in classes link.
#include "battle/board/BoardTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/board/RouteGeometry.h"
#include "battle/bullets/Bullet.h"
#include "battle/effects/Fire.h"
#include "battle/effects/ShootsEffects.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/events/BattleEvents.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ChestIcon.h"
#include "battle/items/ItemShop.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/screen/Decoration.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/HeroIcon.h"
#include "battle/screen/LevelLoadingScene.h"
#include "battle/screen/ScoresNode.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Hero.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/MachineUnit.h"
#include "battle/units/Mover.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitEffects.h"
#include "battle/units/UnitSkills.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveInfo.h"

#include <gtest/gtest.h>

#include "support/RecordingGameLayer.h"
#include "framework/resources/ImageManager.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;

// The inner block holds the test's only reference to the layer, so leaving it has to end the layer
// and put current back to null. The first assertion also catches a layer that an earlier test left
// alive.
TEST(BattleGroundwork, GameLayerOwnsItsMapAndIsCurrentWhileItLives) {
    ASSERT_EQ(GameLayer::current, nullptr);
    {
        IntrusivePtr<GameLayer> layer = make<GameLayer>();
        ASSERT_TRUE(layer);
        EXPECT_EQ(GameLayer::current, layer.get());
        Node* scroller = layer->getChildByName("mainlayer");
        ASSERT_NE(scroller, nullptr);
        // The cast brings both pointers to the same base type before they are compared.
        EXPECT_EQ(scroller, static_cast<Node*>(layer->getScroller()));
        Node* objects = scroller->getChildByName("objects");
        ASSERT_NE(objects, nullptr);
        EXPECT_EQ(objects, layer->getObjects());
        EXPECT_EQ(objects->getLocalZOrder(), 1);
        // A board that has loaded no level reports index -1, the same value that clear() puts
        // back.
        EXPECT_EQ(layer->getBoard().getLevelIndex(), -1);
    }
    EXPECT_EQ(GameLayer::current, nullptr);
}

TEST(BattleGroundwork, WavesStartWithoutIconsOnTheStandInLayer) {
    // No art, whatever an earlier test loaded, so no icon can be made.
    ImageManager::getInstance()->reset();
    IntrusivePtr<GameLayer> layer = make<GameLayer>();
    // The flag is lowered first, so that finding it raised afterwards can only be the work of
    // addWaveIcon, which starts the wave at once when it has no icon to wait for.
    WaveGenerator::getInstance()->setRunning(false);
    WaveInfo wave;
    layer->addWaveIcon(Vec2(10, 20), wave, 3.0f);
    EXPECT_TRUE(WaveGenerator::getInstance()->isRunning());
    // The generator is a singleton and outlives the layer, so a raised flag would carry over into
    // the next test.
    WaveGenerator::getInstance()->setRunning(false);
}

TEST(BattleGroundwork, RecordingLayerTakesTheBoardHooks) {
    IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
    ASSERT_EQ(GameLayer::current, layer.get());
    IntrusivePtr<Unit> creep = make<Unit>();
    // The name is what the recording layer writes down as the argument of onUnitKilled.
    creep->setName("pebbling");
    WaveInfo wave;
    wave.waveNumber = 2;
    LevelResult result;
    result.livesAtEnd = 7;
    result.stars = 2;

    // Through the base class, as the board calls them.
    GameLayer* current = GameLayer::current;
    current->onUnitKilled(creep);
    current->onWaveStarted(wave);
    current->finishLevel(result);
    current->addWaveIcon(Vec2(40, 300), wave, 1.5f);
    current->setInputAllowed(true);

    EXPECT_EQ(layer->count("onUnitKilled"), 1);
    EXPECT_EQ(layer->callsOf("onUnitKilled").at(0).args, "pebbling");
    EXPECT_EQ(layer->callsOf("onWaveStarted").at(0).args, "2");
    // finishLevel keeps the result itself, not only a text, so its fields can be compared one by
    // one.
    ASSERT_EQ(layer->results.size(), 1u);
    EXPECT_EQ(layer->results[0].stars, 2);
    // A search from the end that may start only at position 0 gives 0 just when the text begins
    // with the pattern. It is a prefix test, and whatever follows the wave number stays open.
    EXPECT_EQ(layer->callsOf("addWaveIcon").at(0).args.rfind("40,300 wave 2", 0), 0u);
    EXPECT_TRUE(layer->inputAllowed);
    // Five hooks were called and five calls recorded: setInputAllowed is among them, and no hook
    // may add a second entry.
    EXPECT_EQ(layer->calls.size(), 5u);
    WaveGenerator::getInstance()->setRunning(false);
}
