// The pan-and-zoom scroller: scale limits, clamped pans, the drag threshold, pinches about their midpoint
// and the mouse wheel about the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;

namespace {

// Feeds the scroller made-up touches and checks the scale and position it aims for. The scroller
// keeps a target that gestures change at once and that its node takes over frame by frame, so most
// tests read the target without running a scene. A gesture is passed in as touchesBegan,
// touchesMoved and touchesEnded, and the later two answer whether it has become a drag. The tests
// that run a scene check that the node follows the target, and that the mouse wheel changes it
// too.
class Finger {
public:
    Finger(int id, float x, float y) : _touch(make<Touch>()) { _touch->setTouchInfo(id, x, y); }
    // Keeps the id, so the scroller takes the new point as the same finger moving.
    void moveTo(float x, float y) { _touch->setTouchInfo(_touch->getID(), x, y); }
    void moveBy(float dx, float dy) { moveTo(_touch->getLocation().x + dx, _touch->getLocation().y + dy); }
    Touch* get() const { return _touch; }
    // The list holds plain pointers, so it must not outlive the finger.
    std::vector<Touch*> list() const { return {_touch.get()}; }

private:
    IntrusivePtr<Touch> _touch;
};

class ScrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scroller = create<Scroller>();
        ASSERT_TRUE(scroller);
        // The area of 800 x 600 fills the 400 x 300 window at scale 0.5, the lower limit in these
        // tests; the upper limit is 2.
        scroller->setVisibleSize(Size(400, 300));
        scroller->setScrollableSize(Size(800, 600));
    }
    // A one-finger gesture that moves the target by the delta (clamped).
    void panBy(const Vec2& delta) {
        Finger finger(9, 320, 240);
        scroller->touchesBegan(finger.list());
        finger.moveBy(delta.x, delta.y);
        scroller->touchesMoved(finger.list());
        // Ending the gesture frees the finger, so that a test can begin another one from a clean
        // count.
        scroller->touchesEnded(finger.list());
    }
    kavtest::OffscreenStage stage{640, 480};
    IntrusivePtr<Scroller> scroller;
};

TEST_F(ScrollerTest, ScaleStaysBetweenTheWindowFillingScaleAndTheMaximum) {
    const struct {
        float wanted, expected;
    } cases[] = {{0.1f, 0.5f}, {0.5f, 0.5f}, {1.3f, 1.3f}, {2.0f, 2.0f}, {5.0f, 2.0f}, {-1.0f, 0.5f}};
    for (const auto& c : cases) {
        scroller->zoomAt(c.wanted, Vec2::ZERO);
        EXPECT_FLOAT_EQ(scroller->getTargetScale(), c.expected) << c.wanted;
    }
    // A window larger than the area at the maximum scale: the maximum wins.
    scroller->setScrollableSize(Size(100, 100));
    scroller->zoomAt(1.0f, Vec2::ZERO);
    // Filling the window would take 400 / 100 = 4, above the maximum of 2.
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 2.0f);
}

TEST_F(ScrollerTest, PositionStaysWithinTheAreaAtEveryScale) {
    const struct {
        // The lowest position is the window size minus the scaled area: 400 - 800 = -400 at scale
        // 1 and 400 - 1600 = -1200 at scale 2. At 0.5 the area just fits, which leaves only 0.
        float scale;
        Vec2 wanted, expected;
    } cases[] = {
        {1.0f, Vec2(-1000, -1000), Vec2(-400, -300)}, {1.0f, Vec2(50, 60), Vec2(0, 0)},
        {1.0f, Vec2(-123, -45), Vec2(-123, -45)},     {2.0f, Vec2(-5000, -5000), Vec2(-1200, -900)},
        {0.5f, Vec2(-10, -10), Vec2(0, 0)},
    };
    for (const auto& c : cases) {
        scroller->zoomAt(c.scale, Vec2::ZERO);
        Finger finger(1, 0, 0);
        scroller->touchesBegan(finger.list());
        // The finger moves by the difference from the current target, which the previous case has
        // left somewhere else, so the position asked for is the wanted one.
        finger.moveBy(c.wanted.x - scroller->getTargetPosition().x,
                      c.wanted.y - scroller->getTargetPosition().y);
        scroller->touchesMoved(finger.list());
        scroller->touchesEnded(finger.list());
        EXPECT_FLOAT_EQ(scroller->getTargetPosition().x, c.expected.x) << c.scale;
        EXPECT_FLOAT_EQ(scroller->getTargetPosition().y, c.expected.y) << c.scale;
    }
}

TEST_F(ScrollerTest, PanOfFiftyIsATapAndFiftyOneADrag) {
    scroller->zoomAt(1.0f, Vec2::ZERO);
    for (float distance : {50.0f, 51.0f}) {
        ASSERT_EQ(scroller->getTargetPosition(), Vec2::ZERO);
        Finger finger(1, 300, 200);
        scroller->touchesBegan(finger.list());
        // A move event without any movement is not a drag.
        EXPECT_FALSE(scroller->touchesMoved(finger.list()));
        finger.moveBy(-distance, 0);
        const bool moved = scroller->touchesMoved(finger.list());
        EXPECT_EQ(moved, distance > 50) << distance;
        // Coming back does not turn a drag into a tap.
        finger.moveBy(distance, 0);
        // The finger is back where it began, so the target is at zero again, as the next round
        // requires, while the answer stays what the longest distance made it.
        EXPECT_EQ(scroller->touchesMoved(finger.list()), moved);
        EXPECT_EQ(scroller->touchesEnded(finger.list()), moved);
        EXPECT_EQ(scroller->getTouchCount(), 0);
    }
}

TEST_F(ScrollerTest, PanAgainstTheEdgeIsNoDrag) {
    scroller->zoomAt(1.0f, Vec2::ZERO);  // position (0, 0): the lower-left corner
    Finger finger(1, 100, 100);
    scroller->touchesBegan(finger.list());
    for (int i = 0; i < 10; ++i) {
        // The finger covers 400 points on each axis, but the area is already held at its edge.
        // What counts is how far the area moves, so this never becomes a drag.
        finger.moveBy(40, 40);
        EXPECT_FALSE(scroller->touchesMoved(finger.list()));
    }
    EXPECT_EQ(scroller->getTargetPosition(), Vec2::ZERO);
}

TEST_F(ScrollerTest, PinchScalesAboutTheMidpointOfTheFingers) {
    scroller->zoomAt(0.8f, Vec2::ZERO);
    Finger a(1, 150, 100), b(2, 250, 100);  // 100 apart, midpoint (200, 100)
    scroller->touchesBegan(a.list());
    scroller->touchesBegan(b.list());
    EXPECT_EQ(scroller->getTouchCount(), 2);
    const Vec2 before = scroller->getTargetPosition();
    // The point of the area under the midpoint, here (250, 125). It has to be under the midpoint
    // again after the pinch.
    const Vec2 areaPoint = (Vec2(200, 100) - before) * (1.0f / 0.8f);

    a.moveTo(100, 100);
    b.moveTo(300, 100);  // 200 apart, same midpoint
    EXPECT_TRUE(scroller->touchesMoved({a.get(), b.get()}));
    // The distance between the fingers doubles from 100 to 200, so the scale does too. The
    // position becomes 200 - 250 * 1.6 = -200 and 100 - 125 * 1.6 = -100, well within the limits.
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 1.6f);
    const Vec2 after = scroller->getTargetPosition() + areaPoint * 1.6f;
    EXPECT_NEAR(after.x, 200, 1e-3);
    EXPECT_NEAR(after.y, 100, 1e-3);
}

TEST_F(ScrollerTest, LiftingOneFingerOfAPinchPansWithTheOther) {
    // Moves the area off its edge first; at (0, 0) or beyond, clamping could hide part of the
    // later pan.
    panBy(Vec2(-100, -100));
    Finger a(1, 100, 100), b(2, 200, 100);
    scroller->touchesBegan(a.list());
    scroller->touchesBegan(b.list());
    Finger third(3, 10, 10);
    scroller->touchesBegan(third.list());  // a third finger is ignored
    EXPECT_EQ(scroller->getTouchCount(), 2);

    EXPECT_FALSE(scroller->touchesEnded(a.list()));
    EXPECT_EQ(scroller->getTouchCount(), 1);
    const Vec2 before = scroller->getTargetPosition();
    b.moveBy(-30, -20);
    // About 36 points is too short for a drag, yet the target has moved: the threshold decides the
    // answer, not whether the area follows.
    EXPECT_FALSE(scroller->touchesMoved(b.list()));
    EXPECT_EQ(scroller->getTargetPosition(), before + Vec2(-30, -20));
    scroller->touchesEnded(b.list());
    EXPECT_EQ(scroller->getTouchCount(), 0);
}

TEST_F(ScrollerTest, TargetIsAppliedEveryFrameAndClampedOnEntry) {
    Scene* scene = Scene::create();
    scroller->setScale(3.0f);
    scroller->setPosition(-2000, 50);
    scene->addChild(scroller);
    stage.run(scene, 2);  // the update runs from the frame after the entry
    // The target from init (1.0, (0, 0)) wins over what was set on the node.
    EXPECT_FLOAT_EQ(scroller->getScale(), 1.0f);
    EXPECT_EQ(scroller->getPosition(), Vec2::ZERO);

    // This position is within the limits and is still replaced on the next frame, so code that
    // moves the scroller has to change its target, not the node.
    scroller->setPosition(-50, -50);
    stage.run(nullptr, 1);
    EXPECT_EQ(scroller->getPosition(), Vec2::ZERO);
}

TEST_F(ScrollerTest, WheelZoomsAboutTheCursorBetweenTheLimits) {
    Scene* scene = Scene::create();
    scene->addChild(scroller);
    stage.run(scene, 1);
    // Puts the area at (-200, -150), so that the cursor at (100, 100) is over area point (300,
    // 250).
    panBy(Vec2(-200, -150));
    stage.run(nullptr, 1);

    InputInjection::mouseScroll(Vec2(100, 100), 0, 1);
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 1.2f);
    // The area point under the cursor, (300, 250), stays under it.
    EXPECT_NEAR(scroller->getTargetPosition().x, 100 - 300 * 1.2f, 1e-3);
    EXPECT_NEAR(scroller->getTargetPosition().y, 100 - 250 * 1.2f, 1e-3);
    stage.run(nullptr, 1);
    EXPECT_FLOAT_EQ(scroller->getScale(), 1.2f);

    InputInjection::mouseScroll(Vec2(100, 100), 0, 20);
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 2.0f);
    stage.run(nullptr, 1);
    InputInjection::mouseScroll(Vec2(100, 100), 0, -20);
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 0.5f);
    // At 0.5 the area is exactly as large as the window, so the cursor can no longer be kept over
    // its point and the position goes to zero.
    EXPECT_EQ(scroller->getTargetPosition(), Vec2::ZERO);
}

TEST_F(ScrollerTest, ZeroScrollableSizeKeepsTheScaleAndPinsTheArea) {
    auto empty = create<Scroller>();
    empty->setVisibleSize(Size(400, 300));
    empty->zoomAt(-3.0f, Vec2(10, 10));
    // A negative scale is not taken over, and the initial 1.0 remains.
    EXPECT_FLOAT_EQ(empty->getTargetScale(), 1.0f);
    empty->zoomAt(1.5f, Vec2(10, 10));
    EXPECT_FLOAT_EQ(empty->getTargetScale(), 1.5f);
    // Keeping (10, 10) fixed while going from 1.0 to 1.5 would ask for -5 on both axes, but an
    // area without size has no room to move.
    EXPECT_EQ(empty->getTargetPosition(), Vec2::ZERO);
}

}  // namespace
