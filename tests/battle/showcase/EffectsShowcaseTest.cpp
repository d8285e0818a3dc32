// The shot effects as the player sees them, headless at a fixed frame against reference/effects.png: a
// mortar's stone mid-arc, a bolt stuck in a Pebbling, a Pebbling burning, ice patches on the road around
// a freezing tower, and lightning from a coil to three Pebblings; all from the game's own descriptions
// and sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitStage.h"
#include "battle/bullets/Bullet.h"
#include "battle/effects/ShootsEffects.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "engine/support/ImageTest.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;

namespace {

class EffectsShowcase : public battletest::UnitStage {
protected:
    void TearDown() override {
        for (const IntrusivePtr<Unit>& unit : units) {
            unit->unscheduleUpdate();
            unit->clear();
        }
        units.clear();
        clearShotEffectTables();
        layer.reset();
        // The stage goes last: the director it ends holds the scene and every schedule of the units.
        stage.reset();
        ImageManager::getInstance()->reset();
        UnitStage::TearDown();
    }

    template <typename T = Unit>
    IntrusivePtr<T> place(IntrusivePtr<T> unit, Vec2 position) {
        EXPECT_TRUE(unit);
        if (!unit) return unit;
        unit->placeAt(position);
        scene->addChild(unit.get(), -static_cast<int>(position.y));
        unit->scheduleUpdate();
        units.push_back(IntrusivePtr<Unit>(unit.get()));
        return unit;
    }
    void add(const std::vector<IntrusivePtr<Node>>& effects) {
        for (const IntrusivePtr<Node>& effect : effects) {
            const int z = effect->getLocalZOrder();
            scene->addChild(effect.get(), z != 0 ? z : -static_cast<int>(effect->getPositionY()));
        }
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    Scene* scene = nullptr;
    std::vector<IntrusivePtr<Unit>> units;
    IntrusivePtr<battletest::RecordingGameLayer> layer;
};

}  // namespace

TEST_F(EffectsShowcase, StoneStuckBoltFireIceAndLightning) {
    stage = std::make_unique<kavtest::OffscreenStage>(480, 270, 960, 540);
    ASSERT_NE(stage->view(), nullptr);
    for (const char* sheet : {"units", "towers", "fx", "game", "gameother", "splash", "tesla_lighting"})
        ImageManager::getInstance()->load(std::string("images/") + sheet + ".plist", sheet);
    ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("gameother::ice1.png"))
        << "the art is not staged";
    // The particles, splashes and jitters draw from both random sources.
    std::srand(3);
    RandomHelper::getEngine().seed(3);
    layer = battletest::RecordingGameLayer::make();
    // The road the ice lies on, along the bottom.
    Route road;
    road.bodyType = UNIT_LAYER_EARTH;
    for (float x = -100; x <= 1100; x += 100) {
        RoutePoint point;
        point.position = Vec2(x, 110);
        road.main.push_back(point);
    }
    layer->getBoard().getRoutes().push_back(road);

    scene = Scene::create();
    if (Sprite* field = createSpriteFromFrameOrFile("images/square.png")) {
        field->setAnchorPoint(Vec2::ZERO);
        field->setScale(960, 540);
        field->setColor(Color3B(96, 128, 72));
        scene->addChild(field, -10000);
    }
    stage->run(scene, 1);

    // A bolt that has stuck in a Pebbling's body.
    IntrusivePtr<Unit> bolter = place(create<Unit>("bolter1.xml", nullptr), Vec2(90, 470));
    IntrusivePtr<Unit> struck = place(create<UnitWithFadeEffects>("pebbling.xml"), Vec2(250, 470));
    IntrusivePtr<Bullet> bolt =
        create<Bullet>("ini/units/bullets/bolt.xml", bolter.get(), struck.get(), Vec2(110, 500), 0.0f);
    ASSERT_TRUE(bolt);
    scene->addChild(bolt.get(), 100);
    bolt->scheduleUpdate();
    units.push_back(IntrusivePtr<Unit>(bolt.get()));

    // A burning Pebbling.
    IntrusivePtr<Unit> torch = create<Unit>("blank.xml");
    torch->getEffects().fireRate = 1;
    torch->getEffects().fireTime = 30;
    IntrusivePtr<UnitWithFadeEffects> burning =
        place(create<UnitWithFadeEffects>("pebbling.xml"), Vec2(460, 300));
    burning->damage(1, torch);
    add(createShootsEffects(torch, burning, "type:fire"));

    // Ice around a frost tower on the road.
    IntrusivePtr<Unit> rime = place(create<Unit>("rime1.xml", nullptr), Vec2(560, 170));
    rime->getEffects().velocityTime = 10;
    add(createShootsEffects(rime, rime, "type:ice"));

    // Past the patches' fade-in.
    stage->run(nullptr, 100);

    // A mortar's stone on its way to a Pebbling.
    IntrusivePtr<Unit> mortar = place(create<Unit>("mortar1.xml", nullptr), Vec2(90, 250));
    IntrusivePtr<Unit> far = place(create<UnitWithFadeEffects>("pebbling.xml"), Vec2(380, 230));
    IntrusivePtr<Bullet> stone =
        create<Bullet>("ini/units/bullets/stoneshot.xml", mortar.get(), far.get(), Vec2(90, 300), 0.0f);
    ASSERT_TRUE(stone);
    scene->addChild(stone.get(), 100);
    stone->scheduleUpdate();
    units.push_back(IntrusivePtr<Unit>(stone.get()));

    stage->run(nullptr, 30);

    // Lightning from a coil to three Pebblings, caught in its quarter second.
    IntrusivePtr<Unit> coil = place(create<Unit>("coil1.xml", nullptr), Vec2(780, 420));
    for (const Vec2& at : {Vec2(860, 490), Vec2(900, 400), Vec2(850, 320)}) {
        IntrusivePtr<Unit> shocked = place(create<UnitWithFadeEffects>("pebbling.xml"), at);
        add(createShootsEffects(coil, shocked, "type:lighting,offset:0x60"));
    }
    stage->run(nullptr, 6);

    EXPECT_GT(stone->getHealth(), 0) << "the stone has landed already";
    EXPECT_NE(bolt->getParent(), scene) << "the bolt has not stuck";
    EXPECT_FALSE(iceEffectsByUnit.empty());
    // The flames' particles and the stone's seeded arc shift a few pixels with what ran before in the
    // same process (the balance tables it has read): up to 1 % of the frame may differ.
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../battle/showcase", "effects", 8, 0.01));
}
