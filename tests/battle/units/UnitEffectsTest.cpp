/*
 * Checks how a unit's effect values are loaded, combined and copied. For hits, prepare turns a Hit
 * into an attacker's effects and applyHit adds them to a target, whose running rate, time, totals
 * and slow are compared with worked numbers. Within one hit the elements add up; across hits the
 * larger rate, the longer time and the stronger slow stay, while the totals go on growing. The
 * remaining tests take values from construction, XML, assignment and the critical roll, which
 * draws on random state shared by the whole process.
 */
#include "battle/units/UnitEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/UnitFixtures.h"
#include "battle/units/Unit.h"

using namespace cocos2d;

namespace {

// What one hit carries; neutral unless said.
struct Hit {
    // The neutral slow is a factor of 1 (full speed), not 0, which would stand the target still.
    float fireRate = 0, fireTime = 0, iceRate = 0, iceTime = 0, electroRate = 0, electroTime = 0;
    float velocityRate = 1, velocityTime = 0;
    float crit = 0, critvalue = 1;
};

// Filled by position in the cases, so the order matters: fire comes before ice here, while the
// resists in Case put ice first. A slow of 1 means unslowed.
struct Expected {
    float rate, time, fireTotal, iceTotal, electroTotal, slow, slowTime;
};

// Overwrites all ten values a hit can carry. A freshly built UnitEffects is not neutral: it has a
// velocityTime of 1 and a critvalue of 0, so a field left out here would leak into the expected
// numbers.
void prepare(UnitEffects& a, const Hit& hit) {
    a.fireRate = hit.fireRate;
    a.fireTime = hit.fireTime;
    a.iceRate = hit.iceRate;
    a.iceTime = hit.iceTime;
    a.electroRate = hit.electroRate;
    a.electroTime = hit.electroTime;
    a.velocityRate = hit.velocityRate;
    a.velocityTime = hit.velocityTime;
    a.crit = hit.crit;
    a.critvalue = hit.critvalue;
}

}  // namespace

TEST(UnitEffects, HitsCombineIntoOneDamageOverTimeAndOneSlow) {
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        // Divisors for ice and fire, a multiplier for the slow factor; 1 leaves a hit as it is.
        float iceResist, fireResist, moveResist;
        Expected expected;
    };
    Hit ice;
    ice.iceRate = 4;
    ice.iceTime = 2;
    Hit strongShortFire;
    strongShortFire.fireRate = 10;
    strongShortFire.fireTime = 1;
    Hit weakLongFire;
    weakLongFire.fireRate = 2;
    weakLongFire.fireTime = 5;
    // The rate becomes 10 x 3 = 30, but fireTotal stays at 10 x 1 = 10.
    Hit critical = strongShortFire;
    critical.crit = 1;  // beats every draw in [0, 1)
    critical.critvalue = 3;
    Hit slow;
    slow.velocityRate = 0.5f;
    slow.velocityTime = 3;
    Hit weakerLongerSlow;
    weakerLongerSlow.velocityRate = 0.8f;
    weakerLongerSlow.velocityTime = 6;
    // Each factor is cut off at 0 by itself: fire gives rate 0 and time 2, ice gives rate 3 and
    // time 0. Together that is rate 3 for 2 s, with both totals 0 because each product has a zero
    // in it.
    Hit negative;
    negative.fireRate = -5;
    negative.fireTime = 2;
    negative.iceRate = 3;
    negative.iceTime = -1;
    negative.velocityRate = -0.5f;
    negative.velocityTime = 1;
    // Rates sum to 1 + 2 + 3 = 6 and times to 1 + 1 + 1 = 3, while each total is its own element's
    // rate x time.
    Hit all;
    all.fireRate = 1;
    all.fireTime = 1;
    all.iceRate = 2;
    all.iceTime = 1;
    all.electroRate = 3;
    all.electroTime = 1;

    // Totals sum over hits where rate and time take the larger value: fire 10 x 1 plus 2 x 5 gives
    // 20, though the running damage is 10 for 5 s. A moveResist of 1.5 turns a slow of 0.5 into
    // 0.75; a resist of 2 reaches 1, and its time of 3 is still recorded.
    const std::vector<Case> cases = {
        {"ice 4 x 2 against a resist of 2", {ice}, 2, 1, 1, {2, 2, 0, 4, 0, 1, 0}},
        {"fire 10 for 1 s, then 2 for 5 s: 10 for 5 s",
         {strongShortFire, weakLongFire},
         1,
         1,
         1,
         {10, 5, 20, 0, 0, 1, 0}},
        {"the same hits the other way round",
         {weakLongFire, strongShortFire},
         1,
         1,
         1,
         {10, 5, 20, 0, 0, 1, 0}},
        {"a critical hit scales the rate, not the time or the totals",
         {critical},
         1,
         1,
         1,
         {30, 1, 10, 0, 0, 1, 0}},
        {"a fire resist divides rate and total", {strongShortFire}, 1, 4, 1, {2.5f, 1, 2.5f, 0, 0, 1, 0}},
        {"the strongest slow and the longest time win",
         {slow, weakerLongerSlow},
         1,
         1,
         1,
         {0, 0, 0, 0, 0, 0.5f, 6}},
        {"a moveResist of 2 leaves an unslowed target unslowed", {slow}, 1, 1, 2, {0, 0, 0, 0, 0, 1, 3}},
        {"a moveResist of 1.5 weakens the slow", {slow}, 1, 1, 1.5f, {0, 0, 0, 0, 0, 0.75f, 3}},
        {"negative values add nothing; a negative slow stands the target still",
         {negative},
         1,
         1,
         1,
         {3, 2, 0, 0, 0, 0, 1}},
        {"the three elements add up in one hit", {all}, 1, 1, 1, {6, 3, 1, 2, 3, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new target for each case, since applyHit builds on what earlier hits left.
        IntrusivePtr<Unit> target = make<Unit>();
        UnitEffects& t = target->getEffects();
        t.iceResist = c.iceResist;
        t.fireResist = c.fireResist;
        t.moveResist = c.moveResist;
        for (const Hit& hit : c.hits) {
            IntrusivePtr<Unit> attacker = make<Unit>();
            prepare(attacker->getEffects(), hit);
            t.applyHit(attacker);
        }
        EXPECT_FLOAT_EQ(t.extendedDamageRate, c.expected.rate);
        EXPECT_FLOAT_EQ(t.extendedDamageTimeLeft, c.expected.time);
        EXPECT_FLOAT_EQ(t.fireTotal, c.expected.fireTotal);
        EXPECT_FLOAT_EQ(t.iceTotal, c.expected.iceTotal);
        EXPECT_FLOAT_EQ(t.electroTotal, c.expected.electroTotal);
        EXPECT_FLOAT_EQ(t.velocityMoveRate, c.expected.slow);
        EXPECT_FLOAT_EQ(t.velocityMoveTimeLeft, c.expected.slowTime);
        // Nothing else moves.
        EXPECT_FLOAT_EQ(t.damage, 0);
        EXPECT_FLOAT_EQ(t.armorLowTimeLeft, 0);
    }
}

TEST(UnitEffects, CriticalRollsFollowTheChance) {
    // No owner is set: the roll needs just crit and critvalue.
    UnitEffects effects;
    // 2.5 has an exact float form, which makes the plain == in the counting loop below reliable.
    effects.critvalue = 2.5f;
    effects.crit = 0;
    for (int i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(effects.rollCritical(), 1);
    effects.crit = 1;
    for (int i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(effects.rollCritical(), 2.5f);
    // An even chance gives both, whatever the library's range of rand().
    effects.crit = 0.5f;
    // A fixed seed makes the sequence repeatable on a given library. With 1000 even draws the
    // standard deviation is about 16, so the bounds of 400 and 600 lie some six deviations from
    // the expected 500 and hold for other libraries' sequences too.
    std::srand(11);
    int criticals = 0;
    for (int i = 0; i < 1000; ++i)
        if (effects.rollCritical() == 2.5f) ++criticals;
    EXPECT_GT(criticals, 400);
    EXPECT_LT(criticals, 600);
}

// Two sets of defaults exist: construction gives critvalue 0 and velocityTime 1, while loading an
// element without these attributes gives 1 and 0.
TEST(UnitEffects, DefaultsDifferAtConstructionAndWhenReadMissing) {
    struct Case {
        const char* what;
        const char* xml;  // null: never loaded
        float critvalue, velocityTime, velocityRate, moveResist;
    };
    const std::vector<Case> cases = {
        {"at construction", nullptr, 0, 1, 1, 1},
        {"an empty effects element", "<effects/>", 1, 0, 1, 1},
        {"empty groups", "<effects><positive/><negative/></effects>", 1, 0, 1, 1},
        {"given values",
         "<effects><positive critvalue='2' velocityTime='4' velocityRate='0.5' moveResist='3'/>"
         "</effects>",
         2, 4, 0.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitEffects effects;
        // Without this check the first case would parse a null string instead of showing the
        // constructor's values.
        if (c.xml) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(c.xml));
            effects.load(document.document_element());
        }
        EXPECT_FLOAT_EQ(effects.critvalue, c.critvalue);
        EXPECT_FLOAT_EQ(effects.velocityTime, c.velocityTime);
        EXPECT_FLOAT_EQ(effects.velocityRate, c.velocityRate);
        EXPECT_FLOAT_EQ(effects.moveResist, c.moveResist);
        // None of the cases sets these four, so they must come out the same whether or not load
        // ran.
        EXPECT_FLOAT_EQ(effects.velocityMoveRate, 1);
        EXPECT_FLOAT_EQ(effects.fireResist, 1);
        EXPECT_FLOAT_EQ(effects.crit, 0);
        EXPECT_FLOAT_EQ(effects.fireTotal, 0);
    }
}

TEST(UnitEffects, LoadsBothGroupsAndReadsTextThatIsNoNumberAsTheDefault) {
    pugi::xml_document document;
    // A fatal failure inside a helper returns from the helper alone; this wrapper ends the test
    // too, instead of letting it go on with an empty document.
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "creep.xml"));
    UnitEffects creep;
    creep.load(document.document_element().child("effects"));
    EXPECT_FLOAT_EQ(creep.armor, 10);
    EXPECT_FLOAT_EQ(creep.iceResist, 2);
    EXPECT_FLOAT_EQ(creep.moveResist, 1.5f);
    // The running slow can come from the description as well, not just from applyHit.
    EXPECT_FLOAT_EQ(creep.velocityMoveRate, 0.35f);
    EXPECT_FLOAT_EQ(creep.velocityMoveTimeLeft, 3);

    // Parsing again drops the first tree, which is why the creep has been loaded and checked
    // before this.
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "bad.xml"));
    UnitEffects bad;
    bad.load(document.document_element().child("effects"));
    EXPECT_FLOAT_EQ(bad.damage, 0);
    // A multiplier and a divisor of 0 would void every critical hit and make a fire endless: 1.
    EXPECT_FLOAT_EQ(bad.critvalue, 1);
    EXPECT_FLOAT_EQ(bad.fireResist, 1);
    EXPECT_FLOAT_EQ(bad.velocityTime, 0);
}

TEST(UnitEffects, AssignmentCopiesEveryValueButTheOwner) {
    IntrusivePtr<Unit> shooter = make<Unit>();
    IntrusivePtr<Unit> bullet = make<Unit>();
    pugi::xml_document document;
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "tower.xml"));
    shooter->getEffects().load(document.document_element().child("effects"));
    // A running value, set by hand so that the copy is shown to include hit state and not just
    // what load reads.
    shooter->getEffects().extendedDamageRate = 7;
    bullet->getEffects() = shooter->getEffects();
    const UnitEffects& copy = bullet->getEffects();
    // The owner must stay the unit that holds the effects; copied along, it would make the
    // bullet's effects point at the shooter.
    EXPECT_EQ(copy.owner, bullet.get());
    EXPECT_FLOAT_EQ(copy.damage, 12);
    EXPECT_FLOAT_EQ(copy.crit, 0.1f);
    EXPECT_FLOAT_EQ(copy.critvalue, 2);
    EXPECT_FLOAT_EQ(copy.fireRate, 4);
    EXPECT_FLOAT_EQ(copy.fireTime, 2);
    // The bullet was built with a velocityTime of 1, so 0 here proves that the loaded value
    // replaced it.
    EXPECT_FLOAT_EQ(copy.velocityTime, 0);
    EXPECT_FLOAT_EQ(copy.extendedDamageRate, 7);
    EXPECT_EQ(shooter->getEffects().owner, shooter.get());
}

// The values checked are those of construction: full speed and no damage time left.
TEST(UnitEffects, ANullAttackerChangesNothing) {
    UnitEffects effects;
    effects.applyHit(nullptr);
    EXPECT_FLOAT_EQ(effects.velocityMoveRate, 1);
    EXPECT_FLOAT_EQ(effects.extendedDamageTimeLeft, 0);
}
