/*
 * Checks the scene graph node: how it maps points, orders and finds children, enters and leaves a
 * running scene, and passes opacity and colour down. Transforms are driven by a table, the rest by
 * single tests on a fresh running scene. Time moves only when a test draws a frame, 0.25 s by
 * default, and a frame also drains the autorelease pool. A test that needs a node after it has
 * left the scene and a frame has passed must therefore hold its own reference.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

USING_NS_CC;
using scenetest::Journal;
using scenetest::SceneTest;
using scenetest::TracingNode;

namespace {
::testing::AssertionResult near(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    // Each axis is compared on its own, with eps as the largest allowed difference, since rotation
    // and skew leave small floating-point errors.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}
}  // namespace

// ---- transforms ----

struct TransformCase {
    const char* what;
    Vec2 position;
    Size size;
    Vec2 anchor;
    bool ignoreAnchor;
    float rotation;
    float scaleX, scaleY;
    float skewX;
    Vec2 local;
    // This is compared with world points, which works because the node hangs directly under the
    // scene and the scene adds no offset or scale.
    Vec2 expectedInParent;
};

class NodeTransform : public SceneTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, MapsLocalPointsIntoTheParent) {
    const TransformCase& c = GetParam();
    Node* n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->ignoreAnchorPointForPosition(c.ignoreAnchor);
    n->setPosition(c.position);
    n->setRotation(c.rotation);
    n->setScale(c.scaleX, c.scaleY);
    n->setSkewX(c.skewX);
    scene->addChild(n);
    EXPECT_TRUE(near(n->convertToWorldSpace(c.local), c.expectedInParent)) << c.what;
    // The inverse mapping must bring the expected point back to the local one, so each row checks
    // both directions.
    EXPECT_TRUE(near(n->convertToNodeSpace(c.expectedInParent), c.local)) << c.what;
}

// Expected points follow from the offset to the anchor, which is scaled, skewed and rotated before
// the anchor's place in the parent is added. For "rotation pivots on the anchor" the anchor is
// (10, 10), so local (20, 10) has offset (10, 0); 90 degrees clockwise makes it (0, -10), giving
// (50, 40). With the anchor ignored, position (40, 40) is the corner and the pivot is (50, 50), so
// 180 degrees sends the corner to (60, 60). A 45 degree skew adds y * tan 45 to x.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"plain", {10, 20}, {100, 50}, {0, 0}, false, 0, 1, 1, 0, {1, 2}, {11, 22}},
        TransformCase{
            "centre anchor", {10, 20}, {100, 50}, {0.5f, 0.5f}, false, 0, 1, 1, 0, {50, 25}, {10, 20}},
        TransformCase{"anchor ignored: position is the corner",
                      {10, 20},
                      {100, 50},
                      {0.5f, 0.5f},
                      true,
                      0,
                      1,
                      1,
                      0,
                      {0, 0},
                      {10, 20}},
        TransformCase{"rotation is clockwise", {0, 0}, {10, 10}, {0, 0}, false, 90, 1, 1, 0, {1, 0}, {0, -1}},
        TransformCase{"rotation pivots on the anchor",
                      {50, 50},
                      {20, 20},
                      {0.5f, 0.5f},
                      false,
                      90,
                      1,
                      1,
                      0,
                      {20, 10},
                      {50, 40}},
        TransformCase{"ignored anchor still pivots rotation",
                      {40, 40},
                      {20, 20},
                      {0.5f, 0.5f},
                      true,
                      180,
                      1,
                      1,
                      0,
                      {0, 0},
                      {60, 60}},
        TransformCase{
            "negative scale mirrors", {0, 0}, {10, 10}, {0.5f, 0.5f}, false, 0, -1, 1, 0, {0, 0}, {5, -5}},
        TransformCase{"scale about the anchor",
                      {100, 100},
                      {10, 10},
                      {0.5f, 0.5f},
                      false,
                      0,
                      2,
                      3,
                      0,
                      {10, 10},
                      {110, 115}},
        TransformCase{
            "skew x shears by y", {0, 0}, {10, 10}, {0, 0}, false, 0, 1, 1, 45, {0, 10}, {10, 10}}));

TEST_F(SceneTest, WorldSpaceComposesAncestorsAndBoundingBoxIsAxisAligned) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize(Size(10, 20));
    child->setRotation(90);
    parent->addChild(child);
    scene->addChild(parent);
    // The child's origin is scaled by the parent before the parent's position is added: 100 + 2 *
    // 10 = 120.
    EXPECT_TRUE(near(child->convertToWorldSpace(Vec2(0, 0)), Vec2(120, 100)));
    EXPECT_TRUE(near(child->convertToNodeSpace(Vec2(120, 100)), Vec2(0, 0)));
    // The box is in the parent's space, so the parent's scale of 2 does not show. Turning the
    // 10x20 size clockwise about (0, 0) covers x 0 to 20 and y -10 to 0; the child's position then
    // moves it by (10, 0).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 10, 1e-3);
    EXPECT_NEAR(box.origin.y, -10, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

TEST_F(SceneTest, DefaultAnchorsAndContentSizes) {
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getContentSize(), director->getWinSize());
    EXPECT_EQ(scene->getContentSize(), Size(1366, 768));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    Menu* menu = Menu::create();
    // Half of the 1366x768 window, so code that wants item positions to be world points has to
    // move the menu first.
    EXPECT_EQ(menu->getPosition(), Vec2(683, 384));
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    EXPECT_EQ(MenuItem::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SceneTest, ModelViewFollowsAMovedParentAndAReshownNode) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    frame();
    parent->setPosition(30, 40);
    frame();
    // The child itself did not change; the parent's move alone has to refresh its cached
    // transform.
    EXPECT_TRUE(near(child->getModelViewTransform().transformPoint(Vec2(0, 0)), Vec2(30, 40)));
    // Drawn under another transform while hidden, shown again: the transform is recomputed.
    Mat4 shifted;
    Mat4::createTranslation(5, 0, 0, &shifted);
    child->setVisible(false);
    child->setVisible(true);
    // The flags argument is 0, so the caller reports no change in the parent transform. The
    // recomputation has to come from the child having been hidden and shown.
    child->visit(director->getRenderer(), shifted, 0);
    EXPECT_TRUE(near(child->getModelViewTransform().transformPoint(Vec2(0, 0)), Vec2(5, 0)));
}

// ---- children, z order, tags, names ----

TEST_F(SceneTest, ChildrenDrawInLocalZOrderStableByArrival) {
    Journal drawn;
    struct Drawer : Node {
        Journal* j = nullptr;
        void draw(Renderer*, const Mat4&, uint32_t) override { j->push_back(getName()); }
    };
    auto make = [&](const char* name) {
        auto* d = new Drawer();
        d->j = &drawn;
        d->setName(name);
        d->autorelease();
        return d;
    };
    Drawer* parent = make("parent");
    parent->addChild(make("a0"), 0);
    parent->addChild(make("b-1"), -1);
    parent->addChild(make("c0"), 0);
    parent->addChild(make("d-1"), -1);
    parent->addChild(make("e2"), 2);
    scene->addChild(parent);
    frame();
    // Negative z is drawn before the parent's own draw, zero and above after it. Within one z the
    // order of adding decides, so b-1 precedes d-1 and a0 precedes c0.
    EXPECT_EQ(drawn, (Journal{"b-1", "d-1", "parent", "a0", "c0", "e2"}));
    drawn.clear();
    // Had this call given a0 a new arrival order, a0 would be drawn after c0.
    parent->getChildByName("a0")->setLocalZOrder(0);  // unchanged: keeps its place
    parent->getChildByName("e2")->setLocalZOrder(0);  // re-sorted lazily, after the others of z 0
    frame();
    EXPECT_EQ(drawn, (Journal{"b-1", "d-1", "parent", "a0", "c0", "e2"}));
    drawn.clear();
    parent->getChildByName("a0")->setLocalZOrder(1);
    frame();
    EXPECT_EQ(drawn, (Journal{"b-1", "d-1", "parent", "c0", "e2", "a0"}));
    drawn.clear();
    parent->setVisible(false);
    frame();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(SceneTest, TagsAndNamesFindDirectChildrenFirstMatch) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    Node* grandchild = Node::create();
    first->setTag(7);
    first->setName("x");
    second->setName("x");
    grandchild->setName("deep");
    parent->addChild(first);
    parent->addChild(second, 0, 999);
    first->addChild(grandchild);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByName("x"), first);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    // The tag came from the third argument of addChild, not from setTag.
    EXPECT_EQ(parent->getChildByTag(999), second);
    parent->removeChildByTag(999, true);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    // The removed node can still be read here because no frame has drained the pool since it was
    // created.
    EXPECT_EQ(second->getParent(), nullptr);
    // The parent is not in a scene yet. Once it is added, the lookup reaches the scene through two
    // levels of parents.
    EXPECT_EQ(grandchild->getScene(), nullptr);
    scene->addChild(parent);
    EXPECT_EQ(grandchild->getScene(), scene);
}

TEST_F(SceneTest, AddingAChildThatHasAParentOrIsAnAncestorIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    // Accepting this would make a cycle, with a and b each the other's parent.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getChildrenCount(), 0);
}

// ---- lifecycle ----

TEST_F(SceneTest, EnterAndExitOrderWithTheExitCallbackFirst) {
    Journal j;
    TracingNode* parent = TracingNode::create("p", &j);
    TracingNode* child = TracingNode::create("c", &j);
    parent->addChild(child);
    parent->setOnEnterCallback([&] {
        j.push_back("p.enterCallback");
        EXPECT_FALSE(child->isRunning());
    });
    parent->setOnExitCallback([&] {
        j.push_back("p.exitCallback");
        EXPECT_TRUE(parent->isRunning());
        EXPECT_TRUE(child->isRunning());
    });
    scene->addChild(parent);  // the scene runs: the new child enters at once
    // TracingNode writes its line before calling Node::onEnter, and that call runs the callback
    // and then enters the children. This is why the child is not yet running inside the callback.
    EXPECT_EQ(j, (Journal{"p.enter", "p.enterCallback", "c.enter"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    j.clear();
    parent->retain();
    parent->removeFromParent();
    // On exit the callback runs before the children leave, so both nodes still count as running
    // inside it. Cleanup follows as a separate pass once the whole subtree has exited, again
    // parent first.
    EXPECT_EQ(j, (Journal{"p.exit", "p.exitCallback", "c.exit", "p.cleanup", "c.cleanup"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
    j.clear();
    parent->release();
    // Both nodes must be gone before the test returns, as their destructors write to the local
    // journal. The parent's line comes first because its own destructor body runs before the Node
    // base gives up the children.
    frame();  // the pool lets go of its reference
    EXPECT_EQ(j, (Journal{"p.destroyed", "c.destroyed"}));
}

TEST_F(SceneTest, OnExitWhileStillListedAndCallbackReplaced) {
    Node* node = Node::create();
    int first = 0, second = 0;
    bool listedDuringExit = false;
    node->setOnExitCallback([&] { ++first; });
    node->setOnExitCallback([&] {
        ++second;
        listedDuringExit = scene->getChildren().contains(node);
    });
    scene->addChild(node);
    // Cleanup is off, yet the exit callback still runs, and it runs before the node is taken out
    // of the child list.
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(listedDuringExit);
}

TEST_F(SceneTest, RemovalWithoutCleanupKeepsActionsAndSchedulesPaused) {
    Node* node = Node::create();
    // The test's own reference keeps the node alive through the frames it spends outside the
    // scene.
    node->retain();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(4, Vec2(40, 0)));
    frames(2);  // first step t = 0, second 0.25 s
    EXPECT_EQ(ticks, 2);
    // The move covers 40 units in 4 s, so 0.25 s of progress gives 2.5.
    EXPECT_NEAR(node->getPositionX(), 2.5f, 1e-4);

    node->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(node->getPositionX(), 2.5f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);

    scene->addChild(node);
    // The action goes on from 0.25 s to 0.5 s, giving 5.0. The three frames spent outside the
    // scene do not count.
    frame();
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-4);

    node->removeFromParent();  // with cleanup
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(node->isScheduled("tick"));
    scene->addChild(node);
    frames(2);
    // Cleanup dropped the schedule for good, so entering the scene again does not bring it back.
    EXPECT_EQ(ticks, 3);
    node->release();
}

TEST_F(SceneTest, ActionsAndUpdatesOfANodeOffStageStartOnEnter) {
    struct Updating : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* node = new Updating();
    node->autorelease();
    node->scheduleUpdate();
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    frames(3);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    frame();
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(node->getPositionX(), 0);  // first step: t = 0
    frame();
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
}

TEST_F(SceneTest, PauseAndResumeAreIdempotent) {
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t");
    node->pause();
    node->pause();
    frame();
    EXPECT_EQ(ticks, 0);
    // One resume undoes two pauses, so pausing is a state and not a count.
    node->resume();
    frame();
    EXPECT_EQ(ticks, 1);
}

TEST_F(SceneTest, DestroyingANodeStopsItsSchedulesAndRemovesItsListeners) {
    Node* node = Node::create();
    node->retain();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t");
    auto* listener = EventListenerKeyboard::create();
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    EXPECT_TRUE(director->getEventDispatcher()->hasListenersForTarget(node));
    // Removal without cleanup leaves the schedule and listener in place, so it is the node's
    // destruction that has to drop them.
    node->removeFromParentAndCleanup(false);
    node->release();
    frame();  // destroyed when the pool drains
    EXPECT_EQ(director->getEventDispatcher()->getListenerCount(), 0u);
    frame();
    EXPECT_EQ(ticks, 0);
}

// ---- opacity and colour ----

TEST_F(SceneTest, OpacityAndColourCascadeOnlyWhileTheParentCascades) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(200);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);  // cascade off by default
    parent->setCascadeOpacityEnabled(true);
    // Integer division truncates: 200 * 128 / 255 is 25600 / 255, which gives 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100);  // 255 * 100 / 255, truncated on the way
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    // The child still cascades, now with its full 200, so the grandchild gets 255 * 200 / 255 =
    // 200.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200);

    parent->setCascadeColorEnabled(true);
    child->setColor(Color3B(255, 100, 10));
    parent->setColor(Color3B(128, 255, 0));
    // Each channel is scaled on its own: 255 * 128 / 255 = 128, 100 * 255 / 255 = 100 and 10 * 0 /
    // 255 = 0. The child's own colour stays as it was set.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 100, 0));
    EXPECT_EQ(child->getColor(), Color3B(255, 100, 10));
    Node* late = Node::create();
    late->setOpacity(255);
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(late);
    // Adding a child to a cascading parent updates its displayed opacity at once; no frame is
    // drawn in this test.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}
