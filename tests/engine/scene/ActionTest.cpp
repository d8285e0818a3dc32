/*
 * These tests run actions on nodes in a small scene, advance the director frame by frame and check
 * positions, journal entries and action counts. The timing rule behind nearly all the numbers is
 * that an action's first step applies t = 0 whatever the frame's length, and later frames add
 * their time. A plain frame() adds 0.25 s, so a one-second action needs five of them. The ease
 * reversal test at the end does without the scene and calls startWithTarget and update by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "SceneFixture.h"

USING_NS_CC;
using scenetest::Journal;
using scenetest::SceneTest;
using scenetest::TracingNode;

namespace {
// The scene keeps the node alive; the returned pointer is borrowed and is good as long as the node
// stays a child or something else holds it.
Node* addNode(Scene* scene) {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
}
}  // namespace

TEST_F(SceneTest, SequenceOfDelayAndCallFuncFiresInTheRightFrame) {
    Node* node = addNode(scene);
    int fired = 0;
    int firedInFrame = -1;
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] {
                                         ++fired;
                                         firedInFrame = static_cast<int>(director->getTotalFrames());
                                     }),
                                     nullptr));
    // Read before any frame runs: the first frame sees this value and the fifth sees start + 4.
    int start = static_cast<int>(director->getTotalFrames());
    // Frame 1 applies t = 0; frames 2..5 add 0.25 s each and reach the delay's end in frame 5.
    frames(4);
    EXPECT_EQ(fired, 0);
    frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedInFrame, start + 4);  // counted before the frame's own increment
    // More frames show that the callback doesn't fire again and that the finished sequence has
    // left the manager.
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(SceneTest, RunActionCallFuncFiresInTheNextActionStep) {
    Node* node = addNode(scene);
    int fired = 0;
    node->runAction(CallFunc::create([&] { ++fired; }));
    // runAction just queues, even for an instant action; nothing fires until a frame steps it.
    EXPECT_EQ(fired, 0);
    frame();
    EXPECT_EQ(fired, 1);
    // Run from inside an action step: waits for the next frame's step.
    node->runAction(CallFunc::create([&] { node->runAction(CallFunc::create([&] { fired += 10; })); }));
    // This frame runs the outer callback, which queues the inner one. Adding 10 rather than 1
    // tells the two apart, so the count goes 1, 1, 11.
    frame();
    EXPECT_EQ(fired, 1);
    frame();
    EXPECT_EQ(fired, 11);
}

TEST_F(SceneTest, InstantsInsideASequenceFireWhenTheirBoundaryIsCrossed) {
    Node* node = addNode(scene);
    Journal j;
    node->runAction(Sequence::create(
        CallFunc::create([&] { j.push_back("a"); }), DelayTime::create(0.5f),
        CallFunc::create([&] { j.push_back("b"); }), Hide::create(),
        CallFunc::create([&] { j.push_back(node->isVisible() ? "visible" : "hidden"); }), nullptr));
    // The first step applies t = 0, which is already enough to cross the boundary of an instant at
    // the start.
    frame();
    EXPECT_EQ(j, (Journal{"a"}));
    frame();
    EXPECT_EQ(j, (Journal{"a"}));
    frame();  // elapsed 0.5: the rest fire in this step, in order
    // "hidden" proves that Hide ran before the callback behind it, although both fell into the
    // same step.
    EXPECT_EQ(j, (Journal{"a", "b", "hidden"}));
    frames(2);
    EXPECT_EQ(j.size(), 3u);
}

TEST_F(SceneTest, LongSequencesAndSpawnsKeepTheirOrderAndStepWithoutDeepNesting) {
    // Far more actions than fit on the stack if each pair nested in the next.
    constexpr int kCount = 200000;
    Node* node = addNode(scene);
    std::vector<int> order;
    Vector<FiniteTimeAction*> calls;
    // Each number is written behind a delay of zero length, so the sequence holds 400000 actions
    // that all fall due together and their order rests on the sequence alone.
    for (int i = 0; i < kCount; ++i) {
        calls.pushBack(DelayTime::create(0.0f));
        calls.pushBack(CallFunc::create([&order, i] { order.push_back(i); }));
    }
    node->runAction(Sequence::create(calls));
    Vector<FiniteTimeAction*> moves;
    // Durations run from 0.001 to 0.007 s, so one frame of 0.25 s after the t = 0 step finishes
    // all the moves, each at its own point within it.
    for (int i = 0; i < kCount; ++i)
        moves.pushBack(MoveBy::create(0.001f * static_cast<float>(i % 7 + 1), Vec2(1, 0)));
    node->runAction(Spawn::create(moves));
    frames(3);
    ASSERT_EQ(order.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(order[i], i);
    // All the moves add 1 to the same x. Floats near 200000 are about 0.016 apart, so the sum gets
    // a tolerance of 1.
    EXPECT_NEAR(node->getPositionX(), kCount, 1.0f);
}

TEST_F(SceneTest, EmptySequenceAndSpawnAreNull) {
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Spawn::create(Vector<FiniteTimeAction*>()), nullptr);
    // A single action is still wrapped in a sequence, and the wrapping must not change its
    // duration.
    Sequence* one = Sequence::create(Vector<FiniteTimeAction*>{DelayTime::create(2)});
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 2);
    Spawn* spawn = Spawn::create(MoveBy::create(1, Vec2(10, 0)), ScaleTo::create(3, 2), nullptr);
    // A spawn lasts as long as its longest member, here max(1, 3) = 3.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3);
}

TEST_F(SceneTest, RemoveSelfAndACallFuncThatRemovesItsOwnNodeAreSafe) {
    Journal j;
    TracingNode* a = TracingNode::create("a", &j);
    TracingNode* b = TracingNode::create("b", &j);
    scene->addChild(a);
    scene->addChild(b);
    // Drops the entries from joining the scene, so the expected list below starts with the
    // removals.
    j.clear();
    a->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(), nullptr));
    // The lambda uses b as a bare pointer. That works because the action manager keeps a target
    // alive while stepping its actions.
    b->runAction(Sequence::create(CallFunc::create([b] { b->removeFromParent(); }),
                                  CallFunc::create([&] { j.push_back("b.after"); }), nullptr));
    b->runAction(MoveBy::create(1, Vec2(1, 1)));
    frame();
    // Still there after one frame: the first step spent no time on the 0.25 s delay, so RemoveSelf
    // fires in the second.
    EXPECT_EQ(a->getParent(), scene);
    frames(2);
    // Both left the scene with cleanup and are gone once the manager and the pool let go.
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // "b.after" comes behind "b.cleanup": removing the node stops its actions, yet the sequence
    // finishes the step it is in. Destruction comes last for each node, once no one holds it.
    Journal expected{"b.exit", "b.cleanup", "b.after", "b.destroyed", "a.exit", "a.cleanup", "a.destroyed"};
    EXPECT_EQ(j, expected);
}

TEST_F(SceneTest, AStepThatDestroysOtherNodesAndStopsOtherActions) {
    Journal j;
    TracingNode* victim = TracingNode::create("v", &j);
    scene->addChild(victim);
    victim->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    Node* killer = addNode(scene);
    // The callback removes a node with a running action, then stops the very action it is running
    // in, and then removes its own target. The manager therefore has to cope with its list
    // changing in the middle of a step.
    killer->runAction(CallFunc::create([&] {
        victim->removeFromParent();
        killer->stopAllActions();
        killer->removeFromParent();
    }));
    frame();
    // The second frame gives delayed releases time to happen before the journal is read.
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(j.back(), "v.destroyed");
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0);
}

TEST_F(SceneTest, TheActionManagerKeepsATargetAliveWhileItHasActions) {
    Journal j;
    TracingNode* node = TracingNode::create("n", &j);
    // The manager takes a reference to the target here, which is all that holds this node, as it
    // has no parent.
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { j.push_back("fired"); }), nullptr));
    frames(2);  // never added anywhere: paused, but alive
    EXPECT_TRUE(j.empty());
    // Stopping the actions gives up the manager's reference, and the node is gone after the next
    // frame. "fired" must be missing from the journal.
    node->stopAllActions();
    frame();
    EXPECT_EQ(j, (Journal{"n.destroyed"}));
}

// ---- interval timing and the actions' own rules ----

TEST_F(SceneTest, FirstStepAppliesTZeroAndMovesStackWithOutsideChanges) {
    Node* node = addNode(scene);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    // The frame is half a second long, yet x stays 0, as the first step doesn't count its time.
    frame(0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
    // The move adds its change since the last step instead of setting a position computed from the
    // start. x goes 25, then 1025, and the next quarter adds 25 more to make 1050. Setting it from
    // the start would give 50.
    node->setPositionX(node->getPositionX() + 1000);  // moved from outside
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 1050, 1e-3);
    // Two moves add up.
    Node* other = addNode(scene);
    other->runAction(MoveBy::create(1, Vec2(10, 0)));
    other->runAction(MoveBy::create(1, Vec2(0, 20)));
    // One step at t = 0 and five of 0.25 s make 1.25 s, past the end of both moves.
    frames(6);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(other->getPositionY(), 20, 1e-4);
}

// expectedEnd isn't brought back into 0..360: the start is reduced by whole turns and the shorter
// difference is added. 350 to 10 gives 350 + 20 = 370, 0 to 270 gives -90, and 720 to 45 starts
// from 0 and ends at 45.
struct RotateCase {
    float start, target, expectedEnd;
};

class RotateToShortest : public SceneTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateToShortest, TurnsTheShortWay) {
    Node* node = addNode(scene);
    node->setRotation(GetParam().start);
    node->runAction(RotateTo::create(1, GetParam().target));
    frame();
    frame(0.5f);
    // Halfway through, the node has turned by half the difference. The short way is at most 180
    // degrees, so it can be no more than 90 from the start.
    float half = node->getRotation();
    frames(3);
    EXPECT_NEAR(node->getRotation(), GetParam().expectedEnd, 1e-3);
    // The start is reduced as the action does it. For 720 the halfway angle is 22.5, which is near
    // 0 but far from 720.
    float start = std::fmod(GetParam().start, 360.0f);
    EXPECT_LE(std::fabs(half - start), 90.0f + 1e-3f);
}

// -10 to 170 is exactly half a turn, where both ways are equally long; the expected 170 fixes the
// direction as the positive one.
INSTANTIATE_TEST_SUITE_P(Cases, RotateToShortest,
                         ::testing::Values(RotateCase{0, 90, 90}, RotateCase{0, 270, -90},
                                           RotateCase{350, 10, 370}, RotateCase{720, 45, 45},
                                           RotateCase{-10, 170, 170}));

TEST_F(SceneTest, BlinkRestoresTheOriginalVisibilityAndRepeatCounts) {
    Node* node = addNode(scene);
    int toggles = 0;
    bool last = true;
    node->runAction(Repeat::create(Blink::create(1, 3), 2));
    frame();
    // 90 steps of 0.025 s make 2.25 s, enough for two rounds of one second. A step is much shorter
    // than half a blink, 1/6 s, so no change is missed between two looks.
    for (int i = 0; i < 90; ++i) {
        frame(0.025f);
        if (node->isVisible() != last) {
            ++toggles;
            last = node->isVisible();
        }
    }
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Three blinks, two rounds and two changes each make 12. The range allows for changes that
    // merge or split where a round begins or ends.
    EXPECT_GE(toggles, 10);  // three blinks a second for two seconds: on and off each time
    EXPECT_LE(toggles, 13);

    // Starting hidden shows that the blink puts back the state it found, rather than always ending
    // visible.
    node->setVisible(false);
    node->runAction(Blink::create(0.5f, 2));
    frames(4);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(SceneTest, FadesTintsScalesAndJumpsReachTheirEnds) {
    Node* node = addNode(scene);
    node->runAction(Spawn::create(FadeTo::create(1, 55), TintTo::create(1, 10, 20, 30),
                                  ScaleBy::create(1, 2, 3), JumpBy::create(1, Vec2(40, 0), 50, 2),
                                  SkewTo::create(1, 10, 20), nullptr));
    frame();
    frame(0.5f);
    // Halfway from 255 to 55 is 255 - 100 = 155.
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-2);  // the end of the first of two jumps
    // One such frame reaches the end; the extra ones show that the values stay there.
    frames(3, 0.5f);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
    EXPECT_FLOAT_EQ(node->getSkewY(), 20);

    // TintBy past the byte range stops at the bound.
    node->runAction(TintBy::create(1, 300, -100, 0));
    frames(6, 0.5f);
    // From (10, 20, 30) the sums are 310, -80 and 30, so red stops at 255 and green at 0 instead
    // of wrapping around.
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 30));
    // The reverse of a fade-in is a fade-out, so the second half starts and stays at 0. After four
    // frames 0.75 s have passed; a plain FadeIn would be about halfway up by then.
    node->runAction(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)->reverse(), nullptr));
    frames(4);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(SceneTest, ReversesUndoTheirAction) {
    Node* node = addNode(scene);
    node->setPosition(5, 5);
    auto* move = MoveBy::create(0.5f, Vec2(10, -20));
    auto* scale = ScaleBy::create(0.5f, 2, 4);
    auto* forward = Sequence::create(move, scale, DelayTime::create(0.25f), nullptr);
    auto* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    // The durations are 0.5 + 0.5 + 0.25 = 1.25, the same in both directions.
    EXPECT_FLOAT_EQ(back->getDuration(), 1.25f);
    node->runAction(Sequence::create(forward, back, nullptr));
    // Eleven steps of 0.25 s give 2.75 s, past the 2.5 s that the way there and back take
    // together.
    frames(12);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4);
    EXPECT_NEAR(node->getScaleX(), 1, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 1, 1e-5);
    auto* ease = EaseInOut::create(MoveBy::create(1, Vec2(3, 0)), 2);
    ASSERT_NE(ease->reverse(), nullptr);
    // A delay has nothing to undo but still needs a reverse, otherwise a spawn or sequence holding
    // one could not be reversed.
    EXPECT_NE(Spawn::create(MoveBy::create(1, Vec2(1, 0)), DelayTime::create(2), nullptr)->reverse(),
              nullptr);
    // MoveTo knows its end point but not where it started, so it has no reverse, and callers must
    // expect null.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
}

TEST_F(SceneTest, RepeatForeverWrapsWithoutLosingTime) {
    Node* node = addNode(scene);
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
    frame();
    frames(4);  // one full round
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
    // The next round goes on with the time left over: two frames give 0.5 s and x = 10. If the
    // round started again with a t = 0 step, x would be just 5 here.
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(SceneTest, TagsStopActionsAndTheTimeScaleAppliesToActions) {
    Node* node = addNode(scene);
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(291);
    EXPECT_EQ(Action::INVALID_TAG, -1);
    EXPECT_EQ(node->getActionByTag(291), a);
    // No frame has run yet, so the stopped move has not shifted the node and the next one starts
    // from 0.
    node->stopActionByTag(291);
    EXPECT_EQ(node->getActionByTag(291), nullptr);

    director->getScheduler()->setTimeScale(2.0f);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    frame();
    // The scheduler doubles the 0.25 s to 0.5 s, which is half of the 100-unit move.
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    director->getScheduler()->setTimeScale(1.0f);
}

// ---- eases ----

struct EaseCase {
    const char* name;
    // A plain function pointer, which the table's lambdas can convert to because they capture
    // nothing.
    ActionInterval* (*make)(ActionInterval*);
    // Parts of the whole move at t = 0, 0.5 and 1. They may leave the range 0..1 in between, as
    // the back eases do.
    float at0, atHalf, at1;
};

class EaseCurve : public SceneTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurve, ValuesAtZeroHalfAndOne) {
    const EaseCase& c = GetParam();
    Node* node = addNode(scene);
    // The eased move is 1000 long, so x / 1000 reads the curve's value directly, and the tolerance
    // of 1e-4 is a tenth of a unit.
    node->runAction(c.make(MoveBy::create(1, Vec2(1000, 0))));
    frame();
    EXPECT_NEAR(node->getPositionX() / 1000, c.at0, 1e-4) << c.name;
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX() / 1000, c.atHalf, 1e-4) << c.name;
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX() / 1000, c.at1, 1e-4) << c.name;
}

// The halfway values follow from the formulas. Rate 2 gives 0.5 squared = 0.25 for EaseIn and the
// square root of 0.5 = 0.7071 for EaseOut; SineIn is 1 - cos(45 degrees) = 0.2929. An in curve and
// its out partner add up to 1 for sine, back and bounce, as in 0.234375 + 0.765625, and the in-out
// curves pass through 0.5.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurve,
    ::testing::Values(
        EaseCase{"EaseIn2", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2); }, 0,
                 0.25f, 1},
        EaseCase{"EaseOut2", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2); }, 0,
                 0.70710678f, 1},
        EaseCase{"EaseInOut2", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2); },
                 0, 0.5f, 1},
        EaseCase{"SineIn", [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); }, 0,
                 0.29289322f, 1},
        EaseCase{"SineOut", [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); }, 0,
                 0.70710678f, 1},
        EaseCase{"SineInOut", [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); },
                 0, 0.5f, 1},
        EaseCase{"BackIn", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }, 0,
                 -0.0876975f, 1},
        EaseCase{"BackOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }, 0,
                 1.0876975f, 1},
        EaseCase{"BackInOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); },
                 0, 0.5f, 1},
        EaseCase{"BounceIn", [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); }, 0,
                 0.234375f, 1},
        EaseCase{"BounceOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
                 0, 0.765625f, 1},
        EaseCase{"BounceInOut",
                 [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); }, 0, 0.5f,
                 1}));

// A wrapper around nothing must fail at creation, so that no step ever has to look for a missing
// inner action.
TEST_F(SceneTest, EasesOfANullActionAreNull) {
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

// Each ease reverses into its mirror (in <-> out, in-out into itself) around the reversed inner action,
// and its curve mirrors too: the reverse at t equals 1 - the forward at 1 - t for the symmetric pairs.
TEST(EaseReverse, EveryEaseReversesIntoItsMirror) {
    struct Case {
        const char* name;
        ActionEase* forward;
        // Can be a reference, since type_info objects last until the program ends.
        const std::type_info& reversed;
    };
    // Makes a new move for each ease, so no two of them share an inner action and its state.
    auto inner = [] { return MoveBy::create(1, Vec2(10, 0)); };
    const Case cases[] = {
        {"EaseIn", EaseIn::create(inner(), 2), typeid(EaseIn)},
        {"EaseOut", EaseOut::create(inner(), 2), typeid(EaseOut)},
        {"EaseInOut", EaseInOut::create(inner(), 2), typeid(EaseInOut)},
        {"EaseSineIn", EaseSineIn::create(inner()), typeid(EaseSineOut)},
        {"EaseSineOut", EaseSineOut::create(inner()), typeid(EaseSineIn)},
        {"EaseSineInOut", EaseSineInOut::create(inner()), typeid(EaseSineInOut)},
        {"EaseBackIn", EaseBackIn::create(inner()), typeid(EaseBackOut)},
        {"EaseBackOut", EaseBackOut::create(inner()), typeid(EaseBackIn)},
        {"EaseBackInOut", EaseBackInOut::create(inner()), typeid(EaseBackInOut)},
        {"EaseBounceIn", EaseBounceIn::create(inner()), typeid(EaseBounceOut)},
        {"EaseBounceOut", EaseBounceOut::create(inner()), typeid(EaseBounceIn)},
        {"EaseBounceInOut", EaseBounceInOut::create(inner()), typeid(EaseBounceInOut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.forward, nullptr);
        ActionEase* back = c.forward->reverse();
        ASSERT_NE(back, nullptr);
        // Dereferencing back makes typeid look at the object's real class rather than at
        // ActionEase, the pointer's type.
        EXPECT_EQ(typeid(*back), c.reversed);
        ASSERT_NE(back->getInnerAction(), nullptr);
        EXPECT_EQ(typeid(*back->getInnerAction()), typeid(MoveBy));
        EXPECT_FLOAT_EQ(back->getDuration(), 1);
        // EaseIn and EaseOut reverse with the inverse rate instead of mirroring.
        const bool mirrored = typeid(*c.forward) != typeid(EaseIn) && typeid(*c.forward) != typeid(EaseOut);
        if (mirrored) {
            // Two separate nodes are used because moves add up: on a shared one the two positions
            // could not be told apart.
            auto* node = Node::create();
            node->retain();
            back->startWithTarget(node);
            // update takes the progress directly, here 0.3 of the way, but needs startWithTarget
            // before it to know the node and its start.
            back->update(0.3f);
            const float reversed = -node->getPositionX();  // the reversed inner moves by -10
            auto* probe = Node::create();
            probe->retain();
            // A copy is started, which leaves the action in the table untouched.
            ActionEase* forward = c.forward->clone();
            forward->startWithTarget(probe);
            forward->update(0.7f);
            // Both sides are distances out of 10. For EaseSineIn, the forward at 0.7 is 1 - cos(63
            // degrees) = 0.546, leaving 10 - 5.46 = 4.54; its reverse at 0.3 is sin(27 degrees) =
            // 0.454, also 4.54.
            EXPECT_NEAR(reversed, 10 - probe->getPositionX(), 1e-3);
            node->release();
            probe->release();
        }
    }
}
