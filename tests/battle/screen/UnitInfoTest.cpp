// The "new unit" icon: a tap opens the unit's page as a modal group and lets the icon go; a page that
// cannot be read opens nothing, and the icon goes all the same.
#include <gtest/gtest.h>

#include "../support/BattleTouches.h"
#include "../support/TowerFixture.h"
#include "../support/UnitStage.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/UnitInfo.h"
#include "battle/units/Unit.h"
#include "framework/behaviour/SmartScene.h"

using namespace cocos2d;
using battletest::TowerTest;

namespace {

class UnitInfoIcon : public TowerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TowerTest::SetUp());
        // The battle scene has its main layer and its first group.
        smart = ::create<SmartScene>(IntrusivePtr<Layer>(Layer::create()));
        ASSERT_TRUE(smart);
        director->replaceScene(smart);
        frames(2);
    }

    void TearDown() override {
        smart.reset();
        TowerTest::TearDown();
    }

    IntrusivePtr<UnitInfo> iconFor(const std::string& unit) {
        IntrusivePtr<UnitInfo> icon = ::create<UnitInfo>(unit);
        if (!icon) return icon;
        icon->getEvents()["disappearance"].push_back(
            ::make<battletest::JournalEvent>(&journal, "disappearance"));
        icon->getEvents()["appearance"].push_back(::make<battletest::JournalEvent>(&journal, "appearance"));
        smart->addChild(icon);
        return icon;
    }

    static MenuItem* item(UnitInfo* icon, const char* name) {
        return dynamic_cast<MenuItem*>(icon->getChildByName(name));
    }

    IntrusivePtr<SmartScene> smart;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(UnitInfoIcon, ATapOpensThePageAsAModalGroupAndTheIconLeaves) {
    IntrusivePtr<UnitInfo> icon = iconFor("runner");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getName(), "unitinfo");
    EXPECT_EQ(icon->getPagePath(), "ini/unitinfo/runner.xml");
    ASSERT_TRUE(item(icon, "open"));
    item(icon, "open")->activate();
    ASSERT_EQ(smart->getGroups().size(), 2u);
    ASSERT_EQ(smart->getGroups().back().size(), 1u);
    EXPECT_EQ(smart->getGroups().back().back()->getName(), "runner_page");
    EXPECT_EQ(journal, std::vector<std::string>{"disappearance"});
    EXPECT_EQ(layer->count("arrangeUnitInfoIcons"), 1);

    // A second tap while it leaves opens no second page.
    item(icon, "open")->activate();
    EXPECT_EQ(smart->getGroups().size(), 2u);
}

TEST_F(UnitInfoIcon, APageThatCannotLoadOpensNothingButTheIconStillLeaves) {
    IntrusivePtr<UnitInfo> icon = iconFor("ghost");
    ASSERT_TRUE(icon);
    item(icon, "open")->activate();
    EXPECT_EQ(smart->getGroups().size(), 1u);
    EXPECT_TRUE(logged("unit info: cannot open the page [ini/unitinfo/ghost.xml]"));
    EXPECT_EQ(journal, std::vector<std::string>{"disappearance"});
    EXPECT_EQ(layer->count("arrangeUnitInfoIcons"), 1);
}

TEST_F(UnitInfoIcon, OnlyShowInfoIsAnswered) {
    IntrusivePtr<UnitInfo> icon = iconFor("runner");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->getCallback("showinfo"));
    EXPECT_FALSE(icon->getCallback("runevent:appearance"));
    ASSERT_TRUE(item(icon, "other"));
    item(icon, "other")->activate();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(smart->getGroups().size(), 1u);
}

namespace {

// The real battle screen as the main layer of a scene, so the icons it makes can open their pages.
class UnitInfoOnTheScreen : public TowerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TowerTest::SetUp());
        layer.reset();
        game = ::make<GameLayer>();
        ASSERT_TRUE(game->init());
        smart = ::create<SmartScene>(IntrusivePtr<Layer>(game));
        ASSERT_TRUE(smart);
        director->replaceScene(smart);
        frames(2);
    }

    void TearDown() override {
        smart.reset();
        game.reset();
        TowerTest::TearDown();
    }

    std::vector<UnitInfo*> icons() const {
        std::vector<UnitInfo*> found;
        for (Node* child : game->getInterface()->getChildren())
            if (auto* icon = dynamic_cast<UnitInfo*>(child)) found.push_back(icon);
        return found;
    }

    IntrusivePtr<Unit> meet(const std::string& name) {
        IntrusivePtr<Unit> unit = ::create<Unit>(name + ".xml");
        if (unit) game->onUnitCreated(unit);
        return unit;
    }

    IntrusivePtr<GameLayer> game;
    IntrusivePtr<SmartScene> smart;
};

}  // namespace

TEST_F(UnitInfoOnTheScreen, FirstMeetingsLineUpAtTheRightEdgeAndATapLetsOneGo) {
    const float x = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width - 50;
    ASSERT_TRUE(meet("runner"));
    ASSERT_TRUE(meet("flyer"));
    ASSERT_TRUE(meet("runner"));  // met before: no second icon
    ASSERT_TRUE(meet("sentry"));  // no page
    frames(90);
    std::vector<UnitInfo*> shown = icons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPosition(), Vec2(x, 550));
    EXPECT_EQ(shown[1]->getPosition(), Vec2(x, 475));

    auto* open = dynamic_cast<MenuItem*>(shown[0]->getChildByName("icon") ? shown[0]->getChildByName("icon")
                                                                          : shown[0]->getChildByName("open"));
    ASSERT_TRUE(open);
    open->activate();
    ASSERT_EQ(smart->getGroups().size(), 2u);
    // The battle beneath the page stands still; the icon goes once the page is closed.
    smart->getGroups().back().back()->removeFromParent();
    frames(120);
    shown = icons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getPagePath(), "ini/unitinfo/flyer.xml");
    EXPECT_EQ(shown[0]->getPosition(), Vec2(x, 550));
}

TEST_F(UnitInfoOnTheScreen, IconsKeepClearOfAPadInTheirColumn) {
    const float x = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width - 50;
    // A pad beside the column's top: the two slots over it are taken, the icons line up below.
    ASSERT_TRUE(game->addTowerPlace(TowerPlaceInfo{Vec2(x - 30, 542), true, 1.0f, "right"}));
    ASSERT_TRUE(meet("runner"));
    ASSERT_TRUE(meet("flyer"));
    frames(90);
    std::vector<UnitInfo*> shown = icons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPosition(), Vec2(x, 400));
    EXPECT_EQ(shown[1]->getPosition(), Vec2(x, 325));

    // The one left moves up to the first free slot, not onto the pad.
    shown[0]->onShowInfo(nullptr);
    smart->getGroups().back().back()->removeFromParent();
    frames(120);
    shown = icons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getPosition(), Vec2(x, 400));
}

// An icon lined up after the field changed takes no slot an icon lined up before it holds: with a pad over
// the column's two top slots the first icon stands third; with the pad moved up over the top slot alone,
// the second free slot would be that same third one.
TEST_F(UnitInfoOnTheScreen, AnIconMetAfterTheFieldChangedTakesNoHeldSlot) {
    const float x = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width - 50;
    ASSERT_TRUE(game->addTowerPlace(TowerPlaceInfo{Vec2(x - 30, 542), true, 1.0f, "right"}));
    ASSERT_TRUE(meet("runner"));
    frames(90);
    ASSERT_EQ(icons().size(), 1u);
    ASSERT_EQ(icons()[0]->getPosition(), Vec2(x, 400));

    game->getTowerPlaces().back()->setVisible(false);
    ASSERT_TRUE(game->addTowerPlace(TowerPlaceInfo{Vec2(x - 30, 600), true, 1.0f, "right"}));
    ASSERT_TRUE(meet("flyer"));
    frames(90);
    const std::vector<UnitInfo*> shown = icons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPosition(), Vec2(x, 400));
    EXPECT_EQ(shown[1]->getPosition(), Vec2(x, 475));
}

TEST_F(UnitInfoOnTheScreen, AnIconPoppingUpOverAHudButtonTakesTheTapItself) {
    // A Murk coming in at the top right shows its icon over the speed button there: the tap on the icon
    // opens its page and leaves the battle's speed alone.
    int pressed = 0;
    IntrusivePtr<MenuItem> button = MenuItem::create([&pressed](Ref*) { ++pressed; });
    button->setContentSize(Size(80, 80));
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    game->getMenu()->addChild(button);
    game->getMenu()->setEnabled(true);
    IntrusivePtr<Unit> unit = ::create<Unit>("runner.xml");
    ASSERT_TRUE(unit);
    const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const Vec2 entrance(screen.width - 200, screen.height - 50);
    unit->setPosition(game->getObjects()->convertToNodeSpace(entrance));
    game->onUnitCreated(unit);
    std::vector<UnitInfo*> shown = icons();
    ASSERT_EQ(shown.size(), 1u);
    const Vec2 at = game->getInterface()->convertToWorldSpace(shown[0]->getPosition());
    button->setPosition(game->getMenu()->convertToNodeSpace(at));
    frames(1);  // drawn as the game draws, which orders the touches
    battletest::dispatchTap(at);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(smart->getGroups().size(), 2u);
}
