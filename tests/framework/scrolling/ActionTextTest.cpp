// The counting text: whole and decimal counts between a prefix and a suffix, a start read from the label,
// and the copies the engine makes.
#include <gtest/gtest.h>

#include <string>

#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/scrolling/ActionText.h"
#include "framework/foundations/IntrusivePtr.h"

using namespace cocos2d;

namespace {

// Gives ActionText a plain node that stores its text, so that the counts can be read back as
// strings without a font or a drawn label. Most cases step the action by hand: startWithTarget
// comes first, a step at time zero shows the start value, and later steps add their time. One case
// instead leaves the stepping to the running scene, where the text after enough frames is checked.
// The label also serves as input, since some actions take their start from the text it holds.
class TextNode : public Node, public LabelProtocol {
public:
    TextNode() = default;
    void setString(const std::string& text) override { _text = text; }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

// Runs the action on the label by hand: the first step shows t = 0, later steps add dt.
std::string textAfter(ActionText* action, TextNode* label, std::initializer_list<float> steps) {
    // Starting again rewinds an action that has already finished, which the copy test relies on
    // when it runs the same copy twice.
    action->startWithTarget(label);
    for (float dt : steps)
        action->step(dt);
    return label->getString();
}

TEST(ActionText, CountsWholeNumbersBetweenPrefixAndSuffix) {
    auto label = make<TextNode>();
    auto action = create<ActionText>(1.0f, 0, 250, "@", " pts");
    ASSERT_TRUE(action);
    action->startWithTarget(label);
    action->step(0);
    EXPECT_EQ(label->getString(), "@0 pts");
    action->step(0.5f);
    EXPECT_EQ(label->getString(), "@125 pts");
    // The steps add up: 0.8 of the second has passed, so 0.8 * 250 = 200 is shown.
    action->step(0.3f);
    EXPECT_EQ(label->getString(), "@200 pts");
    action->step(0.2f);
    EXPECT_EQ(label->getString(), "@250 pts");
    EXPECT_TRUE(action->isDone());
}

TEST(ActionText, WholeNumbersAreCutTowardZero) {
    auto label = make<TextNode>();
    // A quarter of the way to -10 is -2.5, which shows as -2; rounding down would give -3.
    // Likewise 9.9 shows as 9 and is not rounded up.
    EXPECT_EQ(textAfter(create<ActionText>(1.0f, 0, -10, "", ""), label, {0, 0.25f}), "-2");
    EXPECT_EQ(textAfter(create<ActionText>(1.0f, 0, 10, "", ""), label, {0, 0.99f}), "9");
}

TEST(ActionText, StartIsReadFromTheLabelWhenNotGiven) {
    auto label = make<TextNode>();
    label->setString("40");
    EXPECT_EQ(textAfter(create<ActionText>(2.0f, true, 100.0f), label, {0}), "40");
    label->setString("40");
    // Halfway through the two seconds: 40 + (100 - 40) / 2 = 70.
    EXPECT_EQ(textAfter(create<ActionText>(2.0f, true, 100.0f), label, {0, 1.0f}), "70");
    label->setString("");
    EXPECT_EQ(textAfter(create<ActionText>(1.0f, false, 1.0f), label, {0, 0.5f}), "0.5");
}

TEST(ActionText, StartsBeyondTheWholeNumbersAreClamped) {
    // A float near 2^31 moves in steps of 128, so 2147483520 (2^31 - 128) is the largest float
    // that still fits a 32-bit int.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1e30", "2147483520"}, {"-1e30", "-2147483520"}, {"nan", "0"}, {"inf", "0"}};  // inf counts as nan
    auto label = make<TextNode>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(textAfter(create<ActionText>(1.0f, true, 0.0f), label, {0}), c.shown);
    }
}

TEST(ActionText, RunsOnANodeUntilItReachesItsValue) {
    kavtest::OffscreenStage stage(320, 240);
    Scene* scene = Scene::create();
    auto label = make<TextNode>();
    scene->addChild(label);
    stage.run(scene, 1);
    label->setString("5");
    label->runAction(create<ActionText>(0.5f, true, 20.0f));
    stage.run(nullptr, 60);
    EXPECT_EQ(label->getString(), "20");
    // The action manager drops an action once it is done, so none is left on the label.
    EXPECT_EQ(label->getNumberOfRunningActions(), 0);
}

TEST(ActionText, CopiesCountToTheSameEndAndReversesCountBackToTheStart) {
    auto label = make<TextNode>();
    auto action = create<ActionText>(1.0f, 10, 30, "x", "");
    IntrusivePtr<ActionText> copy(action->clone());
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    label->setString("12");
    // The copy keeps the end but not the prefix or the given start.
    EXPECT_EQ(textAfter(copy, label, {0, 1.0f}), "30");
    label->setString("12");
    // At time zero the copy shows the label's 12, not the 10 given to the action it was cloned
    // from.
    EXPECT_EQ(textAfter(copy, label, {0}), "12");

    IntrusivePtr<ActionText> back(action->reverse());
    ASSERT_TRUE(back);
    label->setString("30");
    EXPECT_EQ(textAfter(back, label, {0, 1.0f}), "10");
}

TEST(ActionText, TargetThatIsNoLabelIsLeftAlone) {
    Node* node = Node::create();
    auto action = create<ActionText>(1.0f, 0, 5, "", "");
    action->startWithTarget(node);
    action->step(0);
    action->step(1.0f);
    // Time still runs for a target without text, so the action ends instead of staying on the
    // node.
    EXPECT_TRUE(action->isDone());
}

}  // namespace
