// The "new unit" icon: a tap opens the unit's page as a modal group and lets the icon go; a page that
// cannot be read opens nothing, and the icon goes all the same.
#include <gtest/gtest.h>

#include "../support/TowerFixture.h"
#include "../support/UnitStage.h"
#include "battle/screen/UnitInfo.h"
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
