// Clipping layers: the content is drawn inside the clip rectangle, nested clips draw in the intersection
// and give the outer rectangle back, and children are kept in the content unless added to the layer itself.
#include <gtest/gtest.h>

#include <vector>

#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/scrolling/Scissor.h"

using namespace cocos2d;

namespace {

// Checks clipping by placing probe nodes at chosen spots in the scene tree and reading what clip
// the view had when each one was drawn. A probe queues a custom command during the visit, and the
// command notes the view's scissor state when the renderer reaches it. Tests build the tree, run
// the stage for a frame and then compare the last note of each probe with a rectangle in world
// space. Further tests need no drawing and check which parent a child ends up with, how opacity
// and running state reach it, and how the content is sized.
struct ClipState {
    bool enabled = false;
    Rect rect;
};

// Records the view's clip state at the moment its drawing comes up in the render queue.
class ClipProbe : public Node {
public:
    ClipProbe() = default;
    void draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/) override {
        // Visiting a node only queues its drawing, so the clip read here directly could differ
        // from the one in force when the queue runs. The read is therefore put into the command.
        _command.init(getGlobalZOrder());
        _command.func = [this] {
            GLView* view = Director::getInstance()->getOpenGLView();
            seen.push_back({view->isScissorEnabled(), view->getScissorRect()});
        };
        renderer->addCommand(&_command);
    }
    std::vector<ClipState> seen;

private:
    // The renderer keeps a pointer to the command until the frame is rendered, so it has to be a
    // member; a local in draw() would be gone by then.
    CustomCommand _command;
};

using ClipLayer = Scissor<Layer>;

IntrusivePtr<ClipLayer> clipLayer(const Vec2& position, const Rect& clip) {
    IntrusivePtr<ClipLayer> layer = create<ClipLayer>();
    layer->setPosition(position);
    layer->setScissorRect(clip);
    layer->setScissorEnabled(true);
    return layer;
}

void expectClip(const ClipProbe& probe, const Rect& rect) {
    // A fatal failure leaves only this helper, not the test that called it, but it does keep
    // back() from being called on an empty vector.
    ASSERT_FALSE(probe.seen.empty());
    EXPECT_TRUE(probe.seen.back().enabled);
    const Rect& r = probe.seen.back().rect;
    EXPECT_FLOAT_EQ(r.origin.x, rect.origin.x);
    EXPECT_FLOAT_EQ(r.origin.y, rect.origin.y);
    EXPECT_FLOAT_EQ(r.size.width, rect.size.width);
    EXPECT_FLOAT_EQ(r.size.height, rect.size.height);
}

class ScissorTest : public ::testing::Test {
protected:
    kavtest::OffscreenStage stage{640, 480};
    IntrusivePtr<ClipProbe> probe(Node* parent) {
        IntrusivePtr<ClipProbe> p = make<ClipProbe>();
        // The call goes through Node, yet for a clipping layer it still lands in the clipped
        // content, because addChild is virtual.
        parent->addChild(p);
        return p;
    }
};

TEST_F(ScissorTest, NestedClipsDrawInTheIntersectionAndRestoreTheOuterOne) {
    Scene* scene = Scene::create();
    auto outer = clipLayer(Vec2(100, 100), Rect(0, 0, 300, 200));
    auto inner = clipLayer(Vec2(50, 50), Rect(0, 0, 400, 100));
    // Siblings here share one z order and so draw in the order they are added. That places the
    // probes before, inside and after each clip, and the order of these lines matters.
    auto unclipped = probe(scene);
    scene->addChild(outer);
    auto beforeInner = probe(outer);
    outer->addChild(inner);
    auto insideInner = probe(inner);
    auto afterInner = probe(outer);
    auto afterOuter = probe(scene);

    stage.run(scene, 1);

    ASSERT_EQ(unclipped->seen.size(), 1u);
    EXPECT_FALSE(unclipped->seen.back().enabled);
    expectClip(*beforeInner, Rect(100, 100, 300, 200));
    // Inner clip in world space: (150, 150) 400 x 100; the outer one cuts it at x = 400.
    expectClip(*insideInner, Rect(150, 150, 250, 100));
    // Leaving the inner clip has to bring back the outer rectangle; merely switching the scissor
    // off would let this probe draw unclipped.
    expectClip(*afterInner, Rect(100, 100, 300, 200));
    ASSERT_EQ(afterOuter->seen.size(), 1u);
    EXPECT_FALSE(afterOuter->seen.back().enabled);
    // The clip must also be off once the frame is over, or it would cut whatever is drawn next.
    EXPECT_FALSE(stage.view()->isScissorEnabled());
}

TEST_F(ScissorTest, DisjointNestedClipShowsNothingOfTheInnerContent) {
    Scene* scene = Scene::create();
    auto outer = clipLayer(Vec2(0, 0), Rect(0, 0, 100, 100));
    // In world space the inner clip covers 200 to 250 on both axes and the outer one 0 to 100, so
    // they share nothing.
    auto inner = clipLayer(Vec2(200, 200), Rect(0, 0, 50, 50));
    scene->addChild(outer);
    outer->addChild(inner);
    auto insideInner = probe(inner);
    auto afterInner = probe(outer);

    stage.run(scene, 1);

    ASSERT_FALSE(insideInner->seen.empty());
    // An empty intersection keeps the scissor on with a size of 0 x 0. Switching it off, or
    // passing on the negative size 100 - 200, would not hide the content.
    EXPECT_TRUE(insideInner->seen.back().enabled);
    EXPECT_FLOAT_EQ(insideInner->seen.back().rect.size.width, 0);
    EXPECT_FLOAT_EQ(insideInner->seen.back().rect.size.height, 0);
    expectClip(*afterInner, Rect(0, 0, 100, 100));
}

TEST_F(ScissorTest, ClipFollowsTheLayerButNotItsScaleAndIsOffWhenDisabled) {
    Scene* scene = Scene::create();
    auto holder = Node::create();
    holder->setPosition(20, 30);
    holder->setScale(2);
    scene->addChild(holder);
    // Only the origin goes through the holder's scale: (10 + 5) * 2 gives 30, plus the offset (20,
    // 30) makes (50, 60). The size stays 60 x 40 and does not become 120 x 80.
    auto layer = clipLayer(Vec2(10, 10), Rect(5, 5, 60, 40));
    holder->addChild(layer);
    auto inside = probe(layer);

    stage.run(scene, 1);
    // Origin (5, 5) of the layer at (10, 10) under the holder's scale 2 and offset (20, 30).
    expectClip(*inside, Rect(20 + 2 * 15, 30 + 2 * 15, 60, 40));

    layer->setScissorEnabled(false);
    stage.run(nullptr, 1);
    EXPECT_FALSE(inside->seen.back().enabled);
}

TEST_F(ScissorTest, OwnChildrenDrawOutsideTheClipBeforeTheContent) {
    Scene* scene = Scene::create();
    auto layer = clipLayer(Vec2(0, 0), Rect(0, 0, 50, 50));
    scene->addChild(layer);
    auto clipped = probe(layer);
    auto own = make<ClipProbe>();
    // Even with z order 5 this child is visited before the content, so z order does not lift it
    // above the clipped children.
    layer->addChildToSelf(own, 5);

    stage.run(scene, 1);

    ASSERT_FALSE(own->seen.empty());
    EXPECT_FALSE(own->seen.back().enabled);
    EXPECT_TRUE(clipped->seen.back().enabled);
    EXPECT_LT(own->getVisitOrder(), clipped->getVisitOrder());
}

TEST_F(ScissorTest, ChildrenGoToTheContentUnlessAddedToTheLayerItself) {
    auto layer = create<ClipLayer>();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    layer->addChild(a);
    layer->addChild(b, 3);
    layer->addChild(c, 1, 7);
    layer->addChild(d, 2, "d");
    Node* own = Node::create();
    layer->addChildToSelf(own, 0, "own");

    // The count covers the content's children only: neither the layer's own child nor the content
    // node itself is included.
    EXPECT_EQ(layer->getChildrenCount(), 4);
    EXPECT_EQ(layer->getChildren().size(), 4);
    // The four children went in through different addChild overloads, each of which has to
    // redirect on its own.
    for (Node* child : {a, b, c, d})
        EXPECT_EQ(child->getParent(), layer->getContent());
    EXPECT_EQ(c->getTag(), 7);
    EXPECT_EQ(d->getName(), "d");
    EXPECT_EQ(own->getParent(), layer.get());
    EXPECT_EQ(layer->getContent()->getParent(), layer.get());

    // Later children are redirected again.
    Node* e = Node::create();
    layer->addChild(e);
    EXPECT_EQ(e->getParent(), layer->getContent());
}

TEST_F(ScissorTest, ContentEntersLeavesAndFadesWithTheLayer) {
    Scene* scene = Scene::create();
    auto layer = create<ClipLayer>();
    Node* clipped = Node::create();
    Node* own = Node::create();
    layer->addChild(clipped);
    layer->addChildToSelf(own);
    scene->addChild(layer);
    stage.run(scene, 1);
    EXPECT_TRUE(clipped->isRunning());

    layer->setOpacity(128);
    EXPECT_EQ(clipped->getDisplayedOpacity(), 128);
    EXPECT_EQ(own->getDisplayedOpacity(), 128);
    // The content node stays at 255 while its child shows 128, so the layer's opacity reaches the
    // clipped children without showing on the node between them.
    EXPECT_EQ(layer->getContent()->getDisplayedOpacity(), 255);

    // The test still holds the layer, so the layer and its children outlive the removal and can be
    // asked afterwards.
    layer->removeFromParent();
    EXPECT_FALSE(clipped->isRunning());
}

TEST_F(ScissorTest, ClipRectangleSizesTheContent) {
    auto layer = create<ClipLayer>();
    layer->setScissorRect(Rect(10, 20, 300, 40));
    // The content takes only the size of the rectangle; the origin is kept with the clip.
    EXPECT_EQ(layer->getContent()->getContentSize().width, 300);
    EXPECT_EQ(layer->getContent()->getContentSize().height, 40);
    EXPECT_EQ(layer->getScissorRect().origin.y, 20);
}

}  // namespace
