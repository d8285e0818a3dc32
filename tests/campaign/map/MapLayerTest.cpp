// The world map's flags, roads, clicks, stored view and bad descriptions, on the small fixtures.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "framework/scrolling/Scissor.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapPath.h"
#include "framework/foundations/TextConvert.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;
using maptest::MapTest;
using maptest::RecordingMap;

namespace {

bool shown(Node* flag, const char* child) {
    Node* node = flag ? flag->getChildByName(child) : nullptr;
    return node && node->isVisible();
}

// A map whose levels cost fuel.
class CostlyMap : public RecordingMap {
protected:
    int fuelCost(int) const override { return 3; }
};

}  // namespace

TEST_F(MapTest, FlagOfEachLevelFollowsProgressAndStars) {
    struct Case {
        const char* what;
        int passed;
        const char* normalStars;  // as stored for level 0, marked complete when not "0"
        const char* hardStars;
        const char* flag0;
        const char* flag1;
        const char* bonus;  // dependence 5
        int starsShown;     // on flag 0
    };
    const Case cases[] = {
        {"new player", 0, "0", "0", "flag0", "flag0_nonactive", "flag0_nonactive", 0},
        {"three and one hard", 4, "3", "1", "flag2", "flag0", "flag0_nonactive", 4},
        {"three normal", 5, "3", "0", "flag1", "flag0", "flag3_bonus", 3},
        // A damaged save: each mode counts 0 to 3, so no normal count shows the hard flag or a fourth
        // star, and none sets a macro per stored star.
        {"four normal", 4, "4", "0", "flag1", "flag0", "flag0_nonactive", 3},
        {"a thousand normal", 4, "1000", "0", "flag1", "flag0", "flag0_nonactive", 3},
        {"the most an int holds", 4, "2147483647", "0", "flag1", "flag0", "flag0_nonactive", 3},
        {"negative", 4, "-1", "-2000000000", "flag1", "flag0", "flag0_nonactive", 0},
        {"not a number", 4, "many", "0", "flag1", "flag0", "flag0_nonactive", 0},
    };
    writeLayer(3, "", "<b pos=\"900x900\" dependence=\"5\"/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().clear();
        store().set<int>("level_passed", c.passed);
        if (std::string(c.normalStars) != "0") {
            store().setLevelComplete(0);
            store().set<int>("level_passed", c.passed);
            store().set("level_0mode_0scores_", c.normalStars);
            store().set("level_0mode_1scores_", c.hardStars);
            ASSERT_TRUE(store().isLevelComplete(0));
        }
        IntrusivePtr<RecordingMap> map = ::create<RecordingMap>();
        ASSERT_TRUE(map);
        ASSERT_EQ(map->getFlagsMenu()->getItems().size(), 4u);
        EXPECT_EQ(flag(map, 0)->getName(), c.flag0);
        EXPECT_EQ(flag(map, 1)->getName(), c.flag1);
        EXPECT_EQ(flag(map, 3)->getName(), c.bonus);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(shown(flag(map, 0), ("star" + std::to_string(n)).c_str()), n <= c.starsShown) << n;
        EXPECT_EQ(flag(map, 0)->getPosition(), Vec2(100, 300));
        EXPECT_EQ(flag(map, 3)->getPosition(), Vec2(900, 900));
        for (const char* macro : {"flag_position", "star_visible1"})
            EXPECT_EQ(xmlLoader::macros.count(macro), 0u) << macro;
    }
    // A bonus flag never shows the locked dialog, whatever the open count.
}

TEST_F(MapTest, RoadsOfAMidCampaignMapAndTheOnceOnlyEvents) {
    writeLayer(7);
    store().set<int>("level_passed", 4);
    IntrusivePtr<RecordingMap> map = ::create<RecordingMap>();
    ASSERT_TRUE(map);
    // Each straight road of 150 holds nine dots, every 15 from the flag it leaves; every road is drawn,
    // those to the open flags whole and those on between the locked ones dimmed.
    const std::vector<Node*>& dots = map->getPathDots();
    ASSERT_EQ(dots.size(), 54u);
    for (int road = 0; road < 6; ++road) {
        SCOPED_TRACE(road + 1);
        const int level = road + 1;
        for (int k = 0; k < 9; ++k) {
            Node* dot = dots[road * 9 + k];
            EXPECT_EQ(dot->getOpacity(), level <= 4 ? 255 : 48);
            EXPECT_EQ(dot->getPosition(), Vec2(100 + 150 * road + 15 * (k + 1), 300));
            EXPECT_EQ(dot->getParent(), map->getMap());
            EXPECT_EQ(dot->getNumberOfRunningActions(), level == 4 ? 1 : 0);
        }
    }
    EXPECT_TRUE(shown(flag(map, 4), "appearance"));
    EXPECT_TRUE(shown(flag(map, 4), "showself"));
    EXPECT_TRUE(shown(flag(map, 3), "firstappearance"));
    EXPECT_FALSE(shown(flag(map, 2), "firstappearance"));
    EXPECT_FALSE(shown(flag(map, 5), "appearance"));
    EXPECT_EQ(store().get("map_level_4_pathshowed"), "1");
    EXPECT_EQ(store().get("map_level_appearance4"), "no");
    EXPECT_EQ(store().get("map_level_appearancepassed3"), "no");

    // The animated dots rise from 2 towards 4 along the road: the fixture's action writes the delay into
    // the dot's horizontal scale.
    scene = ::create<SmartScene>(IntrusivePtr<Layer>(map));
    director->runWithScene(scene);
    runFor(2 * kFrame);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(dots[27 + k]->getScaleX(), 2.0f + 2.0f / 9 * static_cast<float>(k), 1e-4f) << k;

    // Built again, nothing runs a second time and no road animates.
    IntrusivePtr<RecordingMap> again = ::create<RecordingMap>();
    ASSERT_TRUE(again);
    EXPECT_FALSE(shown(flag(again, 4), "appearance"));
    EXPECT_TRUE(shown(flag(again, 4), "showself"));
    EXPECT_FALSE(shown(flag(again, 3), "firstappearance"));
    for (Node* dot : again->getPathDots())
        EXPECT_EQ(dot->getNumberOfRunningActions(), 0);
}

TEST(MapPath, DotsEveryFifteenAlongTheCurveAndNoneOnAShortOne) {
    const std::vector<Vec2> straight = pathPoints(Vec2(0, 0), Vec2(33, 0), Vec2(66, 0), Vec2(100, 0));
    ASSERT_EQ(straight.size(), 6u);
    for (size_t k = 0; k < straight.size(); ++k) {
        EXPECT_NEAR(straight[k].x, 15.0f * static_cast<float>(k + 1), 1e-3f);
        EXPECT_NEAR(straight[k].y, 0.0f, 1e-3f);
    }
    EXPECT_TRUE(pathPoints(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)).empty());

    // A bend is sampled finely enough that its dots keep their spacing along the curve.
    const std::vector<Vec2> bend = pathPoints(Vec2(0, 0), Vec2(0, 200), Vec2(200, 200), Vec2(200, 0));
    ASSERT_GT(bend.size(), 20u);
    for (size_t k = 1; k < bend.size(); ++k)
        EXPECT_NEAR(bend[k].distance(bend[k - 1]), 15.0f, 0.5f) << k;
}

TEST(MapPath, AbsurdControlPointsEndQuickly) {
    // Points so far apart that every halving still bends: the halvings and the dots are capped.
    kavtest::LogCapture log;
    const std::vector<Vec2> dots = pathPoints(Vec2(0, 0), Vec2(1e7f, -1e7f), Vec2(-1e7f, 1e7f), Vec2(1, 1));
    EXPECT_EQ(dots.size(), kPathMaxDots);
    EXPECT_TRUE(log.contains("[1000]"));
    EXPECT_FALSE(needsSplit(Vec2(0, 0), Vec2(10, 0), Vec2(2, 2)));  // the first half is under 5 long
    EXPECT_TRUE(needsSplit(Vec2(0, 0), Vec2(20, 0), Vec2(10, 10)));
}

TEST_F(MapTest, ClicksOpenTheLaunchDialogTheLockOrTheShop) {
    writeLayer(12, "availabled=\"10\"", "<b pos=\"900x900\" dependence=\"0\"/>");
    store().set<int>("level_passed", 11);
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    for (size_t level : {10u, 11u}) {
        SCOPED_TRACE(level);
        flag(map, level)->activate();
        auto* locked = topLayer<DialogConfirm>();
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked->getName(), "noname");
        EXPECT_TRUE(map->getFlagsMenu()->isEnabled());
        locked->answer(true);
        runFor(2 * kFrame);
    }
    EXPECT_FALSE(topLayer<DialogConfirm>());
    map->getCallback("game")(nullptr);
    auto* launch = topLayer<LaunchGameLayer>();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getLevel(), 11u);
    EXPECT_FALSE(map->getFlagsMenu()->isEnabled());
    launch->getCallback("close")(nullptr);
    runFor(3 * kFrame);
    EXPECT_TRUE(map->getFlagsMenu()->isEnabled());

    // The bonus level is never locked.
    flag(map, 12)->activate();
    launch = topLayer<LaunchGameLayer>();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getLevel(), 100u);
}

TEST_F(MapTest, TooLittleFuelOpensTheShopInstead) {
    writeLayer(3);
    ScoreCounter::getInstance()->add(ScoreCounter::kFuel, 2);
    auto* map = showMap<CostlyMap>();
    ASSERT_TRUE(map);
    flag(map, 0)->activate();
    EXPECT_EQ(map->calls, (std::vector<std::string>{"flag 0", "shop"}));
    EXPECT_FALSE(topLayer<LaunchGameLayer>());
    ScoreCounter::getInstance()->add(ScoreCounter::kFuel, 1);
    map->calls.clear();
    map->onFlagClicked(nullptr, 0, false);
    EXPECT_TRUE(topLayer<LaunchGameLayer>());
}

TEST_F(MapTest, StoredViewIsClampedToTheMap) {
    writeLayer(3);
    // The window of 1000 x 800 filled by the 2000 x 1600 map: scales from 0.5 to 2.
    struct Case {
        const char* x;
        const char* y;
        const char* scale;
        Vec2 position;
        float expectedScale;
    };
    const Case cases[] = {
        {"", "", "", Vec2(0, 0), 1.3f},  // none: the first flag, in the bottom left corner
        {"-100", "-50", "5", Vec2(-100, -50), 2.0f},
        {"-100", "-50", "abc", Vec2(-100, -50), 1.3f},
        {"-99999", "500", "0.1", Vec2(0, 0), 0.5f},
        {"-99999", "500", "1", Vec2(-1000, 0), 1.0f},
        // Out of the save's bound: no stored value, each its default (the y one -200)
        {"-100", "-50", "-1", Vec2(-100, -50), 1.3f},
        {"-100", "-1e30", "1.5", Vec2(-100, -200), 1.5f},
        {"-100", "inf", "nan", Vec2(-100, -200), 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        store().clear();
        // A player who has seen the first flag rise: the view is the stored one.
        store().set("map_level_0_pathshowed", "1");
        store().set("map_position_x", c.x);
        store().set("map_position_y", c.y);
        store().set("map_position_scale", c.scale);
        RecordingMap* map = showMap();
        ASSERT_TRUE(map);
        Scroller* scroller = map->getScroller();
        ASSERT_TRUE(scroller);
        EXPECT_FLOAT_EQ(scroller->getScale(), c.expectedScale);
        EXPECT_NEAR(scroller->getPositionX(), c.position.x, 0.01f);
        EXPECT_NEAR(scroller->getPositionY(), c.position.y, 0.01f);
        EXPECT_EQ(map->getMap()->getParent(), scroller);
    }
    EXPECT_TRUE(logged("[abc]"));
    EXPECT_TRUE(logged("[-1e30]"));
}

TEST_F(MapTest, TheViewGoesToTheLatestOpenFlagForANewPlayerAndWhenItOpens) {
    // Flags 150 apart at height 300 on the 2000 x 1600 map, in the window of 1000 x 800 at scale 1.3: a
    // flag shown in the middle stands at (500, 400) where the map's edges allow.
    struct Case {
        const char* what;
        int passed;
        bool seen;  // the road to the latest flag was shown before
        const char* x;
        bool buttons;  // a column of buttons whose left edge is at 890
        Vec2 position;
    };
    const Case cases[] = {
        {"a new player: the first flag, in the corner", 0, false, "", false, Vec2(0, 0)},
        {"nothing stored: the latest flag", 6, true, "", false, Vec2(-800, 0)},
        {"a flag just opened, whatever was stored", 6, false, "-100", false, Vec2(-800, 0)},
        {"seen before: the stored view", 6, true, "-100", false, Vec2(-100, -50)},
        {"the middle left of the buttons", 6, false, "", true, Vec2(-855, 0)},
        {"the last flag, as far as the map goes", 11, false, "", false, Vec2(-1600, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLayer(12);
        if (c.buttons) {
            std::string layer = folder().readFile("Resources/ini/mapscene/layer.xml");
            const std::string menu = "<node type=\"menu\" name=\"menu\" pos=\"0x0\"/>";
            layer.replace(layer.find(menu), menu.size(),
                          "<node type=\"menu\" name=\"menu\" pos=\"0x0\"><children><node type=\"menuitem\""
                          " name=\"shop\" imageN=\"images/flag.png\" pos=\"900x400\"/></children></node>");
            folder().writeFile("Resources/ini/mapscene/layer.xml", layer);
        }
        store().clear();
        store().set<int>("level_passed", c.passed);
        if (c.seen) store().set("map_level_" + std::to_string(c.passed) + "_pathshowed", "1");
        store().set("map_position_x", c.x);
        if (*c.x) store().set("map_position_y", "-50");
        RecordingMap* map = showMap();
        ASSERT_TRUE(map);
        Scroller* scroller = map->getScroller();
        ASSERT_TRUE(scroller);
        EXPECT_FLOAT_EQ(scroller->getScale(), 1.3f);
        EXPECT_NEAR(scroller->getPositionX(), c.position.x, 0.01f);
        EXPECT_NEAR(scroller->getPositionY(), c.position.y, 0.01f);
    }
}

TEST_F(MapTest, DragFromAFlagPansAndOpensNothingWhileATapOpensIt) {
    writeLayer(3);
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    Scroller* scroller = map->getScroller();
    const Vec2 start = scroller->getPosition();
    const Vec2 onFlag = map->getMap()->convertToWorldSpace(flag(map, 0)->getPosition());

    InputInjection::touchBegan(1, onFlag);
    for (int step = 1; step <= 10; ++step)
        InputInjection::touchMoved(1, onFlag + Vec2(-12.0f * static_cast<float>(step), 0));
    InputInjection::touchEnded(1, onFlag + Vec2(-120, 0));
    director->drawScene(kFrame);
    EXPECT_TRUE(map->calls.empty());
    EXPECT_FALSE(topLayer<LaunchGameLayer>());
    EXPECT_NEAR(scroller->getPositionX(), start.x - 120, 0.01f);
    EXPECT_EQ(store().get("map_position_x"), toStr<float>(scroller->getPositionX()));

    const Vec2 moved = map->getMap()->convertToWorldSpace(flag(map, 0)->getPosition());
    InputInjection::touchBegan(2, moved);
    InputInjection::touchEnded(2, moved);
    director->drawScene(kFrame);
    EXPECT_EQ(map->calls, std::vector<std::string>{"flag 0"});
    EXPECT_TRUE(topLayer<LaunchGameLayer>());
}

TEST_F(MapTest, TheMapIsSeenOnlyLeftOfTheCommandColumnAndAFlagBehindItTakesNoPress) {
    // Flags 150 apart from 100 at scale 1.3 in the 1000-wide window, a new player's view at the corner:
    // flag 4 stands at 910, behind the column that begins at 800.
    writeLayer(12);
    std::string layer = folder().readFile("Resources/ini/mapscene/layer.xml");
    const std::string menu = "<node type=\"menu\" name=\"menu\" pos=\"0x0\"/>";
    layer.replace(layer.find(menu), menu.size(),
                  "<node type=\"node\" name=\"column\" pos=\"800x0\" size=\"200x800\"/>" + menu);
    folder().writeFile("Resources/ini/mapscene/layer.xml", layer);
    store().set<int>("level_passed", 11);
    store().set("map_level_11_pathshowed", "1");
    store().set("map_position_x", "0");
    store().set("map_position_y", "0");
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getClearArea(), Rect(0, 0, 800, 800));
    auto* view = dynamic_cast<Scissor<Layer>*>(map->getChildByName("mapview"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isScissorEnabled());
    EXPECT_EQ(view->getScissorRect(), Rect(0, 0, 800, 800));
    // The map pans until its right edge meets the column, no further.
    Scroller* scroller = map->getScroller();
    EXPECT_EQ(scroller->getVisibleSize(), Size(800, 800));

    auto tapAt = [this](const Vec2& at) {
        InputInjection::touchBegan(4, at);
        InputInjection::touchEnded(4, at);
        director->drawScene(kFrame);
    };
    const Vec2 behind = map->getMap()->convertToWorldSpace(flag(map, 4)->getPosition());
    ASSERT_GT(behind.x, 800);
    tapAt(behind);
    EXPECT_TRUE(map->calls.empty());
    const Vec2 seen = map->getMap()->convertToWorldSpace(flag(map, 3)->getPosition());
    ASSERT_LT(seen.x, 800);
    tapAt(seen);
    EXPECT_EQ(map->calls, std::vector<std::string>{"flag 3"});
}

// The open count and a bonus location's dependence are counts of levels: one past an int, or below 0, is
// refused (every location open; the bonus waits for its own level) rather than wrapped round to another.
TEST_F(MapTest, AnOpenCountOrDependenceOutsideTheLevelsIsRefused) {
    const struct {
        const char* available;
        const char* dependence;
        int open;
        int waits;
    } cases[] = {
        {"2", "5", 2, 5},
        {"4294967297", "4294967296", 3, -1},
        {"-5", "-2", 3, -1},
        {"1e400", "nan", 3, -1},
    };
    captureLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        writeLayer(3, std::string("availabled=\"") + c.available + "\"",
                   std::string("<b pos=\"900x900\" dependence=\"") + c.dependence + "\"/>");
        IntrusivePtr<MapLayer> map = ::create<MapLayer>();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->getAvailable(), c.open);
        ASSERT_EQ(map->getBonusLocations().size(), 1u);
        EXPECT_EQ(map->getBonusLocations()[0].dependence, c.waits);
    }
    EXPECT_TRUE(logged("[4294967297]"));
}

TEST_F(MapTest, AFlagsPlaceThatIsNoPointStandsAtTheOrigin) {
    // Before, "nanx3" put the flag at NaN, where it was neither drawn nor tapped.
    const struct {
        const char* pos;
        Vec2 place;
        bool told;
    } cases[] = {
        {"900x850", Vec2(900, 850), false},
        {"nanx3", Vec2::ZERO, true},
        {"4x1e30", Vec2(4, 1e5f), true},
        {"north", Vec2::ZERO, true},
    };
    captureLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        writeLayer(3, "", std::string("<b pos=\"") + c.pos + "\" controlA=\"" + c.pos + "\"/>");
        IntrusivePtr<MapLayer> map = ::create<MapLayer>();
        ASSERT_TRUE(map);
        ASSERT_EQ(map->getBonusLocations().size(), 1u);
        EXPECT_EQ(map->getBonusLocations()[0].position, c.place);
        EXPECT_EQ(map->getBonusLocations()[0].controlA, c.place);
        EXPECT_EQ(logged(std::string("point [") + c.pos + "]"), c.told);
    }
}

TEST_F(MapTest, AnEventsSwitchOfTheFlagsThatIsNeitherYesNorNoLeavesThemPressableAndIsTold) {
    // Before, any text but yes locked the map's flags.
    const struct {
        const char* value;
        bool enabled;
        bool told;
    } cases[] = {
        {"no", false, false},
        {"yes", true, false},
        {"sure", true, true},
    };
    captureLog();
    writeLayer(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        IntrusivePtr<MapLayer> map = ::create<MapLayer>();
        ASSERT_TRUE(map);
        ASSERT_TRUE(map->getFlagsMenu());
        map->getFlagsMenu()->setEnabled(!c.enabled);
        EXPECT_TRUE(map->setProperty(xmlLoader::kPropertyEnabled, c.value));
        EXPECT_EQ(map->getFlagsMenu()->isEnabled(), c.enabled);
        EXPECT_EQ(logged(std::string("ini/mapscene/layer.xml node enabled: flag [") + c.value + "]"), c.told);
    }
}

TEST_F(MapTest, BadDescriptionsLogTheirValueAndLeaveTheSaveAlone) {
    store().set("level_passed", "2");
    store().save();
    const std::string saved = folder().readFile("save/savedata.dat");

    writeLayer(3, "", "", false);
    EXPECT_FALSE(::create<MapLayer>());
    EXPECT_TRUE(logged("[map]"));

    // A location without a position stands at the origin; an unreadable open count opens every level; a
    // missing flag file gives no flag for its level, and the rest of the map stands.
    folder().writeFile("Resources/ini/mapscene/layer.xml",
                       "<node><children><node type=\"sprite\" name=\"map\" image=\"images/map.png\""
                       " size=\"2000x1600\"/></children><locations availabled=\"many\"><l pos=\"10x10\"/>"
                       "<l controlA=\"1x1\"/><l pos=\"300x10\" dependence=\"x\"/></locations></node>");
    folder().remove("Resources/ini/mapscene/flag0_nonactive.xml");
    IntrusivePtr<MapLayer> map = ::create<MapLayer>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(logged("[many]"));
    EXPECT_TRUE(logged("has no pos"));
    EXPECT_TRUE(logged("[x]"));
    EXPECT_EQ(map->getAvailable(), 3);
    ASSERT_EQ(map->getLocations().size(), 3u);
    EXPECT_EQ(map->getLocations()[1].position, Vec2::ZERO);
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 3u);  // level_passed 2: all active
    store().set("level_passed", "0");
    map->buildFlags();
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 1u);
    EXPECT_TRUE(logged("[ini/mapscene/flag0_nonactive.xml]"));
    EXPECT_EQ(folder().readFile("save/savedata.dat"), saved);
}
