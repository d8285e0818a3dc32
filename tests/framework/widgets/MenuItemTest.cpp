#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../foundations/LogCapture.h"
#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

class MenuItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames.add("mi/normal", 100, 40, Color4B(0, 160, 0, 255));
        frames.add("mi/pressed", 100, 40, Color4B(0, 100, 0, 255));
        frames.add("mi/off", 100, 40, Color4B(90, 90, 90, 255));
        frames.add("mi/big", 200, 80, Color4B(0, 0, 160, 255));
        widgets::setEffectPlayer([this](const std::string& name) { sounds.push_back(name); });
    }
    void TearDown() override { widgets::setEffectPlayer(nullptr); }

    widgettest::GeneratedFrames frames;
    std::vector<std::string> sounds;
};

TEST_F(MenuItemTest, StateImagesAreCentredAndCaptionsFitted) {
    auto item = mlMenuItem::create("mi/normal", "mi/pressed", "mi/off", "", "Start the wave", nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(100, 40));
    for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(image->getPosition(), Vec2(50, 20));
    }
    EXPECT_EQ(item->getNormalImage()->getName(), "normal");
    EXPECT_EQ(item->getSelectedImage()->getName(), "selected");
    EXPECT_EQ(item->getDisabledImage()->getName(), "disabled");
    for (IntrusivePtr<Text> label :
         {item->getLabelNormal(), item->getLabelSelected(), item->getLabelDisabled()}) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getName(), "text");
        EXPECT_EQ(label->getString(), "Start the wave");
        EXPECT_EQ(label->getPosition(), Vec2(50, 20));
        EXPECT_TRUE(label->isVisible());
        // Uniformly shrunk into the image less 20.8 (0.52 x its height) at each end and 80 % of its height.
        const Size shown(label->getContentSize().width * label->getScaleX(),
                         label->getContentSize().height * label->getScaleY());
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY());
        EXPECT_LE(shown.width, 58.41f);
        EXPECT_LE(shown.height, 32.01f);
        EXPECT_TRUE(shown.width > 58.3f || shown.height > 31.9f);
    }
    EXPECT_EQ(item->getLabelNormal()->getParent(), item->getNormalImage());
    // Centred on the position whatever the item's anchor; scale not applied.
    item->setPosition(300, 200);
    item->setAnchorPoint(Vec2(0, 0));
    item->setScale(2);
    EXPECT_EQ(item->rect(), Rect(250, 180, 100, 40));

    item->setText("");
    EXPECT_FALSE(item->getLabelNormal()->isVisible());
    EXPECT_FALSE(item->getLabelDisabled()->isVisible());
}

// Set by id, as an event's "setproperty" sets it, the font size is held to its row as a description's is:
// past any screen's it is refused and the size kept, and an exponent is read, not cut off at the "e".
TEST_F(MenuItemTest, AFontSizeSetByIdIsHeldToItsBound) {
    const struct {
        const char* value;
        int size;
    } cases[] = {{"24", 24}, {"2e1", 20}, {"100000", 30}, {"-3", 30}, {"4294967326", 30}};
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto item = mlMenuItem::create("mi/normal", "", "", "", "Go", nullptr);
        ASSERT_TRUE(item);
        item->setFontSize(30);
        EXPECT_TRUE(xmlLoader::set_property(item, xmlLoader::kPropertyFontSize, c.value));
        EXPECT_EQ(item->getFontSize(), c.size);
    }
    EXPECT_TRUE(log.contains("fontsize: whole count [100000]"));
}

TEST_F(MenuItemTest, CaptionsThatFitKeepTheFontsSize) {
    // A short caption on a big button and a long one on a small button, in the same font: the short one
    // is not blown up, so both read at one size until a caption must shrink to fit.
    auto big = mlMenuItem::create("mi/big", "", "", "", "Go", nullptr);
    auto small = mlMenuItem::create("mi/normal", "", "", "", "Go", nullptr);
    auto longer = mlMenuItem::create("mi/normal", "", "", "", "Go on with the battle", nullptr);
    ASSERT_TRUE(big && small && longer);
    EXPECT_FLOAT_EQ(big->getLabelNormal()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(small->getLabelNormal()->getScaleX(), 1);
    Text* shrunk = longer->getLabelNormal().get();
    EXPECT_LT(shrunk->getScaleX(), 1);
    EXPECT_NEAR(shrunk->getContentSize().width * shrunk->getScaleX(), 58.4f, 0.01f);
}

TEST_F(MenuItemTest, CaptionsOfOneRowShareTheSmallestSizeTheirTextsNeed) {
    widgettest::Stage stage;
    auto row = Node::create();
    auto fits = mlMenuItem::create("mi/normal", "mi/pressed", "", "", "Go", nullptr);
    auto shrinks = mlMenuItem::create("mi/normal", "", "", "", "Go on with the battle", nullptr);
    // Another size of font is another look: matching its scale would not make it read alike.
    auto otherFont = mlMenuItem::create("mi/normal", "", "", "", "Go", nullptr);
    otherFont->setFontSize(30);
    auto elsewhere = mlMenuItem::create("mi/normal", "", "", "", "Go", nullptr);
    for (mlMenuItem* item : {fits.get(), shrinks.get(), otherFont.get()})
        row->addChild(item);
    stage.scene->addChild(row);
    stage.scene->addChild(elsewhere);
    const float needed = shrinks->getLabelNormal()->getFitScale();
    ASSERT_LT(needed, 1);
    auto scale = [](const IntrusivePtr<mlMenuItem>& item, bool selected = false) {
        return (selected ? item->getLabelSelected() : item->getLabelNormal())->getScaleX();
    };
    EXPECT_FLOAT_EQ(scale(fits), needed);
    EXPECT_FLOAT_EQ(scale(fits, true), needed);
    EXPECT_FLOAT_EQ(scale(shrinks), needed);
    EXPECT_FLOAT_EQ(scale(otherFont), 1);
    EXPECT_FLOAT_EQ(scale(elsewhere), 1);

    // A caption that changes, through its item or on its own (a new language), takes its row along.
    shrinks->setText("Go");
    EXPECT_FLOAT_EQ(scale(fits), 1);
    EXPECT_FLOAT_EQ(scale(shrinks), 1);
    fits->getLabelNormal()->setString("Go on with the battle");
    EXPECT_FLOAT_EQ(scale(shrinks), needed);
    EXPECT_FLOAT_EQ(scale(fits), needed);
}

TEST_F(MenuItemTest, ReplacingTheNormalImageKeepsItsChildren) {
    auto item = mlMenuItem::create("mi/normal", nullptr);
    item->setText("Go");
    auto badge = Sprite::create();
    item->getNormalImage()->addChild(badge);
    IntrusivePtr<Text> caption = item->getLabelNormal();
    item->setImageNormal("mi/big");
    EXPECT_EQ(item->getContentSize(), Size(200, 80));
    EXPECT_EQ(caption->getParent(), item->getNormalImage());
    EXPECT_EQ(badge->getParent(), item->getNormalImage());
    EXPECT_EQ(caption->getPosition(), Vec2(100, 40));
    EXPECT_EQ(item->getNormalImage()->getPosition(), Vec2(100, 40));
}

TEST_F(MenuItemTest, EmptyNamesSetNoImageAndMissingOnesAreLogged) {
    LogCapture log;
    auto item = mlMenuItem::create();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    item->setContentSize(Size(30, 10));
    EXPECT_EQ(item->rect().size, Size(30, 10));  // the item's own size without a normal image
    item->setImageSelected("mi/absent.png");
    EXPECT_TRUE(log.contains("Sprite with resource [mi/absent.png] not created."));
    EXPECT_EQ(item->getSelectedImage(), nullptr);
}

TEST_F(MenuItemTest, ActivationPlaysTheSoundThenCallsBackAfterTheDelay) {
    widgettest::Stage stage;  // first: nodes take the director's scheduler when they are made
    std::vector<Ref*> calls;
    auto item = mlMenuItem::create("mi/normal", [&](Ref* sender) { calls.push_back(sender); });
    int activated = 0;
    item->getOnActivatedListeners().add(1, [&] { ++activated; });
    item->activate();
    EXPECT_EQ(calls, std::vector<Ref*>{item.get()});
    EXPECT_EQ(sounds, std::vector<std::string>{"##sound_button##"});
    EXPECT_EQ(activated, 1);

    calls.clear();
    stage.scene->addChild(item);
    item->setDelayOnActivate(0.5f);
    item->setSound("click2");
    item->activate();
    EXPECT_EQ(sounds.back(), "click2");  // at once
    EXPECT_TRUE(calls.empty());
    // An action's first step starts its clock: five frames of 0.1 s make 0.4 s.
    for (int i = 0; i < 5; ++i)
        stage.frame(0.1f);
    EXPECT_TRUE(calls.empty());
    stage.frame(0.1f);
    stage.frame(0.1f);
    EXPECT_EQ(calls, std::vector<Ref*>{item.get()});

    // Removed with cleanup within the delay: the callback is lost.
    calls.clear();
    item->activate();
    stage.frame(0.1f);
    item->removeFromParentAndCleanup(true);
    stage.scene->addChild(item);
    stage.frame(1.0f);
    EXPECT_TRUE(calls.empty());

    item->setSound("");
    item->setDelayOnActivate(0);
    sounds.clear();
    item->activate();
    EXPECT_TRUE(sounds.empty());
}

// What a callback that replaces its own item's callback sees; globals, because the callback's own
// captures are what may be gone.
std::weak_ptr<int> runningCallbackToken;
bool tokenGoneWhileRunning = false;

TEST_F(MenuItemTest, CallbackMayReplaceItselfWhileItRuns) {
    auto item = mlMenuItem::create("mi/normal", nullptr);
    static mlMenuItem* replaced;
    replaced = item.get();
    auto token = std::make_shared<int>(1);
    runningCallbackToken = token;
    item->setCallback([token](Ref*) {
        replaced->setCallback([](Ref*) {});
        tokenGoneWhileRunning = runningCallbackToken.expired();
    });
    token.reset();
    item->activate();
    EXPECT_FALSE(tokenGoneWhileRunning);
    EXPECT_TRUE(runningCallbackToken.expired());  // the old callback is gone once it has returned
}

TEST_F(MenuItemTest, DisabledItemIgnoresActivationAndShowsItsImage) {
    int calls = 0;
    auto item = mlMenuItem::create("mi/normal", "mi/pressed", "mi/off", "", "", [&](Ref*) { ++calls; });
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->activate();
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuItemTest, PressingShrinksUnlessAnEventOrTheFlagSaysOtherwise) {
    auto item = mlMenuItem::create("mi/normal", "mi/pressed", "", "", "", nullptr);
    std::vector<Ref*> pressed;
    int selected = 0, unselected = 0;
    item->setOnSelected([&](Ref* sender) { pressed.push_back(sender); });
    item->getOnSelectedListeners().add(1, [&] { ++selected; });
    item->getOnUnselectedListeners().add(1, [&] { ++unselected; });

    item->selected();
    EXPECT_NE(item->getNormalImage()->getActionByTag(mlMenuItem::kScaleActionTag), nullptr);
    EXPECT_NE(item->getSelectedImage()->getActionByTag(mlMenuItem::kScaleActionTag), nullptr);
    EXPECT_EQ(pressed, std::vector<Ref*>{item.get()});
    EXPECT_EQ(selected, 1);
    item->unselected();
    EXPECT_EQ(item->getNormalImage()->getNumberOfRunningActions(), 1);  // the release replaced the press
    EXPECT_EQ(unselected, 1);

    item->getNormalImage()->stopAllActions();
    item->getSelectedImage()->stopAllActions();
    item->getEvents()["selected"];  // an item with its own "selected" event does not shrink
    item->selected();
    EXPECT_EQ(item->getNormalImage()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(selected, 2);

    item->setScaleEffect(false);
    item->unselected();
    EXPECT_EQ(item->getNormalImage()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(unselected, 2);
}

}  // namespace
