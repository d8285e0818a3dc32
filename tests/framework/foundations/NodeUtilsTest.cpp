/*
 * Checks helpers that test a point against a node, find nodes by tags or by a path, and scale a
 * node to fit a bounding size. The tests build small trees and compare the returned pointers or
 * scales with table rows. A held root or scene keeps the raw child pointers valid, because a
 * parent retains its children. Paths that start with "/" depend on the scene of the start node or
 * on the director's running scene, so that test has a fixture which destroys the director.
 */
#include <gtest/gtest.h>

#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/NodeUtils.h"

USING_NS_CC;

namespace {

// The new node is owned by its parent, so the returned pointer is good only while the parent keeps
// it. The default tag is the engine's value for a node without a tag.
Node* child(Node* parent, const std::string& name, int tag = -1) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    parent->addChild(node);
    return node;
}

TEST(NodeUtils, PointInNodeIsStrictAndNeedsVisibleAncestors) {
    IntrusivePtr<Node> root = Node::create();
    Node* parent = child(root, "parent");
    Node* box = child(parent, "box");
    box->setContentSize(Size(100, 50));
    box->setPosition(Vec2(10, 20));
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The box is anchored at its lower left corner and covers x from 10 to 110 and y from 20 to
    // 70. Points exactly on an edge, such as (10, 30) or (50, 70), count as outside.
    const Case cases[] = {{{11, 21}, true},  {{109.5f, 69.5f}, true}, {{10, 30}, false}, {{110, 30}, false},
                          {{50, 20}, false}, {{50, 70}, false},       {{0, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(checkPointInNode(box, c.point), c.inside) << c.point.x << "," << c.point.y;
    // The root is two levels above the box, which itself stays visible. The point (50, 40) lies
    // inside the box, so only the hidden ancestor can make the answer false.
    root->setVisible(false);
    EXPECT_FALSE(checkPointInNode(box, Vec2(50, 40)));
    EXPECT_FALSE(checkPointInNode(nullptr, Vec2(50, 40)));
}

TEST(NodeUtils, NodesByTags) {
    IntrusivePtr<Node> root = Node::create();
    Node* menu = child(root, "menu", 1);
    Node* play = child(menu, "play", 7);
    // Each tag goes down one level from the node found before. An empty list therefore gives the
    // start node, and one tag without a match gives null even if a later tag exists deeper down.
    EXPECT_EQ(getNodeByTags(root, {}), root.get());
    EXPECT_EQ(getNodeByTags(root, {1, 7}), play);
    EXPECT_EQ(getNodeByTags(root, {1, 8}), nullptr);
    EXPECT_EQ(getNodeByTags(root, {2, 7}), nullptr);
    EXPECT_EQ(getNodeByTags(nullptr, {1}), nullptr);
    EXPECT_EQ(getNodeByTags(nullptr, {}), nullptr);
}

class NodePaths : public ::testing::Test {
protected:
    // Drops the director together with its running scene, so that no later test finds "/" paths
    // leading into this tree.
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(NodePaths, RelativeAndScenePaths) {
    Scene* scene = Scene::create();
    Node* menu = child(scene, "menu");
    Node* play = child(menu, "play");
    Node* title = child(menu, "title");
    IntrusivePtr<Node> loose = Node::create();
    Node* looseChild = child(loose, "inner");

    struct Case {
        Node* start;
        const char* path;
        Node* found;
    };
    // Steps are taken one by one from the start node: "../../menu/play" climbs from play to menu
    // and the scene, then comes down again. One failed step makes the whole result null, and a
    // null start gives null even for an empty path.
    const Case cases[] = {
        {play, "", play},
        {play, ".", play},
        {play, "../title", title},
        {play, "..", menu},
        {play, "../../menu/play", play},
        {title, "/menu/play", play},
        {title, "/menu/play/", play},  // a trailing "/" adds no step
        {menu, "play/", play},
        {menu, "nothing", nullptr},
        {menu, "nothing/play", nullptr},
        {menu, "play/../title", title},
        {menu, "//menu", menu},   // every empty step of a rooted path is the scene
        {menu, "a//b", nullptr},  // elsewhere an empty step names a child called ""
        {nullptr, "play", nullptr},
        {nullptr, "", nullptr},
        {looseChild, "..", loose.get()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getNodeByPath(c.start, c.path), c.found) << c.path;
    // The type argument is tested against the class of the node found: the root is a Scene, while
    // play is a plain Node and gives null.
    EXPECT_EQ(getNodeByPath<Scene>(menu, "/"), scene);
    EXPECT_EQ(getNodeByPath<Scene>(menu, "play"), nullptr);  // a node of another class

    // A node outside every scene reaches the running scene.
    EXPECT_EQ(getNodeByPath(looseChild, "/menu"), nullptr);
    // This call only queues the scene; drawing a frame makes it the running one, and before that
    // the rooted lookup from the loose tree has nothing to search.
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->drawScene(0);
    EXPECT_EQ(getNodeByPath(looseChild, "/menu/title"), title);
}

// The mode picks a factor for each axis, then the limits are applied to its size without the sign,
// the largest before the smallest. With factor 2, a largest of 1 and a smallest of 2 the result
// goes to 1 and back up to 2. The sign of the old scale is put back last, so a kept -0.5 with a
// smallest of 1 becomes -1.
TEST(NodeUtils, StretchModesLimitsAndMirrors) {
    const float off = -1.0f;
    struct Case {
        const char* name;
        Vec2 scaleBefore;
        int mode;
        float maxX, maxY, minX, minY;
        Vec2 scaleAfter;
    };
    // Content 100 x 50 stretched to 200 x 200: factors 2 and 4.
    const Case cases[] = {
        {"min", {1, 1}, STRECH_MIN, off, off, off, off, {2, 2}},
        {"max", {1, 1}, STRECH_MAX, off, off, off, off, {4, 4}},
        {"x keeps y", {1, 3}, STRECH_X, off, off, off, off, {2, 3}},
        {"y keeps x", {3, 1}, STRECH_Y, off, off, off, off, {3, 4}},
        {"xy", {1, 1}, STRECH_XY, off, off, off, off, {2, 4}},
        {"none", {0.5f, 0.7f}, STRECH_NONE, off, off, off, off, {0.5f, 0.7f}},
        {"unknown mode", {0.5f, 0.7f}, 42, off, off, off, off, {0.5f, 0.7f}},
        {"largest limits", {1, 1}, STRECH_XY, 1.5f, 3, off, off, {1.5f, 3}},
        {"smallest limits", {1, 1}, STRECH_XY, off, off, 3, 5, {3, 5}},
        {"smallest wins over a lower largest", {1, 1}, STRECH_MIN, 1, off, 2, off, {2, 2}},
        {"limits apply to a kept axis", {1, 0.2f}, STRECH_X, off, off, off, 0.5f, {2, 0.5f}},
        {"horizontal mirror stays horizontal", {-1, 1}, STRECH_MIN, off, off, off, off, {-2, 2}},
        {"vertical mirror stays vertical", {1, -1}, STRECH_XY, off, off, off, off, {2, -4}},
        {"mirror with a largest limit", {-1, 1}, STRECH_MIN, 1.5f, off, off, off, {-1.5f, 2}},
        {"mirror of a kept axis", {-0.5f, 1}, STRECH_Y, off, off, 1, off, {-1, 4}},
    };
    for (const Case& c : cases) {
        IntrusivePtr<Node> node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setScale(c.scaleBefore.x, c.scaleBefore.y);
        // The settings are filled in by hand instead of parsed, which allows combinations such as
        // the unknown mode 42.
        StrechInfo stretch;
        stretch.mode = c.mode;
        stretch.boundingSize = Size(200, 200);
        stretch.maxScaleX = c.maxX;
        stretch.maxScaleY = c.maxY;
        stretch.minScaleX = c.minX;
        stretch.minScaleY = c.minY;
        applyStretch(node, stretch);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleAfter.x) << c.name;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleAfter.y) << c.name;
    }
}

TEST(NodeUtils, StretchLeavesNodesWithoutContentAlone) {
    IntrusivePtr<Node> node = Node::create();
    // A height of 0 allows no vertical factor, since 200 / 0 has no usable value. The node is then
    // left as it was on both axes, although its width alone could be stretched.
    node->setContentSize(Size(100, 0));
    node->setScale(0.5f);
    applyStretch(node, strToStrech("200x200:xy"));
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    // A null node must be accepted; the check is simply that the call returns.
    applyStretch(nullptr, strToStrech("200x200:xy"));
}

}  // namespace
