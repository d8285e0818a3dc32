// The build menu: which towers it offers for the gold, the level and the player's progress, the two
// clicks of a confirmed build (one without a confirmation), the range of the tower picked and a
// description that lacks parts.
#include <gtest/gtest.h>

#include "../support/TowerFixture.h"
#include "../support/UnitStage.h"
#include "battle/board/RouteGeometry.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/units/Unit.h"
#include "framework/resources/Language.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;
using battletest::TowerTest;

namespace {

// Tests open the menu on a loaded board, activate its items and read visibility, labels, gold and
// units. TearDown takes the menu off the scene and lets it go before the base class takes its own
// things down.
class BuildMenu : public TowerTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns here, so load() does not run on a half-made
        // stage.
        ASSERT_NO_FATAL_FAILURE(TowerTest::SetUp());
        load(0);
    }

    void TearDown() override {
        if (menu) menu->removeFromParent();
        menu.reset();
        TowerTest::TearDown();
    }

    // The menu as the game layer makes it: hidden at once, then shown over a place once it may be.
    void open(const Vec2& place = Vec2(300, 200)) {
        menu = ::create<MenuCreateTower>();
        ASSERT_TRUE(menu);
        scene->addChild(menu);
        menu->hide();
        // show() is ignored while the menu is still disappearing, for 0.25 s, so the hiding has to
        // run out first. The frames after showing do the same for the appearance, during which
        // hide() is ignored.
        frames(20);
        menu->show();
        menu->setPlacePosition(place);
        frames(20);
        ASSERT_FALSE(menu->isHidden());
    }

    // activate() runs the item's callback without a touch and without asking whether it is
    // visible, so a test can click an item of a hidden menu. The null check turns a missing item
    // into a test failure.
    void click(MenuItem* item) {
        ASSERT_TRUE(item);
        item->activate();
    }

    // The text is read whether or not the label is shown: a locked archer hides its price, yet
    // this still gives 50. A null item or one without a Label named cost gives a marker.
    static std::string costOf(MenuItem* item) {
        auto* label = item ? dynamic_cast<Label*>(item->getChildByName("cost")) : nullptr;
        return label ? label->getString() : "<no label>";
    }

    // Each name gets an event that writes it into the journal, so the journal keeps the order of
    // firing. Call it after open(), as the events are put on the current menu; they point at this
    // fixture's journal.
    void listen(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            menu->getEvents()[name].push_back(::make<battletest::JournalEvent>(&journal, name));
    }

    IntrusivePtr<MenuCreateTower> menu;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(BuildMenu, GoldExclusionAndLocksChooseItemOrTwin) {
    struct Case {
        const char* what;
        int gold;
        bool excludeCannon;
        bool lockArcher;
        bool archer, cannon;  // the item shows (else its twin)
    };
    // The archer costs 50 and the cannon 1500, so 49 and 50 lie on both sides of the first price
    // and 1500 just meets the second. An excluded tower shows its twin however rich the player is;
    // a locked one keeps its own item with the lock image.
    const Case cases[] = {
        {"too poor for both", 49, false, false, false, false},
        {"exactly the archer", 50, false, false, true, false},
        {"rich", 1500, false, false, true, true},
        {"rich, the cannon excluded", 1500, true, false, true, false},
        {"rich, the archer locked", 1500, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stored level of 0 means locked. It is set before open(), so the new menu is made with
        // it.
        UserData::getInstance()->set<int>("tower_upgrade_levelarcher", c.lockArcher ? 0 : 1);
        setGold(c.gold);
        if (menu) menu->removeFromParent();
        ASSERT_NO_FATAL_FAILURE(open());
        if (c.excludeCannon) menu->addExcludedTower("cannon");
        EXPECT_EQ(menu->getItem("archer")->isVisible(), c.archer);
        EXPECT_EQ(menu->getUnavailableItem("archer")->isVisible(), !c.archer);
        EXPECT_EQ(menu->getItem("cannon")->isVisible(), c.cannon);
        EXPECT_EQ(menu->getUnavailableItem("cannon")->isVisible(), !c.cannon);
        auto* archer = dynamic_cast<mlMenuItem*>(menu->getItem("archer"));
        ASSERT_TRUE(archer);
        EXPECT_EQ(archer->getImageNormal(), c.lockArcher ? "lock.png" : "item.png");
        // Costs in full, a thousand and more included.
        EXPECT_EQ(costOf(menu->getItem("archer")), "50");
        EXPECT_EQ(costOf(menu->getUnavailableItem("cannon")), "1500");
    }
}

TEST_F(BuildMenu, WithAConfirmationABuildTakesTwoClicks) {
    setGold(70);
    ASSERT_TRUE(selectPlace(Vec2(300, 200)));
    ASSERT_NO_FATAL_FAILURE(open());
    listen({"onclick", "onclickby_archer", "onconfirm"});

    // The first click chooses: it builds nothing and costs nothing, but shows the check over the
    // archer, the range and the card. The second click, on the check, takes the 50 and leaves 20
    // of 70.
    click(menu->getItem("archer"));
    EXPECT_TRUE(board().getUnits().empty() || !board().findUnitByName("archer"));
    EXPECT_EQ(gold(), 70);
    ASSERT_TRUE(menu->getConfirmItem()->isVisible());
    EXPECT_EQ(menu->getConfirmItem()->getPosition(), menu->getItem("archer")->getPosition());
    // The check stands over the cell's price and shows it in its place.
    EXPECT_EQ(costOf(menu->getConfirmItem()), "50");
    EXPECT_EQ(journal, (std::vector<std::string>{"onclick", "onclickby_archer"}));
    // The range: (6.4 - 1) x 150 / 9 = 90, the archer's own radius, as an ellipse over the place.
    Sprite* range = getRangeCircle();
    ASSERT_TRUE(range);
    EXPECT_TRUE(isRangeCircleShown());
    EXPECT_EQ(range->getPosition(), Vec2(300, 200));
    // Half the sprite's size is its radius at scale 1, so the scale is the wanted radius over it.
    // The vertical one is divided by 1.5 more, which makes an ellipse reaching 90 sideways and 60
    // up and down from its centre.
    EXPECT_NEAR(range->getScaleX(), 90.0f / (range->getContentSize().width * 0.5f), 1e-4);
    EXPECT_NEAR(range->getScaleY(), 90.0f / (range->getContentSize().height * 0.5f) / 1.5f, 1e-4);
    auto* rng = dynamic_cast<Label*>(menu->getChildByName("desc")->getChildByName("rng"));
    ASSERT_TRUE(rng);
    EXPECT_EQ(rng->getString(), "6");

    click(menu->getConfirmItem());
    EXPECT_TRUE(board().findUnitByName("archer"));
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(journal.back(), "onconfirm");
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(isRangeCircleShown());
}

TEST_F(BuildMenu, AConfirmationWaitingForGoldTurnsRealWhenTheGoldComes) {
    setGold(10);
    ASSERT_NO_FATAL_FAILURE(open());
    click(menu->getUnavailableItem("archer"));
    MenuItem* waiting = menu->getUnavailableConfirmItem();
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->getName(), "archer");
    EXPECT_EQ(costOf(waiting), "50");
    EXPECT_FALSE(menu->getConfirmItem()->isVisible());
    click(waiting);  // not enough: the menu stays as it is
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(gold(), 10);

    // 10 + 40 is exactly the archer's 50. No frame runs before the checks, so the change of gold
    // itself must switch the items and the check.
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 40);
    EXPECT_TRUE(menu->getItem("archer")->isVisible());
    EXPECT_FALSE(menu->getUnavailableItem("archer")->isVisible());
    EXPECT_FALSE(waiting->isVisible());
    ASSERT_TRUE(menu->getConfirmItem()->isVisible());
    EXPECT_EQ(menu->getConfirmItem()->getPosition(), waiting->getPosition());
}

TEST_F(BuildMenu, WithoutAConfirmationTheFirstClickActs) {
    std::string description = folder().readFile("Resources/ini/gamescene/menucreatetower.xml");
    // Both confirmations, each from its opening tag to its own end.
    for (const char* item :
         {"<node type=\"menuitem\" name=\"confirm\"", "<node type=\"menuitem\" name=\"confirm_un\""}) {
        // The closing quote in the search text keeps confirm from matching confirm_un.
        const size_t from = description.find(item);
        ASSERT_NE(from, std::string::npos) << item;
        const std::string end = "</node>";
        // Child nodes have ends of their own, so the search for this node's end starts past the
        // end of its children. If either is not found, npos carries through to the assertion.
        const size_t to = description.find(end, description.find("</children>", from));
        ASSERT_NE(to, std::string::npos) << item;
        description.erase(from, to + end.size() - from);
    }
    writeResource("ini/gamescene/menucreatetower.xml", description);
    setGold(60);
    ASSERT_TRUE(selectPlace(Vec2(300, 200)));
    ASSERT_NO_FATAL_FAILURE(open());
    listen({"onclickby_cannon_un"});

    // At 60 gold the cannon's twin is shown; its click fires its event and builds nothing, while
    // the archer's click below builds at once and leaves 10.
    click(menu->getUnavailableItem("cannon"));
    EXPECT_EQ(journal, std::vector<std::string>{"onclickby_cannon_un"});
    EXPECT_FALSE(menu->isHidden());
    EXPECT_FALSE(board().findUnitByName("cannon"));

    click(menu->getItem("archer"));
    EXPECT_TRUE(board().findUnitByName("archer"));
    EXPECT_EQ(gold(), 10);
    EXPECT_TRUE(menu->isHidden());
}

// A tower that cannot be built here shows the lock without a price, whatever the gold, and its tap says why
// on the card: no check mark, no build, and the menu stays for another tower.
TEST_F(BuildMenu, ABarredTowerShowsTheLockAndSaysWhy) {
    struct Case {
        const char* what;
        int mode;
        bool lock;  // locked, else excluded by the level
        int gold;
        const char* reason;
    };
    const Case cases[] = {
        {"locked, rich", 0, true, 500, "build_locked"},
        {"locked, poor", 0, true, 10, "build_locked"},
        {"excluded, normal mode", 0, false, 500, "build_excluded"},
        {"excluded, hard mode", 1, false, 500, "build_excluded_hard"},
        {"excluded, poor, hard mode", 1, false, 10, "build_excluded_hard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each row, since the mode decides the reason given for an exclusion:
        // build_excluded or build_excluded_hard.
        load(0, c.mode);
        UserData::getInstance()->set<int>("tower_upgrade_levelarcher", c.lock ? 0 : 1);
        setGold(c.gold);
        ASSERT_TRUE(selectPlace(Vec2(300, 200)));
        if (menu) menu->removeFromParent();
        ASSERT_NO_FATAL_FAILURE(open());
        if (!c.lock) menu->addExcludedTower("archer");
        EXPECT_EQ(menu->barredReason("archer"), c.reason);
        EXPECT_EQ(menu->barredReason("cannon"), "");
        // A locked tower shows its own item and an excluded one its twin, both with the lock
        // image, whether the gold is 10 or 500.
        MenuItem* shown = c.lock ? menu->getItem("archer") : menu->getUnavailableItem("archer");
        MenuItem* other = c.lock ? menu->getUnavailableItem("archer") : menu->getItem("archer");
        ASSERT_TRUE(shown->isVisible());
        EXPECT_FALSE(other->isVisible());
        EXPECT_EQ(dynamic_cast<mlMenuItem*>(shown)->getImageNormal(), "lock.png");
        EXPECT_FALSE(shown->getChildByName("cost")->isVisible());

        click(shown);
        EXPECT_FALSE(menu->isHidden());
        EXPECT_FALSE(menu->getConfirmItem()->isVisible());
        EXPECT_FALSE(menu->getUnavailableConfirmItem()->isVisible());
        auto* text = dynamic_cast<Label*>(menu->getChildByName("desc")->getChildByName("text"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getString(), Language::getInstance()->string(c.reason));
        EXPECT_FALSE(board().findUnitByName("archer"));
        EXPECT_EQ(gold(), c.gold);
    }
    // The exclusion lifted: the grey twin and its price come back.
    menu->removeExcludedTower("archer");
    // The last row left the archer unlocked at level 1, so with 10 gold of its 50 the twin now
    // stands for too little gold alone.
    setGold(10);
    MenuItem* twin = menu->getUnavailableItem("archer");
    ASSERT_TRUE(twin->isVisible());
    EXPECT_EQ(dynamic_cast<mlMenuItem*>(twin)->getImageNormal(), "item.png");
    EXPECT_TRUE(twin->getChildByName("cost")->isVisible());
}

TEST_F(BuildMenu, RequestsWhileBusyAndClicksWhileHiddenAreIgnored) {
    setGold(500);
    ASSERT_TRUE(selectPlace(Vec2(300, 200)));
    ASSERT_NO_FATAL_FAILURE(open());
    menu->hide();
    menu->show();  // within the 0.25 s of the disappearance
    EXPECT_TRUE(menu->isHidden());
    // The early show() had no effect, so this click meets a hidden menu and must not bring up the
    // check. The frames after it let the disappearance end, and then show() works again.
    click(menu->getItem("archer"));
    EXPECT_FALSE(menu->getConfirmItem()->isVisible());
    frames(20);
    menu->show();
    EXPECT_FALSE(menu->isHidden());
    menu->hide();  // within the appearance
    EXPECT_FALSE(menu->isHidden());
}

TEST_F(BuildMenu, PartsMissingFromTheDescriptionAreLoggedNotFatal) {
    std::string description = folder().readFile("Resources/ini/gamescene/menucreatetower.xml");
    // The text must match the description letter for letter. One replacement makes both gaps: the
    // cannon loses its twin, and nocost becomes a tower item without a cost.
    const std::string twin = "<node type=\"menuitem\" name=\"cannon_un\" imageN=\"item.png\" pos=\"60x0\">";
    const size_t at = description.find(twin);
    ASSERT_NE(at, std::string::npos);
    description.replace(at, twin.size(),
                        "<node type=\"menuitem\" name=\"nocost\" imageN=\"item.png\" pos=\"60x0\">");
    writeResource("ini/gamescene/menucreatetower.xml", description);
    setGold(1500);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(logged("menucreatetower: tower item [cannon] has no unavailable twin [cannon_un]"));
    EXPECT_TRUE(logged("menucreatetower: tower [nocost] has no cost: never buildable"));
    // Availability alone drives a tower without a twin.
    EXPECT_TRUE(menu->getItem("cannon")->isVisible());
    // Below 1500 the cannon's item vanishes with no twin to take its place.
    setGold(100);
    EXPECT_FALSE(menu->getItem("cannon")->isVisible());
    EXPECT_FALSE(menu->getItem("nocost")->isVisible());
}
