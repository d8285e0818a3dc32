// The tutorial manager on the fixture "tutorials.xml": which event closes and which starts a tutorial,
// the limits, "after", "forced", "dispatched", next tutorials, what the tutorials' properties do to the
// battle, and files that are missing or broken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "../support/BattleTouches.h"
#include "../support/ItemsFixture.h"
#include "app/gear/InventoryGear.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/documents/AtomicFile.h"
#include "framework/foundations/Macroses.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;
using battletest::ItemsTest;

namespace {

class TutorialManagerTest : public ItemsTest {
protected:
    static TutorialManager* manager() { return TutorialManager::getInstance(); }
    static bool dispatch(const std::string& event) { return manager()->dispatch(event); }
    static std::string current() { return manager()->getCurrent() ? manager()->getCurrent()->getName() : ""; }
    static int counter(const std::string& name) { return TutorialManager::getCounter(name); }

    // A tap on the screen, through the event dispatcher as the window sends it.
    static void tap(const Vec2& point) { battletest::dispatchTap(point); }
};

}  // namespace

TEST_F(TutorialManagerTest, TheLoaderKnowsTheTutorialProperties) {
    EXPECT_EQ(xmlLoader::properties["autopos"], 85);
    EXPECT_EQ(xmlLoader::properties["addgears"], 97);
    EXPECT_EQ(xmlLoader::properties["wavespause"], 96);
}

TEST_F(TutorialManagerTest, TheFirstStepsOfALevel) {
    setCounter(0, 100);
    // t_unknown is not listed: the next entry of the event starts.
    EXPECT_TRUE(dispatch("ev_start"));
    ASSERT_EQ(current(), "t_first");
    IntrusivePtr<Tutorial> first(manager()->getCurrent());
    EXPECT_EQ(first->getParent(), interface);
    // autopos onto the "first" node, then the offset.
    EXPECT_EQ(first->getPosition(), Vec2(200, 390));
    EXPECT_EQ(ScoreCounter::getInstance()->get(0), 300);
    EXPECT_EQ(layer->count("excludeTower"), 1);
    EXPECT_FALSE(WaveGenerator::getInstance()->isRunning());
    EXPECT_EQ(counter("t_first"), 1);

    // While a tutorial is current, the run map starts nothing.
    EXPECT_FALSE(dispatch("ev_tap"));
    EXPECT_EQ(current(), "t_first");

    // One event closes t_first and, by a second dispatch, starts t_second (which waits for t_first).
    IntrusivePtr<MenuCreateTower> menu = ::make<MenuCreateTower>();
    menu->addExcludedTower("mortar");
    interface->addChild(menu.get());
    layer->inputAllowed = true;
    EXPECT_TRUE(dispatch("ev_done"));
    EXPECT_EQ(counter("t_first"), 2);
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_EQ(current(), "t_second");
    EXPECT_FALSE(layer->inputAllowed);
    EXPECT_EQ(std::count(menu->getExcludedTowers().begin(), menu->getExcludedTowers().end(), "mortar"), 0);

    // Closed by a tap anywhere.
    tap(Vec2(500, 500));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_second"), 2);
    // Its count of 2 lets it run once more; then never.
    EXPECT_TRUE(dispatch("ev_done"));
    EXPECT_EQ(current(), "t_second");
    tap(Vec2(500, 500));
    EXPECT_FALSE(dispatch("ev_done"));
    EXPECT_EQ(current(), "");
}

TEST_F(TutorialManagerTest, MinSilverOnlyRaisesTheMoneyAndDoesNotSave) {
    setCounter(0, 500);
    dispatch("ev_start");
    EXPECT_EQ(ScoreCounter::getInstance()->get(0), 500);
    manager()->reset();
    setCounter(0, 120);
    data()->set<int>("tutorialt_first", 0);
    dispatch("ev_start");
    EXPECT_EQ(ScoreCounter::getInstance()->get(0), 300);
    // The battle money of the save is not the tutorial's.
    mlUserData::unload();
    ScoreCounter::getInstance()->reload();
    EXPECT_NE(ScoreCounter::getInstance()->get(0), 300);
}

// The least silver a tutorial makes sure of is a start, not a fortune: two billion were paid as written.
TEST_F(TutorialManagerTest, MinSilverPastItsBoundIsCut) {
    for (const auto& [written, money] :
         {std::pair<const char*, int>{"2000000000", 10000}, {"-50", 120}, {"plenty", 120}}) {
        SCOPED_TRACE(written);
        writeResource("ini/tutorial/t_rich.xml",
                      std::string("<node name=\"t_rich\" minsilver=\"") + written + "\"/>");
        writeResource("ini/tutorial/tutorials.xml",
                      "<t><list><t_rich filename=\"ini/tutorial/t_rich.xml\"/></list><events><run>"
                      "<go value=\"t_rich\"/></run></events></t>");
        manager()->reset();
        data()->set<int>("tutorialt_rich", 0);
        setCounter(0, 120);
        logLines.clear();
        ASSERT_TRUE(dispatch("go"));
        EXPECT_EQ(ScoreCounter::getInstance()->get(0), money);
        EXPECT_TRUE(logged(std::string("tutorial minsilver: whole count [") + written + "]"));
    }
}

TEST_F(TutorialManagerTest, AnOffsetThatIsNoPlaceIsToldAndLeavesTheHintWhereItStands) {
    // Before, "nanx3" put the hint at NaN, where it was never drawn.
    const struct {
        const char* pos;
        Vec2 place;
        bool told;
    } cases[] = {
        {"30x-20", Vec2(30, -20), false},
        {"nanx3", Vec2::ZERO, true},
        {"4x1e30", Vec2::ZERO, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        writeResource("ini/tutorial/t_here.xml",
                      std::string("<node name=\"t_here\" pos=\"") + c.pos + "\"/>");
        writeResource("ini/tutorial/tutorials.xml",
                      "<t><list><t_here filename=\"ini/tutorial/t_here.xml\"/></list><events><run>"
                      "<go value=\"t_here\"/></run></events></t>");
        manager()->reset();
        data()->set<int>("tutorialt_here", 0);
        logLines.clear();
        ASSERT_TRUE(dispatch("go"));
        ASSERT_TRUE(manager()->getCurrent());
        EXPECT_EQ(manager()->getCurrent()->getPosition(), c.place);
        EXPECT_EQ(logged("ini/tutorial/t_here.xml point pos: number"), c.told);
    }
}

TEST_F(TutorialManagerTest, AfterLimitForcedAndUseTutorial) {
    // t_second needs t_first started at least once.
    EXPECT_FALSE(dispatch("ev_done"));
    EXPECT_EQ(current(), "");

    data()->set<bool>("usetutorial", false);
    EXPECT_FALSE(dispatch("ev_start"));
    // Forced: shown with tutorials off, as a blocking layer of its own.
    EXPECT_TRUE(dispatch("ev_tap"));
    ASSERT_EQ(current(), "t_third");
    ASSERT_FALSE(scene->getGroups().empty());
    EXPECT_EQ(scene->getGroups().back().back().get(), manager()->getCurrent());
    EXPECT_EQ(data()->get("shopgift"), "gift_gold");
}

TEST_F(TutorialManagerTest, ANextTutorialStartsWhenTheFirstCloses) {
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->reload();
    const size_t gears = inventory->getGears().size();
    EXPECT_TRUE(dispatch("ev_tap"));
    EXPECT_EQ(inventory->getGears().size(), gears + 3);
    frame(0.3f);
    tap(Vec2(10, 10));
    // The later t_fourth of the list holds (the first could never run).
    ASSERT_EQ(current(), "t_fourth");
    EXPECT_EQ(manager()->getCurrent()->getParent(), interface);
    EXPECT_TRUE(WaveGenerator::getInstance()->isRunning());
    EXPECT_EQ(counter("t_third"), 2);
    EXPECT_EQ(counter("t_fourth"), 1);
    EXPECT_TRUE(dispatch("ev_next"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_fourth"), 2);
}

TEST_F(TutorialManagerTest, DispatchedTakesAnEntryOnlyWhenItsMacroSaysYes) {
    for (const auto& [flag, runs] :
         {std::pair<const char*, bool>{"yes", true}, {"True", true}, {"no", false}, {"", false}}) {
        xmlLoader::set_macro("fixture_flag", flag);
        data()->set<int>("tutorialt_flagged", 0);
        manager()->reset();
        EXPECT_EQ(dispatch("ev_flag"), runs) << "[" << flag << "]";
        EXPECT_EQ(current(), runs ? "t_flagged" : "") << "[" << flag << "]";
    }
    xmlLoader::erase_macro("fixture_flag");
}

TEST_F(TutorialManagerTest, CountAttributeLimitsHowOftenATutorialShows) {
    struct Case {
        const char* count;
        int shown;
    };
    // A count past an int's half wrapped to below 0 when doubled, and the tutorial never showed.
    for (const Case& c : {Case{nullptr, 1}, Case{"3", 3}, Case{"0", 0}, Case{"", 0}, Case{"-3", 0},
                          Case{"2000000000", 5}, Case{"many", 0}}) {
        const std::string attribute = c.count ? std::string(" count=\"") + c.count + "\"" : "";
        writeResource("ini/tutorial/tutorials.xml",
                      "<t><list><t_a filename=\"ini/tutorial/t_fourth.xml\"" + attribute +
                          "/></list><events><run><go value=\"t_a\"/></run><close><stop value=\"t_a\"/>"
                          "</close></events></t>");
        data()->set<int>("tutorialt_a", 0);
        manager()->reset();
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            if (dispatch("go")) ++shown;
            dispatch("stop");
        }
        EXPECT_EQ(shown, c.shown) << (c.count ? c.count : "no count");
    }
}

TEST_F(TutorialManagerTest, GiftsComeOnceAndADoneTaskEndsTheTutorial) {
    writeResource("ini/tutorial/t_gift.xml",
                  "<node name=\"t_gift\" parent=\"/gamelayer/interface\" addgears=\"power:1\" "
                  "shopgift=\"gift_gold\"/>");
    writeResource("ini/tutorial/tutorials.xml",
                  "<t><list><t_gift filename=\"ini/tutorial/t_gift.xml\" count=\"3\"/></list><events><run>"
                  "<go value=\"t_gift\"/></run><close><leave value=\"t_gift\"/>"
                  "<task value=\"t_gift\" done=\"yes\"/></close></events></t>");
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->reload();
    const size_t gears = inventory->getGears().size();
    data()->set("shopgift", "");
    manager()->reset();

    ASSERT_TRUE(dispatch("go"));
    EXPECT_EQ(data()->get("shopgift"), "gift_gold");
    EXPECT_EQ(inventory->getGears().size(), gears + 1);
    data()->set("shopgift", "");  // the gift collected
    // Closed without its task: it shows again, without its gifts.
    EXPECT_TRUE(dispatch("leave"));
    ASSERT_TRUE(dispatch("go"));
    EXPECT_EQ(data()->get("shopgift"), "");
    EXPECT_EQ(inventory->getGears().size(), gears + 1);
    // Its task done, it never shows again although its count would allow it.
    EXPECT_TRUE(dispatch("task"));
    EXPECT_FALSE(dispatch("go"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_gift"), 6);
}

// A gift's count is a whole number from 1 up to a bound; anything else is told of and gives no gear. The
// gears of a gift go in at once with one save, and a full bag grows by the one slot they stack in, never
// past the most a bag holds. The huge count runs in a child first: one gear at a time it never ends.
TEST_F(TutorialManagerTest, AGiftOfGearsIsBoundedAndSavedOnce) {
    struct Row {
        const char* count;
        int gears;
        const char* logLine;  // empty: nothing is told
    };
    const Row rows[] = {
        {"1", 1, ""},
        {"3", 3, ""},
        {"0", 0, "count [0] gives nothing"},
        {"-5", 0, "count [-5] gives nothing"},
        {"2000000000", 100, "whole count [2000000000] outside 0..100"},
        {"abc", 0, "whole count [abc] not a number"},
        {"2x", 0, "whole count [2x] not a number"},
        {"", 0, "count [] gives nothing"},
    };
    InventoryGear* inventory = InventoryGear::getInstance();
    int saves = 0;
    // From an empty save, with one gear of another kind in a bag that it fills or not.
    auto gift = [&](const char* count, bool fullBag) {
        // The last gift's tutorial closes first: its closing counts it as shown.
        manager()->reset();
        writeResource("ini/tutorial/t_gift.xml",
                      std::string("<node name=\"t_gift\" addgears=\"power:") + count + "\"/>");
        writeResource("ini/tutorial/tutorials.xml",
                      "<t><list><t_gift filename=\"ini/tutorial/t_gift.xml\"/></list><events><run>"
                      "<go value=\"t_gift\"/></run></events></t>");
        data()->clear();
        inventory->reload();
        inventory->addGear("rate", 1);
        if (fullBag) inventory->capacity = inventory->getUsedSlots();
        inventory->save();
        // The new list read, with nothing current to close.
        manager()->reset();
        logLines.clear();
        saves = 0;
        setFileWriteFault([&saves](FileWriteStep step) {
            if (step == FileWriteStep::Rename) ++saves;
            return true;
        });
        dispatch("go");
        setFileWriteFault({});
    };
    ASSERT_EXIT(
        {
            ::alarm(30);
            gift("2000000000", true);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "a huge count must not hang the battle";

    for (const Row& row : rows) {
        for (bool fullBag : {false, true}) {
            SCOPED_TRACE(std::string("count [") + row.count + (fullBag ? "], full bag" : "]"));
            gift(row.count, fullBag);
            const int capacity = inventory->capacity;
            EXPECT_EQ(saves, row.gears > 0 ? 1 : 0);
            // Read again from the save: what the gift left there (a start would raise a capacity under the
            // base one).
            mlUserData::unload();
            EXPECT_EQ(data()->get<int>("InventoryGear_capacity", 0), capacity);
            inventory->reload();
            EXPECT_EQ(static_cast<int>(inventory->getGears().size()), 1 + row.gears);
            if (fullBag) {
                EXPECT_EQ(capacity, row.gears > 0 ? 2 : 1) << "one slot for the gift's stack";
            }
            if (*row.logLine)
                EXPECT_TRUE(logged(row.logLine));
            else
                EXPECT_FALSE(logged("addgears"));
        }
    }
    data()->clear();
    inventory->reload();
}

// The gear bag's question over its screen takes the hint off the stage; the gear fitted under it is the
// hint's task all the same, so the hint does not come back on the next visit.
TEST_F(TutorialManagerTest, ATaskDoneWhileTheTutorialIsOffTheStageStillEndsIt) {
    writeResource("ini/tutorial/t_gift.xml", "<node name=\"t_gift\" parent=\"/gamelayer/interface\"/>");
    writeResource(
        "ini/tutorial/tutorials.xml",
        "<t><list><t_gift filename=\"ini/tutorial/t_gift.xml\" count=\"2\"/></list><events><run>"
        "<go value=\"t_gift\"/></run><close><task value=\"t_gift\" done=\"yes\"/></close></events></t>");
    manager()->reset();
    ASSERT_TRUE(dispatch("go"));
    Tutorial* shown = manager()->getCurrent();
    ASSERT_TRUE(shown && shown->isRunning());
    shown->onExit();
    ASSERT_FALSE(shown->isRunning());
    // Other events meanwhile (the grid's rebuild selects a gear as the gear is fitted) leave it current.
    EXPECT_FALSE(dispatch("inventory_gearselected"));
    EXPECT_EQ(current(), "t_gift");
    EXPECT_TRUE(dispatch("task"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_gift"), 4);
    EXPECT_FALSE(dispatch("go"));
}

// A tutorial gone from the screen closes at the next event and may start the one it names; that one is
// then current, and the event cannot start another over it, though it may close it as its own.
TEST_F(TutorialManagerTest, TheNextOfATutorialThatLeftTheScreenTakesTheEventAlone) {
    writeResource("ini/tutorial/t_lead.xml",
                  "<node name=\"t_lead\" parent=\"/gamelayer/interface\" nexttutorial=\"t_follow\"/>");
    writeResource("ini/tutorial/t_shown.xml", "<node name=\"t_shown\" parent=\"/gamelayer/interface\"/>");
    writeResource(
        "ini/tutorial/tutorials.xml",
        "<t><list><t_lead filename=\"ini/tutorial/t_lead.xml\" count=\"2\"/>"
        "<t_follow filename=\"ini/tutorial/t_shown.xml\"/><t_other filename=\"ini/tutorial/t_shown.xml\"/>"
        "</list><events><run><go value=\"t_lead\"/><both value=\"t_other\"/><shut value=\"t_other\"/>"
        "<lead_task value=\"t_other\"/></run><close><shut value=\"t_follow\"/>"
        "<lead_task value=\"t_lead\" done=\"yes\"/></close></events></t>");
    const struct {
        const char* event;
        const char* current;
        int lead, follow, other;
    } cases[] = {
        // Started by the close alone: the run entry of the same event waits.
        {"both", "t_follow", 2, 1, 0},
        // The event closes the started one as its own, and then starts what it starts.
        {"shut", "t_other", 2, 2, 1},
        // The gone tutorial's own task, done as it went, ends it for good.
        {"lead_task", "t_follow", 4, 1, 0},
    };
    for (const auto& c : cases) {
        manager()->reset();
        for (const char* name : {"t_lead", "t_follow", "t_other"})
            data()->set<int>(std::string("tutorial") + name, 0);
        ASSERT_TRUE(dispatch("go"));
        ASSERT_EQ(current(), "t_lead");
        manager()->getCurrent()->removeFromParent();
        EXPECT_TRUE(dispatch(c.event)) << c.event;
        EXPECT_EQ(current(), c.current) << c.event;
        EXPECT_EQ(counter("t_lead"), c.lead) << c.event;
        EXPECT_EQ(counter("t_follow"), c.follow) << c.event;
        EXPECT_EQ(counter("t_other"), c.other) << c.event;
        // Nothing is left on screen but the current tutorial.
        int shown = 0;
        for (Node* child : interface->getChildren())
            if (dynamic_cast<Tutorial*>(child)) ++shown;
        EXPECT_EQ(shown, 1) << c.event;
    }
}

// A hint that a tap closes does not eat that tap: the button under it, on the layer the hint covered, or the
// map takes the same tap (a tower's upgrade tapped as the satchel's hint came up, a tower tapped under it).
TEST_F(TutorialManagerTest, TheTapThatClosesAHintReachesTheButtonUnderIt) {
    writeResource("ini/tutorial/t_tap.xml",
                  "<node name=\"t_tap\" asblockinglayer=\"yes\" closebytap=\"yes\"/>");
    writeResource("ini/tutorial/tutorials.xml",
                  "<t><list><t_tap filename=\"ini/tutorial/t_tap.xml\"/></list><events><run>"
                  "<go value=\"t_tap\"/></run></events></t>");
    manager()->reset();
    int pressed = 0;
    MenuItem* button = MenuItem::create([&pressed](Ref*) { ++pressed; });
    button->setContentSize(Size(100, 100));
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(Vec2(500, 500));
    Menu* menu = Menu::create(button, nullptr);
    menu->setPosition(Vec2::ZERO);
    // Drawn over every layer, as the battle's tower menus are: asked before the hint while it covers them.
    menu->setGlobalZOrder(99999.0f);
    layer->addChild(menu, 100);
    frame(1.0f / 60);
    battletest::dispatchTap(Vec2(500, 500));
    ASSERT_EQ(pressed, 1);

    ASSERT_TRUE(dispatch("go"));
    ASSERT_EQ(current(), "t_tap");
    frame(1.0f / 60);  // drawn: the hint stands over the button
    battletest::dispatchTap(Vec2(500, 500));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(pressed, 2);
    // Elsewhere the map beneath takes it, as it would have without the hint.
    manager()->reset();
    data()->set<int>("tutorialt_tap", 0);
    ASSERT_TRUE(dispatch("go"));
    frame(1.0f / 60);
    int mapTouches = 0;
    auto* map = EventListenerTouchAllAtOnce::create();
    map->onTouchesBegan = [&mapTouches](const std::vector<Touch*>&, Event*) { ++mapTouches; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(map, 1);
    battletest::dispatchTap(Vec2(100, 100));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(mapTouches, 1);
    frame(1.0f / 60);
    battletest::dispatchTap(Vec2(100, 100));
    EXPECT_EQ(mapTouches, 2);
    Director::getInstance()->getEventDispatcher()->removeEventListener(map);
    menu->removeFromParent();
}

TEST_F(TutorialManagerTest, ATutorialThatLeftTheSceneIsClosedByTheNextEvent) {
    dispatch("ev_start");
    Tutorial* first = manager()->getCurrent();
    ASSERT_NE(first, nullptr);
    first->removeFromParent();
    // Any event: the closing alone makes it handled.
    EXPECT_TRUE(dispatch("nothing_bound"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_first"), 2);
}

TEST_F(TutorialManagerTest, ABrokenTutorialFileIsClosedAtTheNextDispatch) {
    EXPECT_TRUE(dispatch("ev_broken"));
    EXPECT_EQ(current(), "t_broken");
    EXPECT_TRUE(logged("Tutorial: cannot load tutorial [ini/tutorial/nothing_here.xml]"));
    // Closed as not running, counted as a close; the same event then finds no tutorial current.
    EXPECT_TRUE(dispatch("ev_start"));
    EXPECT_EQ(counter("t_broken"), 2);
    EXPECT_EQ(current(), "t_first");
}

TEST_F(TutorialManagerTest, WithoutTheFileEveryDispatchIsFalse) {
    // Unreadable: the staged game behind the fixtures has a real one, so it is not merely removed.
    writeResource("ini/tutorial/tutorials.xml", "");
    manager()->reset();
    for (const char* event : {"ev_start", "ev_done", "ev_tap", "level0_enter"})
        EXPECT_FALSE(dispatch(event)) << event;
}

TEST_F(TutorialManagerTest, AResetClosesTheCurrentTutorialWithoutItsNext) {
    dispatch("ev_tap");
    ASSERT_EQ(current(), "t_third");
    IntrusivePtr<Tutorial> third(manager()->getCurrent());
    manager()->reset();
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("t_fourth"), 0);
    EXPECT_EQ(third->getParent(), nullptr);
    // The counters stay: t_third shows again only while its limit allows.
    EXPECT_EQ(counter("t_third"), 2);
}

TEST_F(TutorialManagerTest, StoryChoiceIsSavedAndClosesTheTutorial) {
    dispatch("ev_start");
    Tutorial* first = manager()->getCurrent();
    ASSERT_NE(first, nullptr);
    ccMenuCallback choose = first->getCallback("select_end2");
    ASSERT_TRUE(choose);
    EXPECT_FALSE(first->getCallback("close"));
    choose(nullptr);
    EXPECT_EQ(current(), "");
    mlUserData::unload();
    EXPECT_EQ(UserData::getInstance()->get<int>("selecthystoryend", 0), 2);
}
