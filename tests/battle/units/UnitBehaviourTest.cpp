// A unit on the field: damage with armour and critical hits, kills credited once, status effects over
// time, the health bar, targets and facing, shots, death and clearing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitStage.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::RecordingGameLayer;
using battletest::UnitStage;

namespace {

// Builds single units from small descriptions, sets their effects and properties by hand, then
// drives them with hits, shots, events or update() and reads back what changed. Most tests start
// from the blank unit so that each number comes from the test itself; a few load a grub or a
// gunner for its own values. Events are checked through listen(), which writes the names it was
// given into the journal in the order they run, and ran(), which counts one of them. Where a test
// needs to see what is asked of the game layer, it makes a recording layer first and holds it to
// the end.
class UnitBehaviour : public UnitStage {
protected:
    IntrusivePtr<Unit> blank() {
        // EXPECT and not ASSERT here: ASSERT returns without a value, so it does not compile in a
        // function that returns a unit.
        IntrusivePtr<Unit> unit = create<Unit>("blank.xml");
        EXPECT_TRUE(unit);
        return unit;
    }
    // A target with this much health and no armour.
    IntrusivePtr<Unit> target(float health) {
        IntrusivePtr<Unit> unit = blank();
        // The property is set as a description would set it, so the maximum follows the health and
        // a later hit shows as a part of the whole.
        unit->setProperty("health", std::to_string(health));
        return unit;
    }
    // Callers mostly pass 1/8 s, which a float holds exactly, so the time left reaches 0 on the
    // expected frame and not one later.
    void frames(Unit* unit, int count, float dt) {
        for (int i = 0; i < count; ++i)
            unit->update(dt);
    }
};

}  // namespace

TEST_F(UnitBehaviour, DamageOfAHitWithArmourCriticalAndMultiplier) {
    // The loss is damage x multiplier x critvalue (if the hit is critical) x (1 - armour / 100).
    // Armour 25 on 40 leaves 40 x 0.75 = 30; with armour 50 and a sure critical of 3, 10 becomes
    // 30 and then 15.
    const struct {
        const char* what;
        float armor, crit, critvalue, multiplier, damage, expectedLoss;
    } cases[] = {
        {"armour 25 on 40", 25, 0, 2, 1, 40, 30},
        {"chance 1 doubles", 0, 1, 2, 1, 40, 80},
        {"chance 0 never crits", 0, 0, 5, 1, 40, 40},
        {"multiplier halves", 0, 0, 1, 0.5f, 40, 20},
        {"armour and critical together", 50, 1, 3, 1, 10, 15},
        {"armour 100 stops the hit", 100, 0, 1, 1, 40, 0},
        // Armour is clamped to 100: above it a hit would heal.
        {"armour 150 does not heal", 150, 0, 1, 1, 40, 0},
    };
    // A fixed seed makes whatever is drawn from std::rand the same on every run, so a failure can
    // be repeated.
    std::srand(7);
    for (const auto& c : cases) {
        IntrusivePtr<Unit> attacker = blank();
        attacker->getEffects().damage = c.damage;
        attacker->getEffects().crit = c.crit;
        attacker->getEffects().critvalue = c.critvalue;
        // Many hits, so that a chance of 0 that crits once in a while is caught.
        for (int i = 0; i < 40; ++i) {
            // A fresh victim for each hit: the loss is measured from a full 1000, and the largest
            // hit, 80, is far from killing it.
            IntrusivePtr<Unit> victim = target(1000);
            victim->getEffects().armor = c.armor;
            victim->damage(c.multiplier, attacker);
            ASSERT_FLOAT_EQ(1000 - victim->getHealth(), c.expectedLoss) << c.what << ", hit " << i;
        }
    }
}

TEST_F(UnitBehaviour, DamageHookHearsEveryNonZeroHit) {
    // The override only records. The test compares the whole list, so a call for the empty hit
    // would show as an extra 0.
    struct Hurt : Unit {
        std::vector<float> heard;
        void onDamage(float d) override { heard.push_back(d); }
    };
    IntrusivePtr<Hurt> victim = create<Hurt>("blank.xml");
    ASSERT_TRUE(victim);
    victim->setProperty("health", "100");
    IntrusivePtr<Unit> attacker = blank();
    victim->damage(1, attacker);  // damage 0
    attacker->getEffects().damage = 12;
    victim->damage(1, attacker);
    EXPECT_EQ(victim->heard, (std::vector<float>{12}));
    // A missing attacker does nothing.
    victim->damage(1, nullptr);
    // 100 - 12: the hit of 0 and the hit without an attacker both left the health alone.
    EXPECT_FLOAT_EQ(victim->getHealth(), 88);
}

TEST_F(UnitBehaviour, EachKillIsCreditedOnce) {
    // Made before the first hit, because the shot effects of all the cases are counted on it at
    // the end.
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    const struct {
        const char* what;
        bool overTime;
    } cases[] = {{"direct hit", false}, {"damage over time", true}};
    for (const auto& c : cases) {
        IntrusivePtr<Unit> tower = blank();
        IntrusivePtr<Unit> creep = target(10);
        if (c.overTime) {
            // 8 a second over frames of 1/8 s burns 1 health a frame, so the creep's 10 are gone
            // after ten frames. The rest of the 40 run on a dead unit and must not credit the kill
            // again.
            tower->getEffects().fireRate = 8;
            tower->getEffects().fireTime = 4;
            tower->hit(creep);
            // The tower has no direct damage in this case, so the hit only lights the fire and the
            // kill is still to come.
            EXPECT_EQ(tower->getKills(), 0) << c.what;
            frames(creep, 40, 0.125f);
        } else {
            tower->getEffects().damage = 30;
            tower->hit(creep);
        }
        EXPECT_LE(creep->getHealth(), 0) << c.what;
        EXPECT_EQ(tower->getKills(), 1) << c.what;
        // Hitting the dead again credits nothing.
        tower->getEffects().damage = 30;
        // The damage is now 30 in both cases, so this is a hit that would kill if the creep were
        // still alive.
        tower->hit(creep);
        EXPECT_EQ(tower->getKills(), 1) << c.what << ", second hit";
    }
    // Every hit on a unit asked for its shot effects, the hit on the dead too.
    EXPECT_EQ(layer->count("addShootsEffects"), 4);
}

TEST_F(UnitBehaviour, KillLevelsAtFiftyHundredFiftyAndThreeHundredRealKills) {
    IntrusivePtr<Unit> tower = blank();
    // Equal to the health of each target below, so one hit is one kill with the health at exactly
    // 0.
    tower->getEffects().damage = 5;
    listen(tower, {"fraglevel_1", "fraglevel_2", "fraglevel_3"});
    for (int i = 0; i < 49; ++i)
        tower->addFrag();
    EXPECT_EQ(ran("fraglevel_1"), 0);
    // The count is brought to 49 without targets; the last step is a kill through hit(), to show
    // that the real path raises the level too.
    tower->hit(target(5));  // the 50th real kill
    EXPECT_EQ(tower->getKills(), 50);
    EXPECT_EQ(journal, (std::vector<std::string>{"fraglevel_1"}));
    for (int i = 50; i < 300; ++i)
        tower->hit(target(5));
    EXPECT_EQ(tower->getKills(), 300);
    // The 250 kills since then pass 150 on the way to 300. Comparing the whole journal shows that
    // each level ran once, at its threshold, and not again on the kills after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"fraglevel_1", "fraglevel_2", "fraglevel_3"}));
}

TEST_F(UnitBehaviour, SlowHoldsForItsTimeThenTheBaseSpeedReturns) {
    IntrusivePtr<Unit> creep = create<Unit>("grub.xml");
    ASSERT_TRUE(creep);
    ASSERT_FLOAT_EQ(creep->getMover().getBaseVelocity(), 40);
    // The factor works on the base velocity: 40 x 0.5 = 20. The base itself stays at 40, which is
    // what the unit returns to.
    creep->getEffects().velocityMoveRate = 0.5f;
    creep->getEffects().velocityMoveTimeLeft = 3;
    // Frames of 1/8 s: 23 of them leave time, the 24th ends the slow.
    for (int frame = 1; frame <= 23; ++frame) {
        creep->update(0.125f);
        ASSERT_FLOAT_EQ(creep->getMover().getVelocity(), 20) << "frame " << frame;
    }
    creep->update(0.125f);
    EXPECT_FLOAT_EQ(creep->getMover().getVelocity(), 40);
    // The factor goes back to 1 with the end of the time, so nothing of the slow is left for the
    // next one.
    EXPECT_FLOAT_EQ(creep->getEffects().velocityMoveRate, 1);

    // A factor below 0 makes the unit stand.
    creep->getEffects().velocityMoveRate = -0.5f;
    creep->getEffects().velocityMoveTimeLeft = 1;
    creep->update(0.125f);
    // 40 x -0.5 would be -20 and send the creep backwards; the velocity stops at 0 instead.
    EXPECT_FLOAT_EQ(creep->getMover().getVelocity(), 0);
}

TEST_F(UnitBehaviour, FireFromAHitBurnsForItsTimeThenStops) {
    // The blank tower has no direct damage, so whatever health the creep loses below is lost to
    // the fire.
    IntrusivePtr<Unit> tower = blank();
    tower->getEffects().fireRate = 4;
    tower->getEffects().fireTime = 2;
    IntrusivePtr<Unit> creep = target(50);
    creep->damage(1, tower);
    EXPECT_FLOAT_EQ(creep->getEffects().extendedDamageTimeLeft, 2);
    // Rate times time: 4 a second for 2 seconds.
    EXPECT_FLOAT_EQ(creep->getEffects().fireTotal, 8);
    // 16 frames of 1/8 s: the last one ends the time before it burns.
    frames(creep, 16, 0.125f);
    // A frame burns 4 x 0.125 = 0.5 and 15 of the 16 burn, so 7.5 is lost and not the full 8.
    EXPECT_FLOAT_EQ(creep->getHealth(), 50 - 15 * 0.5f);
    EXPECT_FLOAT_EQ(creep->getEffects().fireTotal, 0);
    frames(creep, 16, 0.125f);
    // As many frames again take nothing more: the fire has ended and did not start over.
    EXPECT_FLOAT_EQ(creep->getHealth(), 50 - 15 * 0.5f);
    EXPECT_FLOAT_EQ(creep->getEffects().extendedDamageRate, 0);
    // Burning is not an attack: the last attacker and the armour are not asked.
    EXPECT_EQ(tower->getKills(), 0);
}

TEST_F(UnitBehaviour, HealthRateAndTheBar) {
    IntrusivePtr<Unit> creep = create<Unit>("grub.xml");
    ASSERT_TRUE(creep);
    std::vector<std::pair<float, float>> told;
    // The callback holds a reference to the list, so the list has to exist for as long as health
    // changes are made.
    creep->getHealthListeners().add(1, [&told](float h, float full) { told.push_back({h, full}); });
    // The grub's table gives 50 health; a rate of 2 makes both the health and the maximum 100.
    creep->setHealthRate(2);
    EXPECT_FLOAT_EQ(creep->getHealth(), 100);
    EXPECT_FLOAT_EQ(creep->getMaxHealth(), 100);
    EXPECT_FLOAT_EQ(creep->getHealthRate(), 2);
    // One call for the whole change, and it already carries the new maximum. A listener never sees
    // the new health against the old 50.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FLOAT_EQ(told[0].second, 100);

    IndicatorNode* bar = creep->getHealthIndicator();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->getForeground());
    // The length is 30 x health / 100, held between 0 and 30: 99 gives 29.7, -20 gives 0 and 130
    // gives 30. The bar shows only while the health is above 0 and below the maximum.
    const struct {
        float health, length;
        bool visible;
    } cases[] = {{100, 30, false}, {40, 12, true},  {99, 29.7f, true},
                 {0, 0, false},    {-20, 0, false}, {130, 30, false}};
    for (const auto& c : cases) {
        creep->setHealth(c.health);
        EXPECT_NEAR(bar->getForeground()->getScaleX(), c.length, 1e-4) << c.health;
        EXPECT_EQ(bar->isVisible(), c.visible) << c.health;
        // Listeners get the health as it was set, -20 and 130 included; only the bar is held to
        // its bounds.
        EXPECT_FLOAT_EQ(told.back().first, c.health);
        EXPECT_FLOAT_EQ(told.back().second, 100);
    }
    // The red bar under it stays whole, 30 x 4.
    EXPECT_FLOAT_EQ(bar->getBackground()->getScaleX(), 30);
    EXPECT_FLOAT_EQ(bar->getBackground()->getScaleY(), 4);

    // A maximum of 0 divides by 1.
    creep->setMaxHealth(0);
    creep->setHealth(0.5f);
    EXPECT_NEAR(bar->getForeground()->getScaleX(), 15, 1e-4);
}

TEST_F(UnitBehaviour, NoBarImageAndAFailingBulletRunAHundredFrames) {
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    // No staged art on the path: the bar's image is missing.
    FileUtils::getInstance()->setSearchPaths({battletest::fixturesDir()});
    // Paths and textures found by earlier tests are cached. Both caches are emptied before the
    // tower is made, or the image would still be found.
    FileUtils::getInstance()->purgeCachedEntries();
    Director::getInstance()->getTextureCache()->removeAllTextures();
    IntrusivePtr<Unit> tower = create<Unit>("gunner1.xml", nullptr);
    ASSERT_TRUE(tower);
    EXPECT_FALSE(tower->getHealthIndicator());
    EXPECT_TRUE(log.contains("Sprite with resource [images/square.png] not created."));

    tower->setProperty("bullet", "ini/units/bullets/missing.xml");
    IntrusivePtr<Unit> first = target(500);
    IntrusivePtr<Unit> second = target(500);
    // With two targets each shot logs the failure twice, which is why the count of lines has to be
    // even.
    tower->setTargets({first, second});
    tower->getEffects().fireRate = 1;
    tower->getEffects().fireTime = 1;
    // Ten seconds of frames in which both units also hit each other, so health changes, fire and
    // shots all run without a bar and without a bullet.
    for (int i = 0; i < 100; ++i) {
        tower->update(0.1f);
        tower->damage(1, first);
        first->damage(1, tower);
    }
    EXPECT_GT(log.count("cannot create bullet [ini/units/bullets/missing.xml]"), 0);
    // Every shot tried both targets.
    EXPECT_EQ(log.count("cannot create bullet [ini/units/bullets/missing.xml]") % 2, 0);
    // The first target has no damage of its own, so its hundred hits cost the tower nothing.
    EXPECT_FLOAT_EQ(tower->getHealth(), 1);
    // A death-level health and the clearing that follows also have to manage without a bar.
    tower->setHealth(-1);
    tower->clear();
    first->clear();
}

TEST_F(UnitBehaviour, ClearBreaksTheLinksAndLeavesHealthWorking) {
    IntrusivePtr<Unit> tower = blank();
    IntrusivePtr<Unit> creep = target(20);
    tower->setTargets({creep});
    tower->getEffects().damage = 5;
    // 5 of 20 are lost. The bar is now visible and the tower is the last attacker, so clear() has
    // both to undo.
    tower->hit(creep);
    ASSERT_TRUE(creep->getHealthIndicator());
    EXPECT_TRUE(creep->getHealthIndicator()->isVisible());
    // Out of sleep first, or the state check after the clear would pass without clear() doing
    // anything.
    creep->pushEventMove();
    creep->clear();
    tower->clear();
    EXPECT_TRUE(tower->getTargets().empty());
    EXPECT_FALSE(creep->getHealthIndicator());
    // The bar is gone from the node's children as well as from the unit's own pointer.
    EXPECT_FALSE(creep->getChildByName("health_indicator"));
    EXPECT_EQ(creep->getCurrentState()->id, MachineUnit::STATE_SLEEP);
    creep->setHealth(3);
    creep->setHealthRate(2);
    // The rate works from the default health, 20 x 2 = 40, and not from the 3 just set.
    EXPECT_FLOAT_EQ(creep->getHealth(), 40);
    // The last attacker went with the clear: a kill now credits nobody.
    creep->setHealth(-1);
    EXPECT_EQ(tower->getKills(), 0);
}

TEST_F(UnitBehaviour, TargetsFacingAndRemoval) {
    IntrusivePtr<Unit> tower = create<Unit>("gunner1.xml", nullptr);
    ASSERT_TRUE(tower);
    // The facing is one of these four angles, so each target below, straight to the left or
    // straight down, matches one exactly.
    tower->getMover().setAllowAngles({0, 90, 180, 270});
    tower->getMover().setThreshold(45);
    IntrusivePtr<Unit> left = target(10);
    IntrusivePtr<Unit> below = target(10);
    left->setPosition(Vec2(-100, 0));
    below->setPosition(Vec2(0, -100));
    listen(tower, {"on_rotate180", "on_rotate_r", "on_rotate_l", "on_rotate90"});

    // The same unit is listed twice on purpose: one removeTarget() further down must leave no
    // trace of it.
    tower->setTargets({left, below, left});
    // Taking targets moves the tower out of sleep at once, before any frame.
    EXPECT_EQ(tower->getCurrentState()->id, MachineUnit::STATE_COCKING);
    tower->update(0.01f);
    EXPECT_EQ(tower->getLastFacingAngle(), 180);
    // The event with the angle comes first, then the one for the direction of the turn.
    EXPECT_EQ(journal, (std::vector<std::string>{"on_rotate180", "on_rotate_r"}));

    tower->removeTarget(left);
    ASSERT_EQ(tower->getTargets().size(), 1u);
    EXPECT_EQ(tower->getTargets().front(), below);
    tower->update(0.01f);
    // Angles run clockwise from the right, so straight down is 90 and left is 180. Going from 180
    // back to 90 is the turn that names "on_rotate_l".
    EXPECT_EQ(tower->getLastFacingAngle(), 90);
    EXPECT_EQ(journal.back(), "on_rotate_l");

    tower->setTargets({});
    EXPECT_EQ(tower->getCurrentState()->id, MachineUnit::STATE_SLEEP);
    EXPECT_FALSE(tower->hasTarget());
    // canTarget() asks whether the unit may be a target at all, so one that was removed can be
    // taken again.
    EXPECT_TRUE(tower->canTarget(left));
}

TEST_F(UnitBehaviour, DrawingOrderFollowsHeightAndSky) {
    // The order is the extra minus the height, plus 9000 in the sky: 5 - 40 = -35, and 9000 - 120
    // = 8880. A unit lower on the screen is drawn over one higher up, and the sky over both. The
    // fraction of the height is dropped: 120.7 gives -120.
    const struct {
        const char* layer;
        int extra;
        float y;
        int order;
    } cases[] = {
        {"earth", 0, 120.7f, -120}, {"earth", 5, 40, -35}, {"sky", 0, 120, 8880}, {"sky", -10, 0, 8990}};
    for (const auto& c : cases) {
        IntrusivePtr<Unit> unit = blank();
        unit->setProperty("unitlayer", c.layer);
        unit->setProperty("additionalZorder", std::to_string(c.extra));
        // Placed after both properties are set, since the order checked next depends on them.
        unit->placeAt(Vec2(10, c.y));
        EXPECT_EQ(unit->getLocalZOrder(), c.order) << c.layer << " at " << c.y;
        EXPECT_EQ(unit->getPosition(), Vec2(10, c.y));
    }
}

TEST_F(UnitBehaviour, DirectShotHitsEveryTargetAndNamesItsEvents) {
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    IntrusivePtr<Unit> tower = blank();
    tower->getEffects().damage = 4;
    IntrusivePtr<Unit> a = target(10), b = target(10), c = target(10);
    tower->setTargets({a, b, c});
    listen(tower, {"on_shoot", "on_shoot2", "on_shoot2_byangle-1", "on_shoot_byangle-1"});
    tower->shoot(2);
    // shoot(2) runs the plain name and the numbered one, then both again with the facing. The -1
    // is the facing of a unit that has not turned yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"on_shoot", "on_shoot2", "on_shoot2_byangle-1",
                                                 "on_shoot_byangle-1"}));
    for (const IntrusivePtr<Unit>& hit : {a, b, c})
        EXPECT_FLOAT_EQ(hit->getHealth(), 6);

    // A bullet never shoots.
    tower->setUnitType(UNIT_TYPE_BULLET);
    // The targets are still set and alive, so the type is the only thing that can hold this shot
    // back.
    tower->shoot(0);
    EXPECT_FLOAT_EQ(a->getHealth(), 6);
    EXPECT_EQ(ran("on_shoot"), 1);
    tower->clear();
}

TEST_F(UnitBehaviour, DeathRunsOnceAndAMissingPairDoesNothing) {
    IntrusivePtr<RecordingGameLayer> layer = RecordingGameLayer::make();
    IntrusivePtr<Unit> creep = target(10);
    // No unit of this name is on the field; the death has to go through without its pair.
    creep->setPairUnitName("ghost");
    listen(creep, {"on_die", "on_die_finish"});
    creep->pushEventMove();
    // queueEvent() only stores the event; the state changes in process().
    creep->queueEvent(MachineUnit::EVENT_DIE);
    creep->process();
    EXPECT_EQ(creep->getCurrentState()->id, MachineUnit::STATE_DEATH);
    // Nobody hit the creep: entering death by the event is what takes its 10 health to 0.
    EXPECT_FLOAT_EQ(creep->getHealth(), 0);
    EXPECT_EQ(ran("on_die"), 1);
    // Out of death and in again: "on_die" is not run twice.
    creep->pushEventStop();
    // "on_die_finish" belongs to leaving the death state, so it runs on the stop and not on the
    // death itself.
    EXPECT_EQ(ran("on_die_finish"), 1);
    creep->pushEvent(MachineUnit::EVENT_DIE);
    EXPECT_EQ(ran("on_die"), 1);
}

TEST_F(UnitBehaviour, WaitTargetWithoutAnglesNamesAngleZero) {
    IntrusivePtr<Unit> unit = blank();
    // "on_move" is listened to only so that an unwanted step on from waittarget would show in the
    // journal.
    listen(unit, {"on_waittarget", "on_waittarget_0", "on_move"});
    unit->setState(MachineUnit::STATE_WAITTARGET);
    // The blank machine has no move from waittarget: it stays.
    EXPECT_EQ(journal, (std::vector<std::string>{"on_waittarget", "on_waittarget_0"}));
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_WAITTARGET);
}

TEST_F(UnitBehaviour, StopAtTheRouteEndAndMoveAgain) {
    IntrusivePtr<Unit> creep = create<Unit>("grub.xml");
    ASSERT_TRUE(creep);
    listen(creep, {"on_stop", "on_move"});
    creep->pushEventMove();
    RoutePoint end;
    // The route is one point and the creep already stands on it, so the first frame finds the end.
    end.position = Vec2(0, 0);
    creep->getMover().setRoute({end});
    creep->update(0.1f);
    EXPECT_TRUE(creep->isStopped());
    EXPECT_EQ(creep->getCurrentState()->id, MachineUnit::STATE_STOP);
    // It arrived without taking a step, so it has no facing yet.
    EXPECT_EQ(creep->getLastFacingAngle(), -1);
    creep->pushEventMove();
    EXPECT_FALSE(creep->isStopped());
    EXPECT_EQ(journal, (std::vector<std::string>{"on_move", "on_stop", "on_move"}));
}
