// The shipped quest screens headless, against their reference pictures: the world map's quest menu with
// three scrolls (the first one's award waiting), a quest window with its progress and two awards, and the
// daily award on its first and sixth day, each driven by injected taps as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuestScreenFixture.h"
#include "campaign/quests/EveryDayAward.h"
#include "campaign/quests/QuestIcon.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;

namespace questtest {
namespace {

// Adds to the fixture the two things these tests share: building the scrolls, and reading a label
// or a slot back by its node path. The scene, the staged art and the frame clock come from the
// base class.
class QuestScreens : public QuestScreenTest {
protected:
    // The map's quest menu: a column of scrolls at the left edge, in the manager's order.
    std::vector<IntrusivePtr<QuestIcon>> questMenu() {
        // The menu is a snapshot: it holds the quests active at this call, and one started later
        // gets no scroll. The store values and the manager's reset therefore come before the call.
        QuestManager::QuestList quests;
        manager()->getActiveQuests(quests);
        Menu* menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        std::vector<IntrusivePtr<QuestIcon>> icons;
        float y = 600;
        for (const IntrusivePtr<Quest>& quest : quests) {
            IntrusivePtr<QuestIcon> icon = ::create<QuestIcon>(quest);
            // A quest without an icon leaves no gap, as y moves only past this check. Three icons
            // stand at 600, 490 and 380, and a skipped one shows up in the callers' checks of the
            // list.
            if (!icon) continue;
            icon->setPosition(Vec2(80, y));
            y -= 110;
            menu->addChild(icon);
            icons.push_back(icon);
        }
        scene->getMainLayer()->addChild(menu);
        return icons;
    }

    // A missing node and a node that is no label both read as "(none)", so a wrong path fails the
    // comparison with a readable text instead of a crash.
    static std::string textOf(Node* root, const std::string& path) {
        auto* text = dynamic_cast<Label*>(getNodeByPath(root, path));
        return text ? text->getString() : "(none)";
    }

    // The slot today's card flew out of is lit and named, where a dark empty slot read as a missing
    // picture.
    static ::testing::AssertionResult todaysSlotIsMarked(Node* award, unsigned number,
                                                         const std::string& today) {
        Node* slot = getNodeByPath(award, "days/slot" + std::to_string(number));
        Node* mark = getNodeByPath(award, "days/today");
        if (!slot || !mark || !mark->isVisible())
            return ::testing::AssertionFailure() << "no mark on today's slot";
        // Slot and mark are both looked up under "days", so their positions can be compared
        // directly, without converting to world space.
        if (mark->getPosition() != slot->getPosition())
            return ::testing::AssertionFailure() << "the mark stands off today's slot";
        if (textOf(award, "days/today") != today)
            return ::testing::AssertionFailure() << textOf(award, "days/today");
        if (slot->getColor() == Color3B(0x2A, 0x1A, 0x10))
            return ::testing::AssertionFailure() << "today's slot is as dark as an empty one";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(QuestScreens, QuestMenuWithThreeScrollsOneWaiting) {
    // Both values are stored before the reset, so the quests it starts already find them. With
    // these two, q_sharpen is completed while q_clearing and q_outfit are still open.
    store()->set<int>("level_passed", 4);
    store()->set<int>("towermaxupgradebolter", 3);
    manager()->reset();
    std::vector<IntrusivePtr<QuestIcon>> icons = questMenu();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0]->getQuest()->getName(), "q_sharpen") << "the completed one first";
    EXPECT_EQ(icons[1]->getQuest()->getName(), "q_clearing");
    EXPECT_EQ(icons[2]->getQuest()->getName(), "q_outfit");
    frames(0.5f);
    for (size_t i = 0; i < icons.size(); ++i) {
        // The indicator has to exist on each scroll before its visibility is asked; only the
        // first, whose award waits, may show it.
        ASSERT_TRUE(icons[i]->getIndicator()) << i;
        EXPECT_EQ(icons[i]->getIndicator()->isVisible(), i == 0) << i;
    }
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "quest_menu"));
}

TEST_F(QuestScreens, QuestWindowWithProgressAndTwoAwardsThenPaid) {
    store()->set<int>("level_passed", 1);
    store()->set<int>("towermaxupgradebolter", 3);
    manager()->reset();
    // Paying q_sharpen and then updating the manager is what brings q_seeker in, so this order
    // cannot be swapped.
    ASSERT_TRUE(manager()->getActive().at("q_sharpen")->giveAwards());
    manager()->update();
    ASSERT_EQ(manager()->getActive().count("q_seeker"), 1u);
    // Written only once q_seeker is active, because activation resets the gear find counters: set
    // earlier, this find would be lost and the window would show no progress.
    store()->set<int>("QuestTaskGearFindpower3", 1);
    std::vector<IntrusivePtr<QuestIcon>> icons = questMenu();
    ASSERT_EQ(icons.size(), 1u);
    frames(0.1f);

    tap(icons[0]);
    frames(0.5f);
    // The counted pointer keeps the window alive after it leaves the scene, so that its parent can
    // still be asked for below.
    IntrusivePtr<LayerExt> window(dynamic_cast<LayerExt*>(topLayer()));
    ASSERT_TRUE(window);
    EXPECT_EQ(textOf(window, "window/progress/value"), "1 / 2");
    EXPECT_EQ(textOf(window, "window/award0/amount"), "120") << "gold paid as glimmers";
    EXPECT_EQ(textOf(window, "window/award1/amount"), "1");
    // The layout has a third award row although this quest fills two; the spare row must be
    // hidden, not shown empty.
    EXPECT_FALSE(getNodeByPath(window, "window/award2")->isVisible());
    // The row without an award names no image.
    for (const char* word : {"award_icon", "cannot find image", "cannot set texture"})
        EXPECT_FALSE(logged(word)) << word;
    EXPECT_FALSE(getNodeByPath(window, "window/menu/award")->isVisible());
    EXPECT_TRUE(getNodeByPath(window, "window/menu/awardlock")->isVisible());
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "quest_window"));

    // Not yet: the award-lock dialog explains; its "ok" closes it.
    tap(getNodeByPath(window, "window/menu/awardlock"));
    frames(0.3f);
    Layer* lock = topLayer();
    // Had the tap opened nothing, the top layer would still be the quest window, and the picture
    // and the "ok" below would be looked for on the wrong layer.
    ASSERT_NE(lock, window);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "quest_awardlock"));
    tap(getNodeByPath(lock, "menu/ok"));
    frames(0.5f);
    EXPECT_EQ(topLayer(), window.get());
    tap(getNodeByPath(window, "window/menu/close"));
    frames(0.5f);
    EXPECT_FALSE(window->getParent());

    // Done: the award is paid once, the window closes and the scroll's quest leaves the active ones.
    store()->set<int>("QuestTaskGearFindpower2", 1);
    // The find at level 2 joins the one at level 3, making 2 of 2, so the same scroll now opens a
    // window with the award button.
    tap(icons[0]);
    frames(0.5f);
    window = dynamic_cast<LayerExt*>(topLayer());
    ASSERT_TRUE(window);
    Node* award = getNodeByPath(window, "window/menu/award");
    ASSERT_TRUE(award && award->isVisible());
    // Only the difference is checked, since q_sharpen's award was already paid in this test.
    const int before = gold();
    tap(award);
    frames(0.5f);
    EXPECT_EQ(gold() - before, 120);
    EXPECT_TRUE(inventory()->hasGear("crit", 2));
    EXPECT_FALSE(window->getParent());
    // The test calls no update() here: the tap on the award has to retire q_seeker and start
    // q_tinker by itself.
    EXPECT_EQ(manager()->getActive().count("q_seeker"), 0u);
    EXPECT_EQ(manager()->getActive().count("q_tinker"), 1u);
}

TEST_F(QuestScreens, DailyAwardOnTheFirstAndTheSixthDay) {
    struct Day {
        const char* picture;
        const char* stored;
        unsigned number;
        const char* caption;
    };
    const Day days[] = {{"daily_day1", "", 1, "Day 1: Whetstone (Level 4)"},
                        {"daily_day6", "5", 6, "Day 6: a heap of glimmers"}};
    for (const Day& day : days) {
        SCOPED_TRACE(day.picture);
        if (*day.stored) {
            // The division gives the number of whole days, so minus 1 says the last award was
            // taken yesterday. With 5 stored as its number, the series goes on to day 6.
            store()->set(EveryDayAward::kDayKey, std::to_string(now / 86400 - 1));
            store()->set(EveryDayAward::kNumberKey, day.stored);
        }
        IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
        ASSERT_TRUE(award);
        EXPECT_EQ(award->getNumber(), day.number);
        scene->pushLayer(award, true);
        // At 1/60 s a frame this is 132 frames, enough for the card to finish its flight; the
        // exact position and scale below hold only at rest.
        frames(2.2f);
        EXPECT_EQ(textOf(award, "award_caption"), day.caption);
        Node* card = getNodeByPath(award, "menuitems/" + std::to_string(day.number));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->getPosition(), Vec2(0, -80)) << "the card flew into place";
        EXPECT_FLOAT_EQ(card->getScale(), 1.0f);
        EXPECT_TRUE(todaysSlotIsMarked(award.get(), day.number, "Today"));
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", day.picture));

        const int before = gold();
        // Taken before the tap, because the award has no parent once it is gone and the note is a
        // child of this node.
        Node* below = award->getParent();
        ASSERT_TRUE(below);
        tap(getNodeByPath(award, "menu/get"));
        frames(0.5f);
        EXPECT_FALSE(award->getParent()) << "gone once taken";
        // What was taken, and where it went, stays in sight a moment after the window has gone.
        Node* note = below->getChildByName("award_taken");
        ASSERT_TRUE(note) << "taking the award gives no sign";
        EXPECT_EQ(textOf(note, "text"), day.number == 1 ? "In your Gear Bag!" : "Glimmers added!");
        if (day.number == 1) {
            EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "daily_taken"));
        }
        frames(2.0f);
        EXPECT_FALSE(below->getChildByName("award_taken")) << "the note leaves by itself";
        if (day.number == 1) {
            // The caption's Whetstone (Level 4) is the gear kept under the name "power" with level
            // 4.
            EXPECT_TRUE(inventory()->hasGear("power", 4));
        } else {
            EXPECT_EQ(gold() - before, 2000);
        }
    }
}

// The Russian texts run longer: the window and the daily award still hold them.
TEST_F(QuestScreens, WindowAndDailyAwardInRussian) {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // The last path is the staged folder the fixture appended. Inserted just before it, the
    // Russian files win over the staged ones but still come after the program folder's own.
    paths.insert(paths.end() - 1, std::string(KAV_RESOURCES_DIR) + "/ru/");
    files->setSearchPaths(paths);
    files->purgeCachedEntries();
    language()->setLanguage("ru");
    store()->set<int>("level_passed", 6);
    store()->set<int>("questlumberjackcounter", 2);
    manager()->reset();
    std::vector<IntrusivePtr<QuestIcon>> icons = questMenu();
    ASSERT_FALSE(icons.empty());
    // Found by name, as this test does not fix how many scrolls there are or where this one
    // stands.
    auto clearing = std::find_if(icons.begin(), icons.end(), [](const auto& icon) {
        return icon->getQuest()->getName() == "q_clearing";
    });
    ASSERT_NE(clearing, icons.end());
    frames(0.1f);
    tap(*clearing);
    frames(0.5f);
    ASSERT_TRUE(dynamic_cast<LayerExt*>(topLayer()));
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "quest_window_ru"));
    // Removed directly, as the close button is covered by the English test; the daily award is
    // then pushed without the window beneath it.
    topLayer()->removeFromParent();
    frames(0.3f);

    // No earlier award is stored in this test, so the series starts at day 1 and the gift is a
    // gear, which is why the note speaks of the bag.
    IntrusivePtr<EveryDayAward> award = ::create<EveryDayAward>();
    ASSERT_TRUE(award);
    scene->pushLayer(award, true);
    frames(2.2f);
    EXPECT_TRUE(todaysSlotIsMarked(award.get(), 1, "Сегодня"));
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "daily_day1_ru"));
    Node* below = award->getParent();
    ASSERT_TRUE(below);
    tap(getNodeByPath(award, "menu/get"));
    frames(0.5f);
    Node* note = below->getChildByName("award_taken");
    ASSERT_TRUE(note) << "taking the award gives no sign";
    EXPECT_EQ(textOf(note, "text"), "Уже в вашей сумке!");
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/quests", "daily_taken_ru"));
    language()->setLanguage("en");
}

}  // namespace
}  // namespace questtest
