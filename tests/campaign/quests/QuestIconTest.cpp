/*
 * Drives a quest's icon on screen: the window a click opens, the marker and first-entry event, the
 * payment of awards, and the dialogs that can come up. SetUp writes a small icon file and window
 * file, probeQuest writes and activates a quest that points at them, and iconOnScreen puts its
 * icon into the running scene. The tests then call the icon's handlers directly and look at the
 * top layer, the store, the inventory and the manager. The window shows what it was loaded with
 * through its one node's name, which probe splits into fields.
 */
#include "campaign/quests/QuestIcon.h"

#include <gtest/gtest.h>

#include <string>

#include "QuestScreenFixture.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

namespace questtest {
namespace {

// A window whose one node is named after the macros it was loaded with.
const char* const kProbeWindow =
    "<node><children><node type=\"node\" "
    "name=\"##award_icon0##;##award_icon1##;##award_icon2##;##award_text0##;"
    "##award_text1##;##award_visible1##;##progress1##/##progress2##;##caption##;##award_visibled##\"/>"
    "</children></node>";

class QuestIconTest : public QuestScreenTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp only leaves that function, so the wrapper is needed to
        // stop this one as well.
        ASSERT_NO_FATAL_FAILURE(QuestScreenTest::SetUp());
        writeResource("ini/quests/probe_window.xml", kProbeWindow);
        // The flash node starts hidden and the onActivate event shows it, so a visible flash means
        // the event ran. path_awardindicator names the node that serves as the marker.
        writeResource("ini/quests/probe_icon.xml",
                      "<node><paramcollection><path_awardindicator value=\"mark\"/></paramcollection>"
                      "<events><l name=\"onActivate\"><setproperty target=\"flash\" property=\"visible\" "
                      "value=\"yes\"/></l></events><children><node type=\"node\" name=\"mark\"/>"
                      "<node type=\"node\" name=\"flash\" visible=\"no\"/></children></node>");
        forgetCaches();
    }

    // An active quest with the probe icon and window.
    IntrusivePtr<Quest> probeQuest(const std::string& name, const std::string& inner,
                                   const std::string& icons, const std::string& window = "probe_window") {
        // The window may name a file that does not exist: the quest still loads, and the lack
        // shows at the click.
        writeQuest(name, inner,
                   "iconpath=\"ini/quests/probe_icon.xml\" descpath=\"ini/quests/" + window +
                       ".xml\" caption=\"cap_" + name + "\" awardsicons=\"" + icons + "\"");
        IntrusivePtr<Quest> quest = loadQuest(name);
        quest->activate();
        return quest;
    }

    // Returns null, with nothing added to the scene, when no icon can be created. Otherwise one
    // frame is run, so the icon has entered the scene before a test looks at it.
    IntrusivePtr<QuestIcon> iconOnScreen(const IntrusivePtr<Quest>& quest) {
        IntrusivePtr<QuestIcon> icon = ::create<QuestIcon>(quest);
        if (!icon) return icon;
        menu = Menu::create();
        menu->addChild(icon);
        scene->getMainLayer()->addChild(menu);
        frames(kFrame);
        return icon;
    }

    // The probe window's one node name, split at ';'.
    std::vector<std::string> probe() const {
        // Another kind of layer on top, or a window without children, gives an empty vector, so
        // the test's comparison fails instead of crashing. Empty fields keep their place in the
        // split, which keeps the nine positions fixed.
        auto* window = dynamic_cast<LayerExt*>(topLayer());
        if (!window || window->getChildren().empty()) return {};
        return splitToVector(window->getChildren().at(0)->getName(), ';');
    }

    // Owned by the main layer, and replaced at each iconOnScreen call by the newest menu.
    Menu* menu = nullptr;
};

TEST_F(QuestIconTest, WindowMacrosForEveryAwardRowAndNoneLeftBehind) {
    store()->set<int>("questlumberjackcounter", 7);
    IntrusivePtr<Quest> first =
        probeQuest("first",
                   "<task type=\"lumberjack\" count=\"5\"/>"
                   "<award type=\"award\" gold=\"5\"/><award type=\"award\" silver=\"4\"/>",
                   "images::icon_gold.png,images::award/rate.png,images::award/crit.png");
    IntrusivePtr<QuestIcon> icon = iconOnScreen(first);
    ASSERT_TRUE(icon);
    icon->onClick(icon);
    // Both amounts come out doubled: 5 gold reads 10 and 4 silver reads 8. The listed gold icon
    // turns into the crystal one, the third icon has no award behind it and stays blank, and the
    // counter of 7 is cut to the task's 5.
    EXPECT_EQ(probe(), (std::vector<std::string>{"images::icon_crystal.png", "images::award/rate.png", "",
                                                 "10", "8", "yes", "5/5", "cap_first", "yes"}));
    EXPECT_EQ(icon->getWindow().get(), topLayer());
    // Macros are shared by every load, so a value left behind could turn up in the next window.
    for (const char* name : {"award_icon0", "award_text1", "award_visible0", "progress1", "caption",
                             "award_visibled", "awardlock_visibled", "showprogress", "character"})
        EXPECT_EQ(xmlLoader::macros.count(name), 0u) << name;

    IntrusivePtr<Quest> second =
        probeQuest("second", "<task type=\"lumberjack\" count=\"9\"/><award type=\"award\" crystal=\"1\"/>",
                   "images::award/power.png,images::award/crit.png");
    IntrusivePtr<QuestIcon> other = iconOnScreen(second);
    other->onClick(other);
    // Two icons but one award: the second row is blank and hidden, although the window before had
    // filled it. The counter is short of 9, so it shows uncut as 7/9.
    EXPECT_EQ(probe(), (std::vector<std::string>{"images::award/power.png", "", "", "2", "", "no", "7/9",
                                                 "cap_second", "no"}));
}

TEST_F(QuestIconTest, MarkerFollowsCompletionAndTheFirstEntryEventRunsOncePerSave) {
    IntrusivePtr<Quest> quest = probeQuest("q", "<task type=\"lumberjack\" count=\"1\"/>", "");
    IntrusivePtr<QuestIcon> icon = iconOnScreen(quest);
    ASSERT_TRUE(icon && icon->getIndicator());
    EXPECT_FALSE(icon->getIndicator()->isVisible());
    Node* flash = icon->getChildByName("flash");
    ASSERT_TRUE(flash);
    EXPECT_TRUE(flash->isVisible()) << "the first entry";
    EXPECT_EQ(store()->get(QuestIcon::firstEntryKey("q")), "no");

    // The task now has its 1 of 1, and entering the scene again must bring the marker up. Flash is
    // hidden by hand so that a second run of the event would show.
    store()->set<int>("questlumberjackcounter", 1);
    flash->setVisible(false);
    icon->retain();
    icon->removeFromParent();
    menu->addChild(icon);
    icon->release();
    EXPECT_TRUE(icon->getIndicator()->isVisible()) << "entering checks the quest again";
    EXPECT_FALSE(flash->isVisible());
    store()->save();
    restart();
    // This icon is built anew from the file, so its flash stays hidden only if the stored "no"
    // outlived the restart.
    IntrusivePtr<QuestIcon> again = iconOnScreen(quest);
    EXPECT_FALSE(again->getChildByName("flash")->isVisible()) << "not after a restart either";
    EXPECT_TRUE(again->getIndicator()->isVisible());
}

TEST_F(QuestIconTest, AwardPaysClosesAndDropsTheQuestOrWaitsForRoom) {
    writeResource("ini/quests/tree.xml", "<tree><q name=\"paid\"/><q name=\"later\" after=\"paid\"/></tree>");
    probeQuest("later", "", "");
    probeQuest("paid",
               "<award type=\"award\" crystal=\"3\"/><award type=\"awardgear\" name=\"rate\" level=\"2\"/>",
               "images::icon_crystal.png,images::award/rate.png");
    forgetCaches();
    // The manager builds its quests from the tree and quest files, so these have to be written
    // first.
    manager()->reset();
    IntrusivePtr<Quest> quest = manager()->getActive().at("paid");
    IntrusivePtr<QuestIcon> icon = iconOnScreen(quest);
    icon->onClick(icon);
    // Held by a counted pointer, so that its parent can still be asked for after it has closed.
    IntrusivePtr<LayerExt> window = icon->getWindow();
    ASSERT_TRUE(window);

    IntrusivePtr<mlMenuItem> button = ::create<mlMenuItem>();
    inventory()->addGear("power", 1);
    // The power gear is no twin for the awarded one to stack on, so the gear has no place. The
    // crystals need no slot, yet they wait with it.
    setFreeSlots(0);
    icon->onAward(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(window->getParent()) << "a full inventory keeps the window open";
    // The expansion offer over it; declined, it leaves the window again.
    IntrusivePtr<DialogConfirm> offer(dynamic_cast<DialogConfirm*>(topLayer()));
    ASSERT_TRUE(offer);
    offer->answer(false);
    frames(0.5f);
    EXPECT_EQ(topLayer(), window.get());

    // One slot is enough: 3 crystals are paid as 6 and the gear goes in. The manager then drops
    // the quest and starts the one after it, with no update() from the test.
    setFreeSlots(1);
    icon->onAward(button);
    frames(0.2f);
    EXPECT_EQ(gold(), 6);
    EXPECT_TRUE(inventory()->hasGear("rate", 2));
    EXPECT_FALSE(window->getParent()) << "the window closed";
    EXPECT_EQ(manager()->getActive().count("paid"), 0u);
    EXPECT_EQ(manager()->getActive().count("later"), 1u);
}

TEST_F(QuestIconTest, MissingWindowIsReportedAndLockExplains) {
    IntrusivePtr<Quest> quest = probeQuest("q", "<task type=\"lumberjack\" count=\"1\"/>", "", "nowhere");
    IntrusivePtr<QuestIcon> icon = iconOnScreen(quest);
    // A window shown would add a group to the scene, so an equal count means none was pushed.
    const size_t groups = scene->getGroups().size();
    icon->onClick(icon);
    EXPECT_EQ(scene->getGroups().size(), groups) << "nothing shown";
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().get("event"), "error_filenotfound");
    EXPECT_EQ(sent.back().get("path"), "ini/quests/nowhere.xml");

    // The lock dialog opens even though the quest's own window is missing.
    icon->onAwardLock(icon);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_TRUE(dialog) << "the shipped award-lock dialog";
    EXPECT_TRUE(dialog->getChildByName("menu"));
}

}  // namespace
}  // namespace questtest
