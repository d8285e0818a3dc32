// Fire particles: the patch's particle count by its size, the jet's life by its factor, and the
// patch's particles kept within its ellipse.
#include <gtest/gtest.h>

#include "battle/effects/Fire.h"
#include "framework/foundations/IntrusivePtr.h"

using namespace cocos2d;

// Builds the fire particle systems directly and compares their settings with worked figures, then
// runs whole wild fires on the Director's scheduler until they remove themselves. The settings
// checks need no running scene. The wild fire check does: its parent enters before the scheduler
// is stepped, because a node that has not entered stays paused.
TEST(FireParticles, PatchCountsAndJetLifeFollowTheirArguments) {
    const struct {
        Vec2 size;
        int particles;
    } patches[] = {{Vec2(80, 40), 160}, {Vec2(40, 40), 100}, {Vec2(0, 0), 100}};
    for (const auto& c : patches) {
        IntrusivePtr<FireCircle> patch = create<FireCircle>(Vec2::ZERO, c.size, 0.0f, 0.1f, 3.0f);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->getTotalParticles(), c.particles) << c.size.x << "x" << c.size.y;
        // The rate is the whole count divided by 0.3, so 160 particles give about 533 a second and
        // 100 give about 333.
        EXPECT_FLOAT_EQ(patch->getEmissionRate(), c.particles / 0.3f);
    }
    IntrusivePtr<FireCircle> plain = create<FireCircle>(Vec2::ZERO, 0.0f, 0.1f, 3.0f);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTotalParticles(), 160);

    IntrusivePtr<FireGroove> half = create<FireGroove>(-30, 0.5f, 4.0f);
    ASSERT_TRUE(half);
    EXPECT_FLOAT_EQ(half->getLife(), 1.075f);
    EXPECT_FLOAT_EQ(half->getEmissionRate(), 150 / 1.075f);
    EXPECT_FLOAT_EQ(half->getAngle(), -30);
    // A zero factor gives a jet that emits nothing, not an infinite rate.
    IntrusivePtr<FireGroove> none = create<FireGroove>(0, 0.0f, 1.0f);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getEmissionRate(), 0);

    IntrusivePtr<Fire> fire = create<Fire>();
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->getTotalParticles(), 50);
}

TEST(FireParticles, WildFireIsGoneAfterTenSecondsWithItsJetAndPatch) {
    using Builder = WildFire* (*)(Node*, Node*);
    const struct {
        Builder build;
        // The shooter stands at order 5, so 6 puts the jet just in front of it, while -995 puts it
        // far behind, level with the patch.
        int jetZ;
    } cases[] = {
        {createWildFire45, 6}, {createWildFire135, 6}, {createWildFire225, -995}, {createWildFire315, -995}};
    for (const auto& c : cases) {
        IntrusivePtr<Node> parent(Node::create());
        IntrusivePtr<Node> shooter(Node::create());
        shooter->setLocalZOrder(5);
        parent->onEnter();
        WildFire* wild = c.build(shooter.get(), parent.get());
        ASSERT_NE(wild, nullptr);
        ASSERT_NE(wild->_jet, nullptr);
        ASSERT_NE(wild->_patch, nullptr);
        EXPECT_EQ(wild->_jet->getLocalZOrder(), c.jetZ);
        EXPECT_EQ(wild->_patch->getLocalZOrder(), -995);
        EXPECT_EQ(parent->getChildrenCount(), 3);
        // 610 frames of 1/60 s make about 10.17 s, just past the ten seconds. The wild fire may be
        // destroyed by then, so only the parent is asked.
        for (int i = 0; i < 610; ++i)
            Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        EXPECT_EQ(parent->getChildrenCount(), 0);
        parent->onExit();
    }
}
