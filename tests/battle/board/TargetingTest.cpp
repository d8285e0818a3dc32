/*
 * Checks whom the board lets a unit aim at, and whom area damage and the radius search reach.
 * Units are shaped by properties and put on the board by hand, then the board is asked directly,
 * without running frames; only the bullet test loads a level and updates it. Targets are listed in
 * the order the units were placed, so the order of creation matters in several tests. The table
 * tests build a new layer for each case, so no unit of an earlier case is left to be hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

class Targeting : public BoardTest {
protected:
    // A unit without description file, shaped by its properties, on the board.
    IntrusivePtr<Unit> place(const std::string& type, const std::string& layerName, Vec2 position,
                             float radius = 0, int maxTargets = 0, const std::string& allow = "") {
        // A radius of 0 and an empty allow list set nothing, so the unit keeps its defaults. The
        // health of 10 is what the damage tests compare against, and the unit joins the board
        // last, when it is fully shaped.
        IntrusivePtr<Unit> unit = ::create<Unit>("targeting_none.xml");
        EXPECT_NE(unit, nullptr);
        unit->setProperty("unittype", type);
        unit->setProperty("unitlayer", layerName);
        if (radius > 0) unit->setRadius(radius);
        unit->setProperty("maxtargets", std::to_string(maxTargets));
        if (!allow.empty()) unit->setProperty("allowtargets", allow);
        unit->setPosition(position);
        unit->setHealth(10);
        board().addUnit(unit);
        return unit;
    }
    IntrusivePtr<Unit> creep(Vec2 position, const std::string& layerName = "earth") {
        return place("creep", layerName, position);
    }
    bool targets(const IntrusivePtr<Unit>& tower, const IntrusivePtr<Unit>& target) {
        const auto& list = tower->getTargets();
        return std::find(list.begin(), list.end(), target) != list.end();
    }
};

}  // namespace

// At radius 100 the range reaches 100 px across but ends between 66 and 67 px down. In the edge
// cases the target is well within range, 46 px across or 24 px up, so only its closeness to the
// map's edge can rule it out. Heights grow upwards: on a map 768 high, 764 is 4 px below the top.
TEST_F(Targeting, TheRangeIsAnEllipseInsideTheMapAndTheAllowedLayers) {
    struct Case {
        const char* what;
        Vec2 tower;
        float radius;
        int maxTargets;
        const char* allow;
        Vec2 target;
        const char* targetLayer;
        bool targeted;
    };
    const std::vector<Case> cases = {
        {"100 px across", {500, 400}, 100, 1, "", {600, 400}, "earth", true},
        {"just beyond across", {500, 400}, 100, 1, "", {601, 400}, "earth", false},
        {"66 px down", {500, 400}, 100, 1, "", {500, 334}, "earth", true},
        {"67 px down", {500, 400}, 100, 1, "", {500, 333}, "earth", false},
        {"4 px from the left edge", {50, 400}, 100, 1, "", {4, 400}, "earth", false},
        {"6 px from the left edge", {50, 400}, 100, 1, "", {6, 400}, "earth", true},
        {"4 px from the top edge", {500, 740}, 100, 1, "", {500, 764}, "earth", false},
        {"maxtargets 0 is never told", {500, 400}, 100, 0, "", {520, 400}, "earth", false},
        {"[1] ignores earth", {500, 400}, 100, 1, "sky", {520, 400}, "earth", false},
        {"[1] takes sky", {500, 400}, 100, 1, "sky", {520, 400}, "sky", true},
        {"[] takes sea", {500, 400}, 100, 1, "", {520, 400}, "sea", true},
        {"[3] takes sea", {500, 400}, 100, 1, "any", {520, 400}, "sea", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        layer = battletest::RecordingGameLayer::make();
        // The edge cases depend on this size, and a new layer has to be given it again.
        layer->getScroller()->setContentSize(Size(1024, 768));
        IntrusivePtr<Unit> tower = place("tower", "earth", c.tower, c.radius, c.maxTargets, c.allow);
        IntrusivePtr<Unit> target = creep(c.target, c.targetLayer);
        board().updateTargets();
        EXPECT_EQ(targets(tower, target), c.targeted);
        // canTarget does not look at maxtargets: in the case with 0 the tower is handed no target
        // although the creep may be aimed at.
        EXPECT_EQ(board().canTarget(target, tower), c.targeted || c.maxTargets == 0);
    }
}

// The target comes first and the attacker second. All four units stand within 60 px of each other
// at a radius of 200, so range is never the reason for a refusal.
TEST_F(Targeting, NeitherCreepsNorTheSameSideNorTheDeadAreAimedAt) {
    IntrusivePtr<Unit> tower = place("tower", "earth", {500, 400}, 200, 3);
    IntrusivePtr<Unit> other = place("tower", "earth", {520, 400}, 200, 3);
    IntrusivePtr<Unit> alive = creep({540, 400});
    IntrusivePtr<Unit> dead = creep({560, 400});
    dead->setHealth(0);
    EXPECT_FALSE(board().canTarget(other, tower));
    EXPECT_FALSE(board().canTarget(tower, alive));
    EXPECT_FALSE(board().canTarget(dead, tower));
    EXPECT_FALSE(board().canTarget(tower, tower));
    EXPECT_FALSE(board().canTarget(alive, nullptr));
    EXPECT_TRUE(board().canTarget(alive, tower));
}

// The third creep is the nearest, 20 px away against 50, but was placed last, so the two older
// ones fill the tower's two slots. When the first dies, the second moves to the front and the
// third takes the free slot behind it.
TEST_F(Targeting, TheOldestComeFirstAndANewTargetJoinsAtTheEnd) {
    IntrusivePtr<Unit> tower = place("tower", "earth", {500, 400}, 200, 2);
    IntrusivePtr<Unit> first = creep({450, 400});
    IntrusivePtr<Unit> second = creep({550, 400});
    IntrusivePtr<Unit> third = creep({500, 420});
    board().updateTargets();
    EXPECT_EQ(tower->getTargets(), (std::vector<IntrusivePtr<Unit>>{first, second}));
    first->setHealth(0);
    board().updateTargets();
    EXPECT_EQ(tower->getTargets(), (std::vector<IntrusivePtr<Unit>>{second, third}));
}

// The sector angle counts to each side of the facing: 45 around 90 takes 46 and 134 and leaves out
// 40 and 140. Differences run across zero: from 10 to 350 is 20, inside 30, while 330 is 40 away.
// With no facing, 10 is 11 away from 359, inside 15.
TEST_F(Targeting, ASectorHoldsTheDirectionsAroundTheFacingAcrossZero) {
    struct Case {
        const char* what;
        int facing;
        float sector;
        float direction;  // degrees, clockwise on screen
        bool hit;
    };
    const std::vector<Case> cases = {
        {"facing 90, 46", 90, 45, 46, true},   {"facing 90, 134", 90, 45, 134, true},
        {"facing 90, 40", 90, 45, 40, false},  {"facing 90, 140", 90, 45, 140, false},
        {"facing 10, 350", 10, 30, 350, true}, {"facing 10, 330", 10, 30, 330, false},
        {"facing 350, 5", 350, 30, 5, true},   {"no facing counts as 359: 10", -1, 15, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        layer = battletest::RecordingGameLayer::make();
        layer->getScroller()->setContentSize(Size(1024, 768));
        IntrusivePtr<Unit> attacker = place("tower", "earth", {500, 400}, 200, 1);
        attacker->setDamageBySector(true);
        attacker->setSectorAngle(c.sector);
        attacker->getEffects().damage = 3;
        // A facing of -1 leaves the attacker unturned. Otherwise the angle is set before placeAt,
        // which keeps the unit where it stands, and the check below confirms that the facing was
        // taken over.
        if (c.facing >= 0) {
            attacker->getMover().setAngle(c.facing);
            attacker->placeAt({500, 400});
        }
        ASSERT_EQ(attacker->getLastFacingAngle(), c.facing);
        const float radians = c.direction * static_cast<float>(M_PI) / 180.0f;
        // The sine is subtracted because heights grow upwards while the directions run clockwise:
        // 90 degrees puts the creep at (500, 350), below the attacker. At 50 px it is inside the
        // range of 200 in every direction, so the sector alone decides.
        IntrusivePtr<Unit> target = creep(Vec2(500 + 50 * std::cos(radians), 400 - 50 * std::sin(radians)));
        board().areaDamage(attacker);
        EXPECT_EQ(target->getHealth() < 10, c.hit);
    }
}

// The first hit kills the creep and scores 50, though it had only 5 health left. The second finds
// it dead and adds no score, no kill and no effect. The other tower stands within range both times
// and keeps its 10 health, being on the attacker's side.
TEST_F(Targeting, AnAreaKillScoresOnceAndCreditsOnce) {
    IntrusivePtr<Unit> attacker = place("tower", "earth", {500, 400}, 200, 1);
    attacker->setLevel(1);
    attacker->getEffects().damage = 50;
    IntrusivePtr<Unit> target = creep({520, 400});
    target->getEffects().armor = 10;
    target->setMaxHealth(90);
    target->setHealth(5);
    IntrusivePtr<Unit> tower = place("tower", "earth", {540, 400});
    board().areaDamage(attacker);
    board().areaDamage(attacker);
    EXPECT_FLOAT_EQ(board().getScore(), 50);
    EXPECT_EQ(attacker->getKills(), 1);
    EXPECT_FLOAT_EQ(tower->getHealth(), 10);
    EXPECT_EQ(layer->count("addShootsEffects"), 1);
}

TEST_F(Targeting, TheUnitsInARadiusAreFoundWhateverTheirSide) {
    IntrusivePtr<Unit> tower = place("tower", "earth", {500, 400});
    IntrusivePtr<Unit> near = creep({500, 360});
    creep({500, 300});
    std::vector<Unit*> found;
    // The tower at the centre counts too, and the result follows the order of placing. One creep
    // is 40 px down and inside 61, the other 100 px down and outside.
    board().getUnitsInRadius(61, found, {500, 400});
    EXPECT_EQ(found, (std::vector<Unit*>{tower.get(), near.get()}));
}

TEST_F(Targeting, BulletsThatDiePayNothingAndCountNoKill) {
    load(0);
    board().update(kFrame);
    board().update(kFrame);
    ASSERT_EQ(layer->count("onWaveStarted"), 1);
    const int before = gold();
    // Each bullet joins the board alive and is then set to 0, so that a single frame clears all of
    // them. The layer still hears of 100 deaths, while the gold and the kill progress stay as they
    // were. The exact count also shows that nothing else died in that frame.
    for (int i = 0; i < 100; ++i) {
        IntrusivePtr<Unit> bullet = place("bullet", "earth", {300, 300});
        bullet->setHealth(0);
    }
    board().update(kFrame);
    EXPECT_EQ(layer->count("onUnitKilled"), 100);
    EXPECT_EQ(progressOf("killer"), 0);
    EXPECT_EQ(gold(), before);
}
