/*
 * Drives a menu with injected touches and checks which item callbacks run, then checks item images
 * and parallax positions by direct calls. MenuTest builds one small tree before each of its tests:
 * scene, holder, menu and two items whose callbacks write to a shared journal, so a test taps a
 * point and compares the journal. MenuHits runs that tree through a table of switches. The
 * parallax test uses the plain scene fixture.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

USING_NS_CC;
using scenetest::Journal;
using scenetest::SceneTest;

namespace {
MenuItem* item(Journal* j, const std::string& name, const Vec2& pos) {
    // The name is captured by value but the journal by pointer, so the journal must outlive the
    // item. MenuTest keeps it as a fixture member, which is destroyed after TearDown.
    auto* i = MenuItem::create([j, name](Ref*) { j->push_back(name + ".activated"); });
    i->setContentSize(Size(100, 50));
    i->setPosition(pos);
    i->setName(name);
    return i;
}
}  // namespace

class MenuTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        holder = Node::create();
        scene->addChild(holder);
        menu = Menu::create();
        // A new menu sits at the window's centre. At zero, item positions equal world points, so
        // the tests can pass them straight to the touch calls.
        menu->setPosition(Vec2::ZERO);
        holder->addChild(menu);
        a = item(&j, "a", Vec2(100, 100));
        b = item(&j, "b", Vec2(300, 100));
        menu->addChild(a);
        menu->addChild(b);
        frame();
    }
    void tapAt(const Vec2& p) {
        InputInjection::touchBegan(0, p);
        InputInjection::touchEnded(0, p);
    }
    Journal j;
    Node* holder = nullptr;
    Menu* menu = nullptr;
    MenuItem* a = nullptr;
    MenuItem* b = nullptr;
};

struct MenuCase {
    const char* what;
    bool menuVisible, holderVisible, menuEnabled, itemVisible, itemEnabled;
    Vec2 at;
    bool activates;
};

class MenuHits : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuHits, TouchesOnlyWhileEverythingIsVisibleAndEnabled) {
    const MenuCase& c = GetParam();
    menu->setVisible(c.menuVisible);
    holder->setVisible(c.holderVisible);
    menu->setEnabled(c.menuEnabled);
    a->setVisible(c.itemVisible);
    a->setEnabled(c.itemEnabled);
    tapAt(c.at);
    EXPECT_EQ(j, c.activates ? Journal{"a.activated"} : Journal{}) << c.what;
}

// Item a is 100x50 and centred on (100, 100), so it covers x 50 to 150 and y 75 to 125. (120, 110)
// lies inside, (50, 75) is the lower left corner and counts as a hit, and (200, 100) falls in the
// gap before b, which starts at x 250. The last five cases repeat the hit point with one flag off.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuHits,
    ::testing::Values(MenuCase{"hit", true, true, true, true, true, {120, 110}, true},
                      MenuCase{"edge of the rect", true, true, true, true, true, {50, 75}, true},
                      MenuCase{"miss", true, true, true, true, true, {200, 100}, false},
                      MenuCase{"menu invisible", false, true, true, true, true, {120, 110}, false},
                      MenuCase{"ancestor invisible", true, false, true, true, true, {120, 110}, false},
                      MenuCase{"menu disabled", true, true, false, true, true, {120, 110}, false},
                      MenuCase{"item invisible", true, true, true, false, true, {120, 110}, false},
                      MenuCase{"item disabled", true, true, true, true, false, {120, 110}, false}));

TEST_F(MenuTest, MovingSwitchesTheSelectionAndCancelUnselects) {
    InputInjection::touchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    InputInjection::touchMoved(0, Vec2(300, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // The item under the finger at the end is activated, not the one where the touch began, so a
    // stays out of the journal.
    InputInjection::touchEnded(0, Vec2(300, 100));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(j, (Journal{"b.activated"}));
    j.clear();
    InputInjection::touchBegan(0, Vec2(100, 100));
    InputInjection::touchCancelled(0, Vec2(100, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, TheMenuSwallowsTheTouchesItClaimsAndAnyNodeMayBeAChild) {
    Journal below;
    Node* underneath = Node::create();
    scene->addChild(underneath, -1);
    frame();
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { below.push_back("began"); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, underneath);
    menu->addChild(Node::create());  // a plain node among the items
    tapAt(Vec2(100, 100));
    EXPECT_EQ(j, (Journal{"a.activated"}));
    EXPECT_TRUE(below.empty());
    tapAt(Vec2(700, 700));  // no item: not claimed
    EXPECT_EQ(below, (Journal{"began"}));
}

TEST_F(MenuTest, AnItemThatRemovesItsMenuInTheCallbackIsSafe) {
    // Replaces the recording callback from item(), so a tap on a writes only "removing". Taking
    // holder out also detaches the menu while it is still handling the touch.
    a->setCallback([&](Ref*) {
        j.push_back("removing");
        holder->removeFromParent();
    });
    frame();
    tapAt(Vec2(100, 100));
    frame();
    EXPECT_EQ(j, (Journal{"removing"}));
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(MenuTest, MenuItemSpriteShowsTheImageOfItsState) {
    Node* normal = Node::create();
    normal->setContentSize(Size(40, 30));
    Node* selected = Node::create();
    Node* disabled = Node::create();
    auto* s = MenuItemSprite::create(normal, selected, disabled, [&](Ref*) { j.push_back("s"); });
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(s->isCascadeOpacityEnabled());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    s->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    s->unselected();
    s->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    s->activate();
    EXPECT_TRUE(j.empty());
    // Without a disabled image the item falls back to the normal one, although it is still
    // disabled.
    s->setDisabledImage(nullptr);
    EXPECT_TRUE(normal->isVisible());
    s->setNormalImage(nullptr);
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    // The selected image is the one child left, as the normal and disabled images were taken out
    // by passing null.
    EXPECT_EQ(s->getChildrenCount(), 1);
    auto* image = MenuItemImage::create();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNormalImage(), nullptr);
}

TEST_F(SceneTest, ParallaxChildrenFollowTheirRatio) {
    auto* parallax = ParallaxNode::create();
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, 0, Vec2(0.5f, 0), Vec2(10, 20));
    parallax->addChild(near, 1, Vec2(1, 1), Vec2(0, 0));
    scene->addChild(parallax);
    parallax->setPosition(100, 50);
    frame();
    // A child's position is minus the parallax position, plus that position times the ratio, plus
    // the offset: x is -100 + 100 * 0.5 + 10 = -40 and y is -50 + 50 * 0 + 20 = -30. Adding the
    // parent's (100, 50) gives the world point (60, 20) checked below.
    EXPECT_EQ(far->getPosition(), Vec2(-100 + 50 + 10, -50 + 0 + 20));
    EXPECT_EQ(near->getPosition(), Vec2(0, 0));
    EXPECT_EQ(far->convertToWorldSpace(Vec2::ZERO), Vec2(60, 20));
    parallax->removeChild(far, true);
    parallax->setPosition(0, 0);
    frame();
    EXPECT_EQ(parallax->getChildrenCount(), 1);
}
