/*
 * Sends injected touches, keys and mouse events through the event dispatcher and checks which
 * listeners hear them and in which order. Helper functions build listeners that write to a
 * journal, and the fixture adds nodes to a scene for them to be bound to. Listeners on nodes drawn
 * later are asked first; that order is recorded during a frame, so tests that depend on it call
 * frame() after building or changing the tree. Further tests change listeners in the middle of a
 * dispatch, take nodes off the stage or hide them, and check the values that events carry.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

USING_NS_CC;
using scenetest::Journal;
using scenetest::SceneTest;

namespace {
// Builds a touch listener whose began handler answers with claim, which decides whether the rest
// of the gesture comes to it; swallow matters only for a claimed touch. The handlers copy the name
// but keep a raw journal pointer, so the journal must outlive the listener.
EventListenerTouchOneByOne* oneByOne(Journal* j, const std::string& name, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [j, name, claim](Touch*, Event*) {
        j->push_back(name + ".began");
        return claim;
    };
    l->onTouchMoved = [j, name](Touch*, Event*) { j->push_back(name + ".moved"); };
    l->onTouchEnded = [j, name](Touch*, Event*) { j->push_back(name + ".ended"); };
    l->onTouchCancelled = [j, name](Touch*, Event*) { j->push_back(name + ".cancelled"); };
    return l;
}

EventListenerTouchAllAtOnce* allAtOnce(Journal* j, const std::string& name) {
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [j, name](const std::vector<Touch*>& t, Event*) {
        j->push_back(name + ".began" + std::to_string(t.size()));
    };
    l->onTouchesMoved = [j, name](const std::vector<Touch*>&, Event*) { j->push_back(name + ".moved"); };
    l->onTouchesEnded = [j, name](const std::vector<Touch*>&, Event*) { j->push_back(name + ".ended"); };
    return l;
}

void tap(int id, const Vec2& at) {
    InputInjection::touchBegan(id, at);
    InputInjection::touchMoved(id, at + Vec2(1, 1));
    InputInjection::touchEnded(id, at + Vec2(1, 1));
}
}  // namespace

class EventTest : public SceneTest {
protected:
    // Without a parent the node goes straight under the scene. Siblings with equal z are drawn in
    // the order they were added, so a later call gives the node that is asked first.
    Node* addNode(Node* parent = nullptr, int z = 0) {
        Node* n = Node::create();
        (parent ? parent : scene)->addChild(n, z);
        return n;
    }
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    Journal j;
};

struct SwallowCase {
    bool claims;
    bool swallows;
    Journal expected;
};

class TouchSwallowing : public EventTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(TouchSwallowing, AClaimedSwallowedTouchReachesNoLowerListener) {
    Node* below = addNode();
    Node* above = addNode();
    frame();  // records the drawing order: `above` is on top
    // Registered first, yet heard last in the expected lists: one-by-one listeners get a touch
    // before all-at-once ones, even on the same node.
    dispatcher()->addEventListenerWithSceneGraphPriority(allAtOnce(&j, "all"), below);
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "low", true, false), below);
    dispatcher()->addEventListenerWithSceneGraphPriority(
        oneByOne(&j, "top", GetParam().claims, GetParam().swallows), above);
    tap(0, Vec2(10, 10));
    EXPECT_EQ(j, GetParam().expected);
}

// Claimed and swallowed, the touch stays with top. Claimed but not swallowed, each phase goes to
// top, then low, then all. Unclaimed, the swallow flag has no effect: top hears began and nothing
// more, while low, which claims, and all hear the whole gesture.
INSTANTIATE_TEST_SUITE_P(Cases, TouchSwallowing,
                         ::testing::Values(SwallowCase{true, true, {"top.began", "top.moved", "top.ended"}},
                                           SwallowCase{true,
                                                       false,
                                                       {"top.began", "low.began", "all.began1", "top.moved",
                                                        "low.moved", "all.moved", "top.ended", "low.ended",
                                                        "all.ended"}},
                                           SwallowCase{false,
                                                       true,
                                                       {"top.began", "low.began", "all.began1", "low.moved",
                                                        "all.moved", "low.ended", "all.ended"}}));

TEST_F(EventTest, OnlyTheClaimingListenerHearsTheRestOfTheGestureWithOneTouchObject) {
    Node* node = addNode();
    std::vector<Touch*> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t);
        EXPECT_EQ(t->getStartLocation(), Vec2(100, 200));
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t);
        EXPECT_EQ(t->getPreviousLocation(), Vec2(100, 200));
        EXPECT_EQ(t->getDelta(), Vec2(5, -3));
    };
    l->onTouchEnded = [&](Touch* t, Event*) {
        seen.push_back(t);
        EXPECT_EQ(t->getID(), 0);
        EXPECT_EQ(t->getStartLocation(), Vec2(100, 200));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    InputInjection::touchBegan(0, Vec2(100, 200));
    // Were it accepted, the began handler would run again with a start location of (1, 1) and its
    // check would fail.
    InputInjection::touchBegan(0, Vec2(1, 1));  // the id is busy: ignored
    InputInjection::touchMoved(0, Vec2(105, 197));
    InputInjection::touchEnded(0, Vec2(105, 197));
    InputInjection::touchMoved(0, Vec2(1, 1));  // over: ignored
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_EQ(InputInjection::activeTouchCount(), 0);
}

TEST_F(EventTest, AListenerOfANodeThatExitedHearsNothing) {
    Node* node = addNode();
    // Removal drops the parent's reference; this one keeps the node valid until it is added back.
    node->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "n", true, true), node);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { j.push_back("key"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    // Without cleanup the node keeps its listeners. They are silent while it is off stage and hear
    // events again after addChild, with no new registration.
    node->removeFromParentAndCleanup(false);
    tap(0, Vec2(1, 1));
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(j.empty());
    scene->addChild(node);  // back on stage: heard again
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(j, (Journal{"key"}));
    // A listener added to a node that is off stage starts paused.
    Node* offStage = Node::create();
    auto* late = EventListenerKeyboard::create();
    late->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { j.push_back("late"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(late, offStage);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(j, (Journal{"key", "key"}));
    node->release();
}

TEST_F(EventTest, AModalLayersListenerTakesPriorityOverTheOneBeneath) {
    Layer* base = Layer::create();
    scene->addChild(base);
    Node* deepButton = addNode(base, 100);  // high local z inside the lower layer
    Layer* modal = Layer::create();
    scene->addChild(modal);
    frame();
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "base", true, true), deepButton);
    // modal was added after base, so its whole layer is drawn above base's subtree. The button's
    // local z of 100 counts only among base's children and cannot lift it past modal.
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "modal", true, true), modal);
    InputInjection::touchBegan(0, Vec2(5, 5));
    InputInjection::touchEnded(0, Vec2(5, 5));
    EXPECT_EQ(j, (Journal{"modal.began", "modal.ended"}));
    j.clear();
    // Global z beats the tree order.
    deepButton->setGlobalZOrder(99999);
    // Needed for the new global z to reach the recorded order; the button then gets the touch
    // first and swallows it.
    frame();
    InputInjection::touchBegan(0, Vec2(5, 5));
    EXPECT_EQ(j, (Journal{"base.began"}));
    InputInjection::touchCancelled(0, Vec2(5, 5));
}

TEST_F(EventTest, EscapeReachesKeyboardListenersAsKeyCodeSixInPriorityOrder) {
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_ESCAPE), 6);
    EXPECT_EQ(EventKeyboard::KeyCode::KEY_BACK, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACKSPACE), 7);

    struct KeyLayer : Layer {
        Journal* j = nullptr;
        void onKeyPressed(EventKeyboard::KeyCode k, Event*) override {
            j->push_back("pressed" + std::to_string(static_cast<int>(k)));
        }
        void onKeyReleased(EventKeyboard::KeyCode k, Event*) override {
            j->push_back("released" + std::to_string(static_cast<int>(k)));
        }
    };
    // Built by hand because the inherited create() would make a plain Layer. j has to be set
    // before the keyboard is enabled, since the handlers use it without a check.
    auto* layer = new KeyLayer();
    layer->j = &j;
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    Node* top = addNode();
    frame();
    auto* first = EventListenerKeyboard::create();
    first->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        j.push_back("top" + std::to_string(static_cast<int>(k)));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(first, top);
    // Registers the layer after first, but the order follows the drawing: top lies above the
    // layer, so "top6" precedes "released6". first has no pressed handler, so "pressed6" comes
    // from the layer alone.
    layer->setKeyboardEnabled(true);
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(j, (Journal{"pressed6", "top6", "released6"}));
    j.clear();
    first->onKeyReleased = [&](EventKeyboard::KeyCode, Event* e) {
        j.push_back("stop");
        e->stopPropagation();
    };
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(j, (Journal{"stop"}));
    j.clear();
    layer->setKeyboardEnabled(false);
    first->setEnabled(false);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(j.empty());
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringDispatchTakeEffectAfterIt) {
    Node* a = addNode();
    Node* b = addNode();
    frame();
    auto* second = EventListenerKeyboard::create();
    second->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { j.push_back("second"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(second, a);  // lower: `a` is drawn first
    auto* added = EventListenerKeyboard::create();
    added->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { j.push_back("added"); };
    auto* first = EventListenerKeyboard::create();
    first->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) {
        j.push_back("first");
        dispatcher()->removeEventListener(second);
        dispatcher()->removeEventListener(first);  // itself, while running
        dispatcher()->addEventListenerWithSceneGraphPriority(added, b);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(first, b);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    // second is dropped before its turn comes, so a removal counts within the running dispatch,
    // while added has to wait for the next event.
    EXPECT_EQ(j, (Journal{"first"}));
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(j, (Journal{"first", "added"}));
    // Removing an unregistered listener does nothing; a removed one may be added again.
    dispatcher()->removeEventListener(second);
    dispatcher()->addEventListenerWithSceneGraphPriority(second, a);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    // The last event adds "added" and "second": b is drawn after a, so its listener goes first.
    EXPECT_EQ(j, (Journal{"first", "added", "added", "second"}));
}

TEST_F(EventTest, ANodeDestroyedByItsOwnListenerIsSafe) {
    Node* node = addNode();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        // Drops the last reference, so the node is destroyed while its own handler is running. The
        // frame() call below has to precede the touch; otherwise the pool would still hold the
        // node.
        node->removeFromParent();
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { j.push_back("ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    frame();  // the pool lets go: the scene holds the only reference
    InputInjection::touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    // The touch was claimed, but its listener went with the node, so nobody hears the end.
    InputInjection::touchEnded(0, Vec2(1, 1));
    EXPECT_TRUE(j.empty());
}

TEST_F(EventTest, RemoveListenersForTargetRecursively) {
    Node* parent = addNode();
    Node* child = addNode(parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), child);
    dispatcher()->removeEventListenersForTarget(parent);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    // The plain call above took the parent's listener and left the child's. Adding the parent's
    // back gives the recursive call both to remove, from 2 to 0.
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), parent);
    dispatcher()->removeEventListenersForTarget(parent, true);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventTest, MouseLocationIsMeasuredFromTheTopAndScrollPassesThrough) {
    Node* node = addNode();
    Vec2 location, cursor;
    float scrollY = 0;
    int button = -2;
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [&](Event* e) {  // handlers written for Event* fit
        // Holds only because mouse events arrive as EventMouse; the handler's parameter type does
        // not check it.
        auto* m = static_cast<EventMouse*>(e);
        location = m->getLocation();
        cursor = Vec2(m->getCursorX(), m->getCursorY());
        scrollY = m->getScrollY();
    };
    mouse->onMouseDown = [&](EventMouse* m) { button = m->getMouseButton(); };
    dispatcher()->addEventListenerWithSceneGraphPriority(mouse, node);
    InputInjection::mouseScroll(Vec2(100, 700), 0, -1);
    // getLocation turns y around with the window height of 768: 768 - 700 = 68. The cursor values
    // keep the injected y of 700.
    EXPECT_EQ(location, Vec2(100, 68));
    EXPECT_EQ(cursor, Vec2(100, 700));
    EXPECT_EQ(scrollY, -1);
    InputInjection::mouseDown(Vec2(1, 1), MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(button, 1);
}

TEST_F(EventTest, AHiddenSubtreeKeepsItsListenersPlaceAndSortsItsChildrenAsIfDrawn) {
    Node* low = addNode();
    Node* box = addNode();
    box->setVisible(false);
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "low", true, true), low);
    // Listened to before it joins the hidden box, and moved in under a second hidden level.
    Node* inner = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(&j, "hidden", true, true), inner);
    Node* middle = addNode(box);
    middle->setVisible(false);
    middle->addChild(inner);
    frame();
    tap(0, Vec2(5, 5));
    // box was added after low, so its subtree ranks above low although nothing in it is drawn. The
    // listener on inner claims and swallows the touch, so low hears nothing.
    EXPECT_EQ(j, (Journal{"hidden.began", "hidden.moved", "hidden.ended"}));
    j.clear();
    // Still hidden, now ordered before the visible node.
    box->setLocalZOrder(-1);
    frame();
    tap(0, Vec2(5, 5));
    EXPECT_EQ(j, (Journal{"low.began", "low.moved", "low.ended"}));
    j.clear();
    // Out of the box and to the top again.
    inner->retain();
    inner->removeFromParentAndCleanup(false);
    scene->addChild(inner, 5);
    inner->release();
    frame();
    tap(0, Vec2(5, 5));
    EXPECT_EQ(j, (Journal{"hidden.began", "hidden.moved", "hidden.ended"}));
    j.clear();

    // A hidden node's child list is sorted at the frame, as a drawn one's is.
    Node* late = addNode(middle, 3);
    Node* early = addNode(middle, -2);
    late->setName("late");
    early->setName("early");
    frame();
    // inner has moved to the scene, so just late and early remain. They were added with z 3 and
    // then -2, and the frame sorts them to -2, 3.
    ASSERT_EQ(middle->getChildrenCount(), 2);
    EXPECT_EQ(middle->getChildren().at(0), early);
    EXPECT_EQ(middle->getChildren().at(1), late);
    late->setLocalZOrder(-5);
    frame();
    // -5 is now below early's -2, so late moves to the front.
    EXPECT_EQ(middle->getChildren().at(0), late);
}
