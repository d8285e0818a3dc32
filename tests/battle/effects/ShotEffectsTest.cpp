// Shot effects: the node kinds each effect text gives, the laser's facing, lightning and its guards,
// electro and flames following a target while its status lasts, and the ice rings around a tower.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitStage.h"
#include "battle/effects/ShootsEffects.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/units/Unit.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
using battletest::RecordingGameLayer;
using battletest::UnitStage;

namespace {

// Gives effect texts and hand-built effects a pair of units and checks the nodes that come back.
// createShootsEffects() returns nodes without a parent, so a test that wants them on a field adds
// them itself and steps update() by hand. The tables of burning targets and laid ice outlive a
// single call, and an entry left in them makes a later hit on the same units return nothing, which
// is why the fixture clears them. Status values are set before an effect is created, because
// creation already depends on them.
class ShotEffects : public UnitStage {
protected:
    void TearDown() override {
        clearShotEffectTables();
        UnitStage::TearDown();
    }
    // A unit in a running scene, so the effects that follow it see it on the field.
    IntrusivePtr<Unit> unit(const Vec2& position, float radius = 100) {
        IntrusivePtr<Unit> made = create<Unit>("blank.xml");
        // ASSERT macros work only in functions returning void, so this helper reports with EXPECT.
        EXPECT_TRUE(made);
        made->setPosition(position);
        made->setRadius(radius);
        made->setProperty("health", "100");
        // Entering by hand makes the unit running without a parent; several tests pair it with
        // onExit() once they are done with the unit.
        made->onEnter();
        return made;
    }
    // dynamic_cast also accepts derived classes, so flames are counted as ShootsEffectsElectro too
    // and the caller has to subtract them.
    template <typename T>
    static int countOf(const std::vector<IntrusivePtr<Node>>& nodes) {
        int n = 0;
        for (const IntrusivePtr<Node>& node : nodes)
            if (dynamic_cast<T*>(node.get())) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ShotEffects, EachEffectTextGivesItsNodeKinds) {
    IntrusivePtr<Unit> attacker = unit(Vec2(100, 100));
    const struct {
        const char* text;
        // Expected nodes of each kind. The zeros matter as much as the ones: a text must not bring
        // another type's nodes.
        int bullets, lasers, bolts, electros, wildfires, fires;
    } cases[] = {
        {"type:bullet", 1, 0, 0, 0, 0, 0},
        {"type:laser,position0:0x10,position1:5x5", 0, 1, 0, 0, 0, 0},
        {"type:lighting,offset:0x30", 0, 0, 1, 1, 0, 0},
        {"type:wildfire,offset:0x10,duration:1", 0, 0, 0, 0, 1, 0},
        {"type:fire", 0, 0, 0, 0, 0, 1},
        // Exact comparison: a capital or a trailing space is another type.
        {"type:Bullet", 0, 0, 0, 0, 0, 0},
        {"type:bullet ", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
        {"type:smoke", 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        IntrusivePtr<Unit> target = unit(Vec2(160, 120));
        // Both kinds of damage are pending in every case, since electro and flames are not made
        // for a target without any. The lightning text therefore yields two nodes, a bolt and an
        // electro.
        target->getEffects().electroTotal = 5;
        target->getEffects().fireTotal = 5;
        const std::vector<IntrusivePtr<Node>> nodes = createShootsEffects(attacker, target, c.text);
        EXPECT_EQ(countOf<ShootsEffectsBullet>(nodes), c.bullets) << c.text;
        EXPECT_EQ(countOf<ShootsEffectLaser>(nodes), c.lasers) << c.text;
        EXPECT_EQ(countOf<ShootsEffectsLighting>(nodes), c.bolts) << c.text;
        // Flames derive from electro, so the fire case gives 1 - 1 = 0 here and the lightning case
        // 1 - 0 = 1.
        EXPECT_EQ(countOf<ShootsEffectsElectro>(nodes) - countOf<ShootsEffectsFire>(nodes), c.electros)
            << c.text;
        EXPECT_EQ(countOf<ShootsEffectsWildFire>(nodes), c.wildfires) << c.text;
        EXPECT_EQ(countOf<ShootsEffectsFire>(nodes), c.fires) << c.text;
        for (const IntrusivePtr<Node>& node : nodes)
            EXPECT_EQ(node->getParent(), nullptr) << c.text;
        target->onExit();
        // Emptied between cases so that none depends on what an earlier one left behind.
        clearShotEffectTables();
    }
}

// Passes with or without the image. If it cannot be loaded, there must be a log line and no child;
// if it can, the child must lie at the text's position0, 0x10. The attacker stands at the origin,
// so the node does too.
TEST_F(ShotEffects, LaserWithoutItsImageLogsAndDrawsNoLine) {
    IntrusivePtr<Unit> attacker = unit(Vec2(0, 0));
    IntrusivePtr<Unit> target = unit(Vec2(50, 0));
    const auto nodes = createShootsEffects(attacker, target, "type:laser,position0:0x10");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getPosition(), Vec2::ZERO);
    if (nodes[0]->getChildrenCount() == 0)
        EXPECT_TRUE(log.contains("Sprite with resource [images/square.png] not created."));
    else
        EXPECT_EQ(nodes[0]->getChildren().at(0)->getPosition(), Vec2(0, 10));
}

// Checks two guards in turn: an attacker of radius 0 gets no lightning at all, and a bolt already
// on the field leaves it at the first update after its target's health reaches 0.
TEST_F(ShotEffects, LightningNeedsARadiusAndEndsWithItsTarget) {
    IntrusivePtr<Unit> attacker = unit(Vec2(0, 0), 0);
    IntrusivePtr<Unit> target = unit(Vec2(50, 0));
    EXPECT_TRUE(createShootsEffects(attacker, target, "type:lighting").empty());
    EXPECT_TRUE(log.contains("[0]"));

    attacker->setRadius(100);
    IntrusivePtr<Node> parent(Node::create());
    // addChild() requires a node without a parent, so the target is detached first. Target and
    // bolt then share one parent.
    target->removeFromParent();
    parent->addChild(target.get());
    IntrusivePtr<ShootsEffectsLighting> bolt =
        create<ShootsEffectsLighting>(attacker.get(), target.get(), Vec2(0, 0));
    ASSERT_TRUE(bolt);
    parent->addChild(bolt.get());
    EXPECT_FLOAT_EQ(bolt->getLocalZOrder(), 9999);
    bolt->update(0.1f);
    EXPECT_EQ(bolt->getParent(), parent.get());
    // Scales stay finite whatever the frame's width.
    EXPECT_TRUE(std::isfinite(bolt->getScaleX()) && std::isfinite(bolt->getScaleY()));
    target->setHealth(0);
    bolt->update(0.01f);
    EXPECT_EQ(bolt->getParent(), nullptr);
    target->removeFromParent();
}

TEST_F(ShotEffects, ElectroAndFireFollowTheirTargetWhileTheStatusLasts) {
    const struct {
        const char* what;
        bool fire;
        // An electro is still made at 1 and at 1.01, and refused at 1.02.
        float resist;
        // Damage still to come: 5 is enough for an effect, while 0.0009 is already too little for
        // an electro.
        float total;
        bool made;
    } cases[] = {
        {"electro with damage pending", false, 1, 5, true},
        {"electro at the limit", false, 1, 0.0009f, false},
        {"electro resisted", false, 1.02f, 5, false},
        {"electro at resistance 1.01", false, 1.01f, 5, true},
        {"fire with damage pending", true, 1, 5, true},
        {"fire resisted", true, 1.5f, 5, false},
        {"fire without pending damage", true, 1, 0, false},
    };
    for (const auto& c : cases) {
        IntrusivePtr<Unit> target = unit(Vec2(10, 20));
        UnitEffects& effects = target->getEffects();
        (c.fire ? effects.fireResist : effects.electroResist) = c.resist;
        (c.fire ? effects.fireTotal : effects.electroTotal) = c.total;
        // Flames are held through their electro base, so one loop checks both. Note that the two
        // kinds take the target and the offset in opposite orders.
        IntrusivePtr<ShootsEffectsElectro> effect;
        if (c.fire)
            effect = create<ShootsEffectsFire>(Vec2(0, 5), target.get(), 1.0f);
        else
            effect = create<ShootsEffectsElectro>(target.get(), Vec2(0, 5), 1.0f);
        EXPECT_EQ(bool(effect), c.made) << c.what;
        if (effect) {
            IntrusivePtr<Node> parent(Node::create());
            parent->addChild(effect.get());
            // The target moves after the effect is made, so the new place can only come from
            // update(): (40, 60) plus the offset (0, 5) gives (40, 65). Flames also take the
            // target's order plus 2, here 7 + 2 = 9.
            target->setPosition(Vec2(40, 60));
            target->setLocalZOrder(7);
            effect->update(0.1f);
            EXPECT_EQ(effect->getPosition(), Vec2(40, 65)) << c.what;
            if (c.fire) {
                EXPECT_EQ(effect->getLocalZOrder(), 9) << c.what;
            }
            (c.fire ? effects.fireTotal : effects.electroTotal) = 0;
            // With no damage left the effect takes itself off its parent. The local pointer keeps
            // it alive for the check that follows.
            effect->update(0.1f);
            EXPECT_EQ(effect->getParent(), nullptr) << c.what;
        }
        target->onExit();
    }
}

// The first flames leave their target's mark in fireEffectTargets, and while it stands another
// fire text returns nothing.
TEST_F(ShotEffects, ASecondFireHitAddsNoSecondFlames) {
    IntrusivePtr<Unit> attacker = unit(Vec2(0, 0));
    IntrusivePtr<Unit> target = unit(Vec2(50, 0));
    target->getEffects().fireTotal = 3;
    auto first = createShootsEffects(attacker, target, "type:fire");
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(createShootsEffects(attacker, target, "type:fire").empty());
    // These flames never got a parent, so the vector holds the references that keep them alive;
    // clearing it destroys them, and the mark goes with them.
    first.clear();
    // Gone with its flames: the next hit may burn again.
    EXPECT_EQ(fireEffectTargets.size(), 0u);
    EXPECT_EQ(createShootsEffects(attacker, target, "type:fire").size(), 1u);
    target->onExit();
}

TEST_F(ShotEffects, IceRingsLieFortyApartSquashedAndNearSeaOrEarthRoutes) {
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    // Nine points 100 apart, from x = -400 to 400 at height y. The loop below shifts them by the
    // centre's x, to 100 through 900.
    auto routeAlong = [](int bodyType, float y) {
        Route route;
        route.bodyType = bodyType;
        for (float x = -400; x <= 400; x += 100) {
            RoutePoint point;
            point.position = Vec2(x, y);
            route.main.push_back(point);
        }
        return route;
    };
    const Vec2 centre(500, 500);
    const struct {
        const char* what;
        int bodyType;
        bool kept;
    } cases[] = {
        {"earth", UNIT_LAYER_EARTH, true}, {"sea", UNIT_LAYER_SEA, true}, {"sky", UNIT_LAYER_SKY, false}};
    for (const auto& c : cases) {
        layer->getBoard().getRoutes().clear();
        // A horizontal road through the tower's centre.
        Route route = routeAlong(c.bodyType, centre.y);
        for (RoutePoint& point : route.main)
            point.position.x += centre.x;
        layer->getBoard().getRoutes().push_back(route);
        // Seeding, drawing once and seeding again with the same number foretells the first random
        // value inside computeIcePositions(), which offsets the rings by 0 to 40. The check holds
        // as long as that function draws this value first.
        std::srand(11);
        const float firstRing = (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) * 40.0f;
        std::srand(11);
        const std::vector<Vec2> points = computeIcePositions(centre, 200, 35);
        EXPECT_EQ(!points.empty(), c.kept) << c.what;
        for (const Vec2& q : points) {
            // Undoes the squash in height: a patch 20 above the centre counts as 30 away. Rings
            // are 40 apart, so the distance less the first ring must be a whole multiple of 40;
            // with a first ring of 12, a distance of 92 gives ring 2.
            const Vec2 p(q.x - centre.x, (q.y - centre.y) * 1.5f);
            const float ring = (p.length() - firstRing) / 40.0f;
            EXPECT_NEAR(ring, std::round(ring), 1e-3) << c.what;
            // The road runs level through the centre, so the distance from it is just the
            // difference in y, bounded by the 35 passed in.
            EXPECT_LE(std::abs(q.y - centre.y), 35.0f) << c.what;
        }
    }
    // Without a board nothing is kept, and a huge radius stops after its capped rings.
    layer.reset();
    EXPECT_TRUE(computeIcePositions(centre, 1e9f, 35).empty());
    EXPECT_TRUE(log.contains("ice rings capped"));
}

TEST_F(ShotEffects, IcePatchesLieTwiceTheSlowTimeFadeOutAndAreRenewedNotDoubled) {
    ImageManager::getInstance()->load("images/gameother.plist", "gameother");
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    Route road;
    road.bodyType = UNIT_LAYER_EARTH;
    for (float x = 0; x <= 1000; x += 100) {
        RoutePoint point;
        point.position = Vec2(x, 400);
        road.main.push_back(point);
    }
    layer->getBoard().getRoutes().push_back(road);
    IntrusivePtr<Unit> tower = unit(Vec2(500, 400), 120);
    tower->getEffects().velocityTime = 3;  // patches live 6 s
    IntrusivePtr<Unit> target = unit(Vec2(540, 400));
    IntrusivePtr<Node> field(Node::create());

    // A fixed seed keeps the random layout the same on every run.
    std::srand(3);
    std::vector<IntrusivePtr<Node>> laid = createShootsEffects(tower, target, "type:ice");
    ASSERT_FALSE(laid.empty());
    // The vector keeps its own references, so the raw patch pointer taken below stays valid after
    // the patches leave the field.
    for (const IntrusivePtr<Node>& node : laid)
        field->addChild(node.get());
    // Asked with count() before any indexing, because [] on a map would itself create the entry.
    ASSERT_EQ(iceEffectsByUnit.count(tower), 1u);
    EXPECT_EQ(iceEffectsByUnit[tower].size(), laid.size());
    auto* patch = dynamic_cast<ShootsEffectsIce*>(laid.front().get());
    ASSERT_TRUE(patch);
    EXPECT_FLOAT_EQ(patch->getDuration(), 6);
    EXPECT_EQ(patch->getLocalZOrder(), -9999);
    EXPECT_EQ(patch->getOpacity(), 0);

    // The field never enters a scene, so the patches are stepped by hand. Rounding makes 0.7 s
    // seven frames even if the float product falls just short, and the parent check skips patches
    // that have already left.
    auto step = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 10)); ++frame)
            for (const IntrusivePtr<Node>& node : laid)
                if (node->getParent()) node->update(0.1f);
    };
    // Until 1.5 s only the fade-in action sets the opacity; then full until the last second.
    step(3);
    EXPECT_EQ(patch->getOpacity(), 200);
    // 3 + 2.5 = 5.5 s of 6, so half of the last second remains and the opacity is half of 200.
    step(2.5f);
    EXPECT_NEAR(patch->getOpacity(), 100, 2);

    // A second hit renews every patch and lays none.
    EXPECT_TRUE(createShootsEffects(tower, target, "type:ice").empty());
    EXPECT_EQ(iceEffectsByUnit[tower].size(), laid.size());
    EXPECT_FLOAT_EQ(patch->getElapsed(), 0);
    // Time counts from the renewal: 5.5 s is still within the six, and 0.7 s more makes 6.2 and
    // ends it. Without the renewal the patches would have gone after another half second.
    step(5.5f);
    EXPECT_EQ(field->getChildrenCount(), laid.size());
    step(0.7f);
    // Past its life every patch has left the field, and the tower its entry.
    EXPECT_EQ(field->getChildrenCount(), 0u);
    EXPECT_EQ(iceEffectsByUnit.count(tower), 0u);
    // The next hit lays anew.
    EXPECT_FALSE(createShootsEffects(tower, target, "type:ice").empty());
}
