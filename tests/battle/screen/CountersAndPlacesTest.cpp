// The battle counters and the tower places, each on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "ScreenFixture.h"
#include "battle/screen/ScoresNode.h"
#include "battle/screen/TowerPlace.h"

using namespace cocos2d;
using screentest::ScreenTest;
using screentest::textOf;

namespace {

class Counters : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        hud = ::create<ScoresNode>();
        ASSERT_NE(hud, nullptr);
        // Running, so its actions advance with the action manager.
        hud->onEnter();
    }
    void TearDown() override {
        if (hud) hud->onExit();
        hud.reset();
        ScreenTest::TearDown();
    }
    // The first step of a new action only starts it, so one more step than the time needs.
    void advance(float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / 0.01f)) + 1;
        for (int i = 0; i < steps; ++i)
            director->getActionManager()->update(0.01f);
    }
    std::string gold() const { return textOf(hud->getChildByName("gold")); }

    IntrusivePtr<ScoresNode> hud;
};

TEST_F(Counters, LivesShowTheCounterAndNeverBelowZero) {
    for (int lives : {7, 0, -3}) {
        setCounter(ScoreCounter::kLives, lives);
        EXPECT_EQ(textOf(hud->getChildByName("health")), std::to_string(std::max(lives, 0)));
    }
}

TEST_F(Counters, GoldCountsToItsValueInAFifthOfASecond) {
    // At creation with 0 gold nothing counts: the description's text stays.
    EXPECT_EQ(gold(), "7");
    setCounter(ScoreCounter::kBattleMoney, 100);
    advance(0.1f);
    const int halfway = std::stoi(gold());
    EXPECT_GT(halfway, 7);
    EXPECT_LT(halfway, 100);
    advance(0.1f);
    EXPECT_EQ(gold(), "100");

    // A second change within the count starts from the number shown then.
    setCounter(ScoreCounter::kBattleMoney, 300);
    advance(0.1f);
    const int shown = std::stoi(gold());
    EXPECT_LT(shown, 300);
    setCounter(ScoreCounter::kBattleMoney, 50);
    EXPECT_EQ(hud->getChildByName("gold")->getNumberOfRunningActions(), 1);
    advance(0.2f);
    EXPECT_EQ(gold(), "50");

    // Negative gold shows 0; a notification of the value counted to starts nothing.
    setCounter(ScoreCounter::kBattleMoney, -20);
    advance(0.2f);
    EXPECT_EQ(gold(), "0");
    advance(0.02f);
    const auto running = hud->getChildByName("gold")->getNumberOfRunningActions();
    hud->onGoldChanged(0);
    EXPECT_EQ(hud->getChildByName("gold")->getNumberOfRunningActions(), running);
}

TEST_F(Counters, WavesShowTheIndexOfTheCount) {
    generator()->getObservers().notify(3, 12);
    EXPECT_EQ(textOf(hud->getChildByName("waves")), "3/12");
    // A description without the label is fine.
    writeResource("ini/gamescene/scorenode.xml", "<node/>");
    IntrusivePtr<ScoresNode> bare = ::create<ScoresNode>();
    ASSERT_NE(bare, nullptr);
    generator()->getObservers().notify(1, 2);
    setCounter(ScoreCounter::kBattleMoney, 5);
    EXPECT_EQ(textOf(hud->getChildByName("waves")), "1/2");
}

TEST_F(Counters, LongCountsStayInTheirFieldsClearOfTheIcons) {
    // The game's own plank, in place of the fixture's.
    std::ifstream shipped(std::string(KAV_RESOURCES_DIR) + "/ini/gamescene/scorenode.xml");
    ASSERT_TRUE(shipped);
    writeResource("ini/gamescene/scorenode.xml",
                  std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
    hud->onExit();
    hud = ::create<ScoresNode>();
    ASSERT_NE(hud, nullptr);
    hud->onEnter();
    setCounter(ScoreCounter::kLives, 30);
    setCounter(ScoreCounter::kBattleMoney, 9696);
    advance(1.0f);
    generator()->getObservers().notify(10, 12);
    ASSERT_EQ(gold(), "9696");
    const Rect panel = hud->getChildByName("panel")->getBoundingBox();
    // Each count lies right of its own icon and ends before the next field's icon (or the plank's end).
    const struct {
        const char* label;
        const char* icon;
        const char* next;
    } fields[] = {{"health", "icon_lives", "icon_gold"},
                  {"gold", "icon_gold", "icon_waves"},
                  {"waves", "icon_waves", nullptr}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.label);
        const Rect text = hud->getChildByName(field.label)->getBoundingBox();
        const Rect icon = hud->getChildByName(field.icon)->getBoundingBox();
        EXPECT_GT(text.getMinX(), icon.getMaxX());
        const float end =
            field.next ? hud->getChildByName(field.next)->getBoundingBox().getMinX() : panel.getMaxX();
        EXPECT_LT(text.getMaxX(), end);
    }
}

TEST_F(Counters, AGoneNodeListensNoMore) {
    const size_t listeners = generator()->getObservers().size();
    hud->onExit();
    hud.reset();
    EXPECT_EQ(generator()->getObservers().size(), listeners - 1);
    setCounter(ScoreCounter::kBattleMoney, 9);
    setCounter(ScoreCounter::kLives, 9);
}

using Places = ScreenTest;

TEST_F(Places, TheDescriptionComesFirstThenThePlacesOwnNameAndPosition) {
    TowerPlaceInfo info;
    info.position = Vec2(300, 380);
    info.name = "first";
    info.radius = 1.15f;
    info.active = false;
    IntrusivePtr<TowerPlace> place = ::create<TowerPlace>(info);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getName(), "first");
    EXPECT_EQ(place->getPosition(), Vec2(300, 380));
    EXPECT_FLOAT_EQ(place->getRadius(), 1.15f);
    // Inactive, and selectable all the same.
    EXPECT_FALSE(place->isActive());
    Node* glow = place->getChildByName("glow");
    ASSERT_NE(glow, nullptr);
    place->select();
    EXPECT_TRUE(glow->isVisible());
    place->deselect();
    EXPECT_FALSE(glow->isVisible());
}

TEST_F(Places, WithoutSelectionEventsSelectingDoesNothing) {
    writeResource("ini/gamescene/towerplace.xml", "<node/>");
    IntrusivePtr<TowerPlace> place = ::create<TowerPlace>(TowerPlaceInfo{Vec2(1, 2), true, 1.0f, "p"});
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isActive());
    place->select();
    place->deselect();
    EXPECT_EQ(place->getPosition(), Vec2(1, 2));
}

}  // namespace
