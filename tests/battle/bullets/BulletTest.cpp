// Bullets: the flight's end, hits and misses both leaving the board, a bullet without a target, and the
// failures of its description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitStage.h"
#include "battle/bullets/Bullet.h"

using namespace cocos2d;
using battletest::UnitStage;

namespace {

class Bullets : public UnitStage {
protected:
    IntrusivePtr<Unit> unit(const Vec2& position) {
        IntrusivePtr<Unit> made = create<Unit>("blank.xml");
        EXPECT_TRUE(made);
        made->setPosition(position);
        made->setProperty("health", "100");
        return made;
    }

    // A steering bolt shot from the origin at a target at (100, 0) whose chest is at the given place; both
    // stand on one field and the target carries the node a stuck bolt moves under.
    struct StuckBolt {
        IntrusivePtr<Unit> shooter;
        IntrusivePtr<Unit> target;
        IntrusivePtr<Node> field;
        Node* bulletNode = nullptr;
        IntrusivePtr<Bullet> bolt;

        ~StuckBolt() {
            if (bolt) bolt->removeFromParent();
            if (target) target->removeFromParent();
        }
    };

    void stuckBoltAt(StuckBolt& made, const char* chest) {
        made.shooter = unit(Vec2(0, 0));
        made.shooter->getEffects().damage = 10;
        made.target = unit(Vec2(100, 0));
        made.target->getParamCollection()["chest"] = chest;
        made.field = IntrusivePtr<Node>(Node::create());
        made.bulletNode = Node::create();
        made.bulletNode->setName("bullet_node");
        made.target->addChild(made.bulletNode);
        made.field->addChild(made.target.get());
        made.bolt =
            create<Bullet>("units/stuckbolt.xml", made.shooter.get(), made.target.get(), Vec2::ZERO, 0.0f);
        if (made.bolt) made.field->addChild(made.bolt.get());
    }
};

}  // namespace

TEST_F(Bullets, LineBulletWithinItsRadiusHitsInItsFirstFrameAndAMissStillDies) {
    const struct {
        const char* what;
        Vec2 targetAt;
        float radius;
        float healthAfter;
    } cases[] = {
        {"starts within its radius", Vec2(5, 0), 10, 60},
        // Aimed at (5, 0), the target moves away before the landing: a miss, no damage.
        {"target moved away", Vec2(5, 0), 10, 100},
    };
    for (const auto& c : cases) {
        IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
        shooter->getEffects().damage = 40;
        IntrusivePtr<Unit> target = unit(c.targetAt);
        IntrusivePtr<Bullet> bullet =
            create<Bullet>("units/bullet.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
        ASSERT_TRUE(bullet) << c.what;
        bullet->setRadius(c.radius);
        if (c.healthAfter == 100) target->setPosition(Vec2(500, 0));
        bullet->update(1.0f / 60);
        EXPECT_FLOAT_EQ(target->getHealth(), c.healthAfter) << c.what;
        EXPECT_LE(bullet->getHealth(), 0) << c.what;
    }
}

TEST_F(Bullets, FailuresGiveNoBulletOrNoAttack) {
    IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
    IntrusivePtr<Unit> target = unit(Vec2(1, 0));
    EXPECT_FALSE(create<Bullet>("no-such-bullet.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f));

    IntrusivePtr<Bullet> bullet =
        create<Bullet>("units/bullet.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
    ASSERT_TRUE(bullet);
    EXPECT_TRUE(bullet->setProperty("trajectory", "zigzag"));
    EXPECT_TRUE(log.contains("[zigzag]"));

    // Without a target the bullet ends in its first frame and hits nothing.
    shooter->getEffects().damage = 40;
    IntrusivePtr<Bullet> lost = create<Bullet>("units/bullet.xml", shooter.get(), nullptr, Vec2::ZERO, 0.0f);
    ASSERT_TRUE(lost);
    lost->update(1.0f / 60);
    EXPECT_LE(lost->getHealth(), 0);
    EXPECT_FLOAT_EQ(target->getHealth(), 100);
}

TEST_F(Bullets, TheFrameOfArrivalEndsWithTheDeathJustBegun) {
    IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
    IntrusivePtr<Unit> target = unit(Vec2(5, 0));
    IntrusivePtr<Bullet> bolt =
        create<Bullet>("units/dyingbolt.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
    ASSERT_TRUE(bolt);
    bolt->update(1.0f / 60);
    // Neither the flight's shot timer runs on the death's timer nor its "charge" leaves the death.
    ASSERT_TRUE(bolt->getCurrentState());
    EXPECT_EQ(bolt->getCurrentState()->id, MachineUnit::STATE_DEATH);
    EXPECT_FLOAT_EQ(bolt->getTimer(), 0.01f);
}

TEST_F(Bullets, StoneFliesADefaultArcWithinItsSeededDuration) {
    std::srand(5);
    IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
    IntrusivePtr<Unit> target = unit(Vec2(300, 0));
    IntrusivePtr<Bullet> stone =
        create<Bullet>("units/stone.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
    ASSERT_TRUE(stone);
    float highest = 0;
    int frames = 0;
    while (stone->getHealth() > 0 && frames < 200) {
        stone->update(1.0f / 100);
        highest = std::max(highest, stone->getPositionY());
        ++frames;
    }
    EXPECT_NEAR(highest, 200, 1.0f);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 141);
    EXPECT_FLOAT_EQ(target->getHealth(), 100 - shooter->getEffects().damage);
}

TEST_F(Bullets, SteeringBoltFollowsAndSticksUnderTheBulletNode) {
    StuckBolt shot;
    stuckBoltAt(shot, "0x10");
    ASSERT_TRUE(shot.bolt);
    for (int i = 0; i < 120 && shot.bolt->getHealth() > 0; ++i) {
        shot.target->setPosition(shot.target->getPosition() + Vec2(1, 0));
        shot.bolt->update(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(shot.target->getHealth(), 90);
    EXPECT_EQ(shot.bolt->getParent(), shot.bulletNode);
    EXPECT_EQ(shot.bolt->getLocalZOrder(), -10);
}

TEST_F(Bullets, AKillIsCreditedOnceToTheShooter) {
    IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
    shooter->getEffects().damage = 500;
    IntrusivePtr<Unit> target = unit(Vec2(3, 0));
    IntrusivePtr<Bullet> bullet =
        create<Bullet>("units/bullet.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
    ASSERT_TRUE(bullet);
    bullet->setRadius(10);
    for (int i = 0; i < 3; ++i)
        bullet->update(1.0f / 60);
    EXPECT_LE(target->getHealth(), 0);
    EXPECT_EQ(shooter->getKills(), 1);
    EXPECT_EQ(bullet->getKills(), 0);
}

TEST_F(Bullets, AShotBulletJoinsTheBoardAsABulletAtItsShootersLevel) {
    IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
    IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
    shooter->setProperty("bullet", "units/bullet.xml");
    shooter->setLevel(2);
    IntrusivePtr<Unit> target = unit(Vec2(200, 0));
    shooter->setTargets({target});
    shooter->shoot(0);
    const auto& units = layer->getBoard().getUnits();
    ASSERT_EQ(units.size(), 1u);
    // Typed as a tower, a tap on it in flight would select it for the upgrade menu.
    EXPECT_EQ(units[0]->getUnitType(), UNIT_TYPE_BULLET);
    EXPECT_EQ(units[0]->getLevel(), 2);
    layer->getBoard().clear();
}

TEST_F(Bullets, AnArcOutOfItsBoundStillEndsOnItsTarget) {
    const struct {
        const char* property;
        const char* text;
    } cases[] = {
        // A duration without end kept the stone in the air for ever.
        {"parabolicduration", "inf"},
        {"parabolicduration", "1e30"},
        {"parabolicduration", "nan"},
        {"parabolicduration", "-2"},
        {"parabolicduration", "0.5..inf"},
        // A height of NaN or without end put the stone nowhere on its way.
        {"parabolicheight", "nan"},
        {"parabolicheight", "-inf..inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + "=" + c.text);
        IntrusivePtr<Unit> shooter = unit(Vec2(0, 0));
        IntrusivePtr<Unit> target = unit(Vec2(300, 0));
        IntrusivePtr<Bullet> stone =
            create<Bullet>("units/stone.xml", shooter.get(), target.get(), Vec2::ZERO, 0.0f);
        ASSERT_TRUE(stone);
        stone->setProperty(c.property, c.text);
        // The stone's own bound is a minute of flight; far more frames than that end it in any case.
        for (int frame = 0; frame < 10000 && stone->getHealth() > 0; ++frame) {
            stone->update(1.0f / 100);
            ASSERT_TRUE(std::isfinite(stone->getPositionX()) && std::isfinite(stone->getPositionY()));
        }
        EXPECT_LE(stone->getHealth(), 0);
        EXPECT_FLOAT_EQ(target->getHealth(), 100 - shooter->getEffects().damage);
        EXPECT_TRUE(log.contains(std::string(c.property) + ": number [" + c.text + "]"))
            << testing::PrintToString(log.lines);
    }
}

TEST_F(Bullets, APlaceOnTheTargetOutOfItsBoundIsToldAndTheShotAimsAtItsFeet) {
    // NaN or no end for the place the bolt aims at put it nowhere, and it never hit.
    for (const char* chest : {"nanx10", "0xinf", "-infx-inf"}) {
        SCOPED_TRACE(chest);
        log.lines.clear();
        StuckBolt shot;
        stuckBoltAt(shot, chest);
        ASSERT_TRUE(shot.bolt);
        for (int i = 0; i < 600 && shot.bolt->getHealth() > 0; ++i) {
            shot.bolt->update(1.0f / 60);
            ASSERT_TRUE(std::isfinite(shot.bolt->getPositionX()) && std::isfinite(shot.bolt->getPositionY()));
        }
        EXPECT_FLOAT_EQ(shot.target->getHealth(), 90);
        EXPECT_TRUE(log.contains(std::string("bodypart chest: point [") + chest + "]"))
            << testing::PrintToString(log.lines);
    }
}
