// The upgrade and sell menu: its costs and place, the upgrade at one click and the sale at two, the
// sale hidden on the first level, the range and a description lacking items.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <pugixml.hpp>

#include "../support/TowerFixture.h"
#include "battle/board/RouteGeometry.h"
#include "battle/menus/MenuTower.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::TowerTest;

namespace {

class TowerMenu : public TowerTest {
protected:
    void TearDown() override {
        if (menu) menu->removeFromParent();
        menu.reset();
        tower.reset();
        TowerTest::TearDown();
    }

    // A tower standing on the board of the level, and the menu in the map as the game layer puts it.
    void start(int level, const std::string& file = "archer1.xml", const Vec2& at = Vec2(300, 200)) {
        load(level);
        tower = ::create<Unit>(file, nullptr);
        ASSERT_TRUE(tower);
        tower->setPosition(at);
        board().addUnit(tower);
        menu = ::create<MenuTower>();
        ASSERT_TRUE(menu);
        menu->hide();
        layer->getScroller()->addChild(menu, 999999);
        scene->addChild(layer);
    }

    void open() {
        menu->setUnit(tower);
        menu->show();
    }

    mlMenuItem* item(const char* name) { return menu->getItem(name); }

    static std::string costOf(mlMenuItem* item) {
        auto* label = item ? dynamic_cast<Label*>(item->getChildByName("cost")) : nullptr;
        return label ? label->getString() : "<no label>";
    }

    IntrusivePtr<Unit> tower;
    IntrusivePtr<MenuTower> menu;
};

}  // namespace

TEST_F(TowerMenu, CostsAndAPlaceThatKeepsEveryItemOnScreen) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    const Size screen = Director::getInstance()->getVisibleSize();
    // A tower in the open keeps the items where the layout puts them; one at an edge or a corner moves those
    // that would leave the screen just inside, and one near the top just under the HUD.
    const Vec2 towers[] = {{300, 200}, {10, 10}, {1000, 760}, {620, screen.height - 20}};
    for (const Vec2& at : towers) {
        tower->setPosition(at);
        open();
        menu->update(0);  // the menu's size on the zoomed map
        for (const char* name : {"upgrade", "upgrade_un", "sell"})
            item(name)->setScale(1);  // the end of the items' pop
        float nearest = screen.width;
        for (const char* name : {"upgrade", "upgrade_un", "sell"}) {
            mlMenuItem* shown = item(name);
            const Vec2 low = shown->convertToWorldSpace(Vec2::ZERO);
            const Vec2 high = shown->convertToWorldSpace(
                Vec2(shown->getContentSize().width, shown->getContentSize().height));
            EXPECT_GE(low.x, 0) << name << " for a tower at " << at.x << "," << at.y;
            EXPECT_GE(low.y, 0) << name << " for a tower at " << at.x << "," << at.y;
            EXPECT_LE(high.x, screen.width) << name << " for a tower at " << at.x << "," << at.y;
            // Under the HUD's row: nothing under the shop or pause button.
            const float top = screen.height - MenuTower::kHudBand;
            EXPECT_LE(high.y, top) << name << " for a tower at " << at.x << "," << at.y;
            nearest = std::min({nearest, low.x, low.y, screen.width - high.x, top - high.y});
        }
        EXPECT_EQ(menu->getPosition(), at);
        if (at == Vec2(300, 200))
            EXPECT_EQ(item("upgrade")->getPosition(), Vec2(0, 150));
        else
            EXPECT_NEAR(nearest, 8, 0.5f) << "moved no farther than needed: " << at.x << "," << at.y;
        menu->hide();
    }
    EXPECT_EQ(costOf(item("upgrade")), "80");
    EXPECT_EQ(costOf(item("upgrade_un")), "80");
    EXPECT_EQ(costOf(item("sell")), "25");
}

TEST_F(TowerMenu, GoldDecidesTheUpgradeItemAndTheLastLevelHasNone) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    setGold(79);
    open();
    EXPECT_FALSE(item("upgrade")->isVisible());
    EXPECT_TRUE(item("upgrade_un")->isVisible());
    EXPECT_FALSE(item("lock")->isVisible());
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 1);
    EXPECT_TRUE(item("upgrade")->isVisible());
    EXPECT_FALSE(item("upgrade_un")->isVisible());
    // The range: the tower's own radius.
    ASSERT_TRUE(isRangeCircleShown());
    EXPECT_EQ(getRangeCircle()->getPosition(), Vec2(300, 200));
    EXPECT_NEAR(getRangeCircle()->getScaleX(), 90.0f / (getRangeCircle()->getContentSize().width * 0.5f),
                1e-4);

    item("upgrade")->activate();
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(isRangeCircleShown());
    IntrusivePtr<Unit> second = board().findUnitByName("archer");
    ASSERT_TRUE(second);
    ASSERT_EQ(second->getLevel(), 2);
    EXPECT_EQ(gold(), 0);

    setGold(100000);
    tower = second;
    open();
    EXPECT_FALSE(item("upgrade")->isVisible());
    EXPECT_FALSE(item("upgrade_un")->isVisible());
}

TEST_F(TowerMenu, SellingTakesTwoClicks) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    setGold(0);
    open();
    ASSERT_TRUE(item("sell")->isVisible());
    item("sell")->activate();
    EXPECT_TRUE(item("confirm")->isVisible());
    EXPECT_EQ(item("confirm")->getPosition(), item("sell")->getPosition());
    // The check stands over the sale's price and shows it in its place.
    EXPECT_EQ(costOf(item("confirm")), "25");
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(menu->isHidden());
    // The sale's first click takes the range away; the next frame brings it back.
    EXPECT_FALSE(isRangeCircleShown());
    frames(1);
    EXPECT_TRUE(isRangeCircleShown());

    item("confirm")->activate();
    EXPECT_EQ(gold(), 25);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(item("confirm")->isVisible());
    EXPECT_FALSE(board().findUnitByName("archer"));
    EXPECT_EQ(layer->callsOf("addTowerPlace").back().args, "300,200 active");
}

TEST_F(TowerMenu, TheFirstLevelHidesTheSaleUnlessTheTowerAsks) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    open();
    EXPECT_FALSE(item("sell")->isVisible());
    menu->hide();
    tower->getParamCollection()["showmenu_sell"] = "yes";
    open();
    EXPECT_TRUE(item("sell")->isVisible());
}

TEST_F(TowerMenu, ASaleSwitchThatIsNeitherYesNorNoIsToldAndTheLevelDecides) {
    // Past the first level the sale shows unless the tower says no.
    ASSERT_NO_FATAL_FAILURE(start(1));
    const struct {
        const char* written;
        bool shown;
    } cases[] = {
        // Read as no, a misspelt yes hid the sale.
        {"Yess", true},
        {"yes", true},
        {"no", false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        menu->hide();
        tower->getParamCollection()["showmenu_sell"] = c.written;
        open();
        EXPECT_EQ(item("sell")->isVisible(), c.shown);
    }
    EXPECT_TRUE(logged("paramcollection showmenu_sell: flag [Yess]"));
}

// The out-of-coppers hint tells the player to sell a tower, on the first level too: every shipped tower
// asks for its Sell there.
TEST_F(TowerMenu, EveryShippedTowerIsSoldOnTheFirstLevelToo) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    const std::filesystem::path towers = std::filesystem::path(KAV_RESOURCES_DIR) / "ini/units/towers";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(towers)) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(entry.path().c_str())) << entry.path();
        ++read;
        // The tower's parameters, read as the unit reads them.
        tower->getParamCollection().clear();
        tower->NodeExt::loadParams(document.document_element().child("paramcollection"));
        menu->hide();
        open();
        EXPECT_TRUE(item("sell")->isVisible()) << entry.path().filename();
    }
    EXPECT_GT(read, 0);
}

TEST_F(TowerMenu, AnUnaffordableUpgradeKeepsTheMenu) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    setGold(0);
    open();
    item("upgrade_un")->activate();
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(board().findUnitByName("archer")->getLevel(), 1);
}

TEST_F(TowerMenu, TheMenuKeepsItsSizeOnAZoomedMap) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    open();
    layer->getScroller()->setScale(2);
    frames(1);
    EXPECT_FLOAT_EQ(menu->getScale(), 0.5f);
}

TEST_F(TowerMenu, MissingItemsAndLabelsAreLoggedAndTheRestWorks) {
    // No lock, and a sale without its price.
    writeResource("ini/gamescene/menutower.xml", R"(<node name="menutower">
  <items>
    <item name="upgrade" imageN="item.png"><children><node type="text" name="cost"/></children></item>
    <item name="upgrade_un" imageN="item.png"><children><node type="text" name="cost"/></children></item>
    <item name="sell" imageN="item.png" pos="0x-60"/>
    <item name="confirm" imageN="item.png"/>
    <item name="confirm_un" imageN="item.png"/>
  </items>
</node>)");
    ASSERT_NO_FATAL_FAILURE(start(2));
    EXPECT_TRUE(logged("menutower: no item [lock]"));
    EXPECT_TRUE(logged("menutower: item [sell] has no [cost] label"));
    setGold(0);
    open();
    item("sell")->activate();
    item("confirm")->activate();
    EXPECT_EQ(gold(), 25);
}

TEST_F(TowerMenu, TheRangeKeepsTheDepthOfItsFirstShowing) {
    ASSERT_NO_FATAL_FAILURE(start(2));
    showRangeCircle(Vec2(300, 100), 50);
    ASSERT_TRUE(getRangeCircle());
    const int depth = getRangeCircle()->getLocalZOrder();
    EXPECT_NE(depth, 0);
    showRangeCircle(Vec2(300, 500), 50);
    EXPECT_EQ(getRangeCircle()->getLocalZOrder(), depth);
    EXPECT_EQ(getRangeCircle()->getParent(), layer->getObjects());
    hideRangeCircle();
    EXPECT_FALSE(isRangeCircleShown());
}
