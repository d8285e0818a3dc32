// The world map on small fixtures: a program folder with a plain map picture, a row of locations, flags
// of one colour each whose events show which ran, the dot sheet, the dialogs and the launch layout. The
// recording map overrides every command, so a test sees which one a name reached.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "campaign/map/MapLayer.h"
#include "campaign/quests/QuestManager.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/GeneratedArt.h"
#include "framework/loader/xmlLoader.h"
#include "framework/support/ProgramTest.h"

namespace maptest {

// Records the commands instead of running them; the flag clicks still run.
class RecordingMap : public cocos2d::MapLayer {
public:
    // Holds one entry per command in the order they arrive, the argument after a space where one
    // is kept. Tests compare the whole list, so wording and order both count: a click without
    // enough fuel must read "flag 0", then "shop".
    std::vector<std::string> calls;
    // Counted apart from the calls, so a quit leaves no entry in that list.
    int quits = 0;

    void goBack() override { calls.push_back("back"); }
    void openInventory(cocos2d::Ref*) override { calls.push_back("garage"); }
    // The entry is pushed before the base runs, so anything the base calls in turn is listed after
    // it.
    void openShop(cocos2d::Ref* sender) override {
        calls.push_back("shop");
        if (realShop) MapLayer::openShop(sender);
    }
    void openWiki(cocos2d::Ref*) override { calls.push_back("wiki"); }
    void openGearShop(cocos2d::Ref*) override { calls.push_back("shopgear"); }
    void openUnitInfo(cocos2d::Ref*) override { calls.push_back("showunitinfo"); }
    void openItemShop(cocos2d::Ref*, const std::string& path) override {
        calls.push_back("itemshop " + path);
    }
    void showExitDialog() override {
        calls.push_back("exit");
        if (realExit) MapLayer::showExitDialog();
    }
    void askClearUserData(cocos2d::Ref*) override { calls.push_back("clearud"); }
    void openSettings(cocos2d::Ref*) override { calls.push_back("settings"); }
    void openCredits(cocos2d::Ref*) override { calls.push_back("credits"); }
    void openRateMe(cocos2d::Ref*) override { calls.push_back("rateme"); }
    // Unlike the shop and the exit dialog, the real change is off unless a test sets realLanguage.
    // By default only the code is noted, as in "lang en".
    void changeLanguage(const std::string& code) override {
        calls.push_back("lang " + code);
        if (realLanguage) MapLayer::changeLanguage(code);
    }
    void scrollQuests(cocos2d::Ref*, int cells) override {
        calls.push_back("quests " + std::to_string(cells));
    }
    // Has no switch: the base always runs after the entry is made.
    void openAllLevels(cocos2d::Ref* sender) override {
        calls.push_back("openalllevels");
        MapLayer::openAllLevels(sender);
    }
    void toggleScreenMode(cocos2d::Ref*) override { calls.push_back("screenmode"); }
    void openRecords(cocos2d::Ref*) override { calls.push_back("records"); }
    void openAdvertisers(cocos2d::Ref*) override { calls.push_back("advertisers"); }
    // The base must run here, since it decides between the locked dialog, the shop and the launch
    // dialog. The bonus argument is passed on but not written into the entry.
    void onFlagClicked(cocos2d::Ref* sender, int level, bool bonus) override {
        calls.push_back("flag " + std::to_string(level));
        MapLayer::onFlagClicked(sender, level, bonus);
    }
    void quitGame() override { ++quits; }

    // These switches are read at the moment of the command, so a test can change them on a map
    // that is already shown.
    bool realShop = true;
    bool realExit = true;
    bool realLanguage = false;
};

// A test first writes layer.xml with writeLayer and fills the store, and only then creates the
// map, because the map takes its flags, roads and view from both while it is being built.
class MapTest : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;
    // The same size stands as text, 2000x1600, in the layer that writeLayer produces; the two have
    // to be changed together.
    static constexpr float kMapWidth = 2000;
    static constexpr float kMapHeight = 1600;

    void SetUp() override {
        // Read before the first assertion that can leave SetUp early. TearDown runs even then, and
        // would otherwise restore the gold to 0.
        goldBefore = cocos2d::ScoreCounter::getInstance()->get(cocos2d::ScoreCounter::kGold);
        // A fatal assertion inside a helper returns only from that helper; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("map", {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
        showDesignView(DirectorUse::Fresh);
        cocos2d::ImageManager::getInstance()->reset();
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/map.png", 64, 64, 60));
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/flag.png", 20, 20, 200));
        // The sheet has to be on disk before the load below. Loaded as "images", it also serves
        // the name images::point.png in the game mode layout.
        ASSERT_TRUE(kavtest::writeSheet(root / "Resources/images/images", {"point.png"}, 240));
        cocos2d::ImageManager::getInstance()->load("images/images.plist", "images");
        copyFonts();
        writeFlags();
        writeDialogs();
        // A scale over zero seconds sets its value at once, so the delay given to a dot can be
        // read back as its horizontal scale: 2 for the first dot of the fourth road, about 2.22
        // for the next.
        folder().writeFile("Resources/ini/mapscene/actionpath.xml",
                           "<action value=\"ScaleTo[0,##predelay##,1]\"/>");
        folder().writeFile("Resources/ini/levels.xml",
                           "<levels><level index=\"0\" star1=\"5\" star2=\"10\" star3=\"15\" starhard=\"20\""
                           " starshard=\"1\"/></levels>");
        // Cleared and loaded only after levels.xml is written, so the parameters come from the
        // fixture and not from an earlier test.
        cocos2d::LevelParams::getInstance()->clear();
        cocos2d::LevelParams::getInstance()->load();
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        // Adding the negated amount brings the counter to zero, for example 7 and -7. Fuel tests
        // can then count up from nothing: 2 is too little for a cost of 3, and 1 more is enough.
        counters->add(cocos2d::ScoreCounter::kFuel, -counters->get(cocos2d::ScoreCounter::kFuel));
        // Quests from other tests' data would be updated, and saved, by the map.
        cocos2d::QuestManager::getInstance()->reset();
    }

    void TearDown() override {
        // The fixture's own reference goes first, then the director's, so the scene is let go
        // before the image and texture caches are emptied.
        scene.reset();
        director->purgeDirector();
        cocos2d::ImageManager::getInstance()->reset();
        director->getTextureCache()->removeAllTextures();
        ProgramTest::TearDown();
        // Later tests find the game's texts, not the fixture's, and the counters and quests as they were.
        cocos2d::FileUtils::getInstance()->setSearchPaths({"Resources/"});
        // Comes after the search path is set back, so the texts are looked up in the game's folder
        // again.
        cocos2d::Language::getInstance()->onCreate();
        cocos2d::QuestManager::getInstance()->reset();
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        // Adds the difference instead of setting a value: with 50 before and 80 now it adds -30.
        counters->add(cocos2d::ScoreCounter::kGold, goldBefore - counters->get(cocos2d::ScoreCounter::kGold));
    }

    static cocos2d::mlUserData& store() { return *cocos2d::UserData::getInstance(); }

    // The fonts the fixture's labels use, from the staged game.
    void copyFonts() {
        namespace fs = std::filesystem;
        const fs::path staged = fs::path(KAV_RESOURCES_DIR) / "fonts";
        // Without a staged font folder nothing is copied and the setup goes on without failing.
        if (!fs::is_directory(staged)) return;
        fs::create_directories(root / "Resources/fonts");
        // The search from position 0 matches only names that begin with small16, so the font
        // description and any picture sharing that prefix are copied together.
        for (const fs::directory_entry& entry : fs::directory_iterator(staged))
            if (entry.path().filename().string().rfind("small16", 0) == 0)
                fs::copy_file(entry.path(), root / "Resources/fonts" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    }

    // Each flag is named after its file; its children tell which of its events ran and which stars show.
    void writeFlags() {
        for (const char* name : {"flag0", "flag0_nonactive", "flag1", "flag2", "flag3_bonus"}) {
            std::string events, children;
            // An event and the hidden child it reveals share one name, so a visible "appearance"
            // child proves that the appearance event ran.
            for (const char* event : {"appearance", "showself", "firstappearance"}) {
                children += std::string("<node type=\"node\" name=\"") + event + "\" visible=\"no\"/>";
                events += std::string("<l name=\"") + event + "\"><setproperty target=\"" + event +
                          "\" property=\"visible\" value=\"yes\"/></l>";
            }
            // The macros are left in the text and get their values when the map loads the flag.
            // Stars 1 to 3 stand for the normal mode and the fourth for the hard one.
            for (int n = 1; n <= 4; ++n)
                children += "<node type=\"node\" name=\"star" + std::to_string(n) +
                            "\" visible=\"##star_visible" + std::to_string(n) + "##\"/>";
            folder().writeFile(std::string("Resources/ini/mapscene/") + name + ".xml",
                               std::string("<node type=\"menuitem\" name=\"") + name +
                                   "\" imageN=\"images/flag.png\" sound=\"\"><children>" + children +
                                   "</children><events>" + events + "</events></node>");
        }
    }

    void writeDialogs() {
        const std::string dialog =
            "<node><children><node type=\"menu\" name=\"menu\"><children>"
            "<node type=\"menuitem\" name=\"ok\" callback=\"ok\" imageN=\"images/flag.png\" sound=\"\"/>"
            "<node type=\"menuitem\" name=\"cancel\" callback=\"cancel\" imageN=\"images/flag.png\" "
            "sound=\"\"/>"
            "</children></node></children></node>";
        // One text serves all five dialogs, so tests can answer each of them through the same ok
        // and cancel buttons.
        for (const char* name : {"dialog_level_locked", "dialog_hardmode_locked", "gameexit",
                                 "clear_userdata", "dialog_screen_failed"})
            folder().writeFile(std::string("Resources/ini/dialogs/") + name + ".xml", dialog);
        folder().writeFile(
            "Resources/ini/layers/gamemode.xml",
            "<node><children>"
            "<node type=\"node\" name=\"stars\"><children><node type=\"node\" name=\"1\"/>"
            "<node type=\"node\" name=\"2\"/><node type=\"node\" name=\"3\"/></children></node>"
            "<node type=\"text\" name=\"award\" font=\"fonts/small16.fnt\" text=\"-\"/>"
            "<node type=\"menu\" name=\"menu\"><children>"
            "<node type=\"menuitem\" name=\"mode\" imageN=\"images/flag.png\" font=\"fonts/small16.fnt\""
            " text=\"gamemode_normal\" callback=\"gamemode\" sound=\"\"><paramcollection>"
            "<open value=\"images/flag.png\"/><locked value=\"images::point.png\"/></paramcollection></node>"
            "<node type=\"menuitem\" name=\"game\" imageN=\"images/flag.png\" callback=\"game\" sound=\"\"/>"
            "</children></node></children></node>");
    }

    // count locations on a line, 150 apart, with straight roads; extra goes into "locations" as written.
    void writeLayer(int count, const std::string& extra = "", const std::string& bonus = "",
                    bool withMap = true) {
        std::string locations;
        for (int i = 0; i < count; ++i) {
            // The control points divide the gap to the next flag into equal thirds, which makes
            // the road straight and evenly paced. Location 2 stands at 400 with controls at 450
            // and 500, and location 3 at 550. A road of 150 then holds nine dots 15 apart, short
            // of the next flag.
            const int x = 100 + 150 * i;
            locations += "<l pos=\"" + std::to_string(x) + "x300\" controlA=\"" + std::to_string(x + 50) +
                         "x300\" controlB=\"" + std::to_string(x + 100) + "x300\"/>";
        }
        // Leaving the map node out gives a description from which the map layer cannot be created,
        // for the test of that failure.
        const std::string map =
            withMap ? "<node type=\"sprite\" name=\"map\" image=\"images/map.png\" center=\"0x0\""
                      " size=\"2000x1600\"/>"
                    : "";
        folder().writeFile("Resources/ini/mapscene/layer.xml",
                           "<node><children>" + map +
                               "<node type=\"menu\" name=\"menu\" pos=\"0x0\"/></children><locations " +
                               extra + ">" + locations + "</locations><locations_add>" + bonus +
                               "</locations_add></node>");
    }

    // The map as the main layer of a running scene.
    template <typename T = RecordingMap>
    T* showMap() {
        // Creation can fail, so callers check for null before using the result. The local
        // reference ends with this function; after that the scene keeps the map alive, and the
        // returned pointer is good only until another scene takes its place.
        IntrusivePtr<T> map = ::create<T>();
        if (!map) return nullptr;
        scene = ::create<cocos2d::SmartScene>(IntrusivePtr<cocos2d::Layer>(map));
        // A test may show several maps in a loop: the first call starts the director, later ones
        // replace the running scene.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // The director switches to the scene it was given while drawing, so one frame is needed
        // before the map is live and can take touches.
        director->drawScene(kFrame);
        return map;
    }

    void runFor(float seconds) {
        // The half frame keeps rounding errors in t from adding or dropping a frame: for two
        // frames the loop runs at t = 0 and 1 frame and stops at 2, since 2.5 is not below 2.
        for (float t = 0; t + kFrame / 2 < seconds; t += kFrame)
            director->drawScene(kFrame);
    }

    // The index is the place in the menu, not the level. Bonus flags follow the ordinary ones, so
    // with three locations the first bonus is 3, and a flag whose file is missing moves the later
    // ones down.
    cocos2d::mlMenuItem* flag(cocos2d::MapLayer* map, size_t index) const {
        const auto& items = map->getFlagsMenu()->getItems();
        return index < items.size() ? items[index].get() : nullptr;
    }

    // The layer on top of the scene's stack, as T; null when there is none of that kind.
    template <typename T>
    T* topLayer() const {
        // Both the list of groups and the last group are checked, since taking the back of an
        // empty one is undefined.
        if (!scene || scene->getGroups().empty() || scene->getGroups().back().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getGroups().back().back().get());
    }

    // Keeps the shown scene, and through it the map, alive between calls; topLayer looks only
    // here, so a test that builds its own scene stores it here too.
    IntrusivePtr<cocos2d::SmartScene> scene;
    int goldBefore = 0;
};

}  // namespace maptest
