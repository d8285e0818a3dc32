// The counters bar: the time text, the gold count-up, several bars at once, and its shop button.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "app/data/ScoreCounter.h"
#include "campaign/shop/ScoreLayer.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

class ScoreLayerTest : public shoptest::ShopTest {
protected:
    IntrusivePtr<ScoreLayer> addBar(const std::string& path = "ini/scores_map.xml") {
        IntrusivePtr<ScoreLayer> bar = create<ScoreLayer>(path);
        if (bar) mainLayer->addChild(bar.get());
        return bar;
    }
    static std::string goldText(ScoreLayer* bar) {
        auto* label = dynamic_cast<Label*>(bar->getChildByName("valuegold"));
        return label ? label->getString() : "<no label>";
    }
};

TEST(ScoreLayerTime, MinutesAndSecondsLeaveOutWhatIsZero) {
    const std::vector<std::pair<int, std::string>> rows = {{75, "1m 15s"}, {120, "2m "},  {59, "59s"},
                                                           {0, ""},        {61, "1m 1s"}, {3600, "60m "}};
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(ScoreLayer::timeText(seconds), text) << seconds;
}

TEST_F(ScoreLayerTest, TheCountKeepsTheBalanceThroughALanguageSwitch) {
    setGlimmers(315);
    IntrusivePtr<ScoreLayer> bar = addBar();
    ASSERT_TRUE(bar);
    counters()->add(ScoreCounter::kGold, 330);
    run(0.6f);
    ASSERT_EQ(goldText(bar.get()), "@645");
    for (const char* code : {"ru", "en"}) {
        Language::getInstance()->setLanguage(code);
        EXPECT_EQ(goldText(bar.get()), "@645") << code;
    }
}

TEST_F(ScoreLayerTest, GoldCountsUpFromTheShownValueAndAChangeRestartsFromTheLastTarget) {
    setGlimmers(100);
    IntrusivePtr<ScoreLayer> bar = addBar();
    ASSERT_TRUE(bar);
    // Shown before any frame: a dialog opened over the bar at once pauses it, and a count that has not
    // started would leave the plank empty beneath the dialog.
    EXPECT_EQ(goldText(bar.get()), "@100");
    bar->onExit();
    run(0.6f);
    EXPECT_EQ(goldText(bar.get()), "@100");
    bar->onEnter();

    counters()->add(ScoreCounter::kGold, 100);
    run(0.25f);
    const std::string half = goldText(bar.get());
    EXPECT_NE(half, "@100");
    EXPECT_NE(half, "@200");
    EXPECT_EQ(bar->getShownGold(), 200);

    // Mid-count: the new count runs from the last target, 200, not from where the label stands.
    counters()->add(ScoreCounter::kGold, 800);
    director->drawScene(kFrame);
    const int shown = std::stoi(goldText(bar.get()).substr(1));
    EXPECT_GE(shown, 200);
    EXPECT_LT(shown, 300);
    run(0.5f);
    EXPECT_EQ(goldText(bar.get()), "@1000");
}

// A window pushed over the bar (the daily award paying a gear's worth of glimmers) pauses its actions: the
// new balance shows at once rather than after the window has gone; uncovered, the bar counts again.
TEST_F(ScoreLayerTest, BeneathAWindowANewBalanceShowsAtOnce) {
    setGlimmers(315);
    IntrusivePtr<ScoreLayer> bar = addBar();
    ASSERT_TRUE(bar);
    run(0.1f);
    bar->onExit();
    counters()->add(ScoreCounter::kGold, 330);
    EXPECT_EQ(goldText(bar.get()), "@645");
    run(0.6f);
    EXPECT_EQ(goldText(bar.get()), "@645");
    EXPECT_EQ(bar->getShownGold(), 645);

    bar->onEnter();
    counters()->add(ScoreCounter::kGold, 100);
    run(0.25f);
    EXPECT_NE(goldText(bar.get()), "@745");
    run(0.5f);
    EXPECT_EQ(goldText(bar.get()), "@745");
}

TEST_F(ScoreLayerTest, TwoBarsFollowOneChangeEachFromItsOwnValueAndAGoneBarHearsNothing) {
    setGlimmers(50);
    IntrusivePtr<ScoreLayer> first = addBar();
    setGlimmers(70);
    IntrusivePtr<ScoreLayer> second = addBar();
    ASSERT_TRUE(first && second);
    counters()->add(ScoreCounter::kGold, 30);
    run(0.6f);
    EXPECT_EQ(goldText(first.get()), "@100");
    EXPECT_EQ(goldText(second.get()), "@100");

    second->removeFromParent();
    second.reset();
    counters()->add(ScoreCounter::kGold, 1);
    run(0.6f);
    EXPECT_EQ(goldText(first.get()), "@101");
}

TEST_F(ScoreLayerTest, FuelAndTimeShowAtOnceAndAMissingLabelIsNoFault) {
    folder().writeFile("Resources/ini/scores_inventory.xml",
                       "<node><children>"
                       "<node type=\"text\" name=\"valuefuel\" font=\"fonts/small16.fnt\" text=\"\"/>"
                       "<node type=\"text\" name=\"valuetime\" font=\"fonts/small16.fnt\" text=\"\"/>"
                       "</children></node>");
    counters()->add(ScoreCounter::kTime, 75);
    IntrusivePtr<ScoreLayer> bar = addBar("ini/scores_inventory.xml");
    ASSERT_TRUE(bar);
    counters()->add(ScoreCounter::kFuel, 4);
    counters()->add(ScoreCounter::kGold, 10);
    EXPECT_EQ(dynamic_cast<Label*>(bar->getChildByName("valuefuel"))->getString(), "4");
    EXPECT_EQ(dynamic_cast<Label*>(bar->getChildByName("valuetime"))->getString(), "1m 15s");
    // A file that is not there still gives a bar, without counters.
    EXPECT_TRUE(addBar("ini/no_such_bar.xml"));
}

TEST_F(ScoreLayerTest, TheShopButtonOpensOneShopOverTheScene) {
    IntrusivePtr<ScoreLayer> bar = addBar();
    ASSERT_TRUE(bar);
    auto* button = dynamic_cast<mlMenuItem*>(bar->getChildByName("menu")->getChildByName("shop"));
    ASSERT_TRUE(button);
    button->activate();
    button->activate();
    int shops = 0;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<ShopLayer*>(child)) ++shops;
    EXPECT_EQ(shops, 1);
    EXPECT_FALSE(bar->getCallback("close"));
}

}  // namespace
