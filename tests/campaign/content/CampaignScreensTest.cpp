// Every screen between battles, loaded from the staged game data as the code loads it: each finds the
// nodes its code looks up, every question answers through its buttons, and the screens' buttons and
// events play the campaign's sounds, whose files were built.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/CampaignSetUp.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/map/LaunchGameLayer.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// Fixture that runs the campaign's screens against the staged game data: SetUp() opens a program
// folder of its own, links the data into it, starts from fresh user data and puts an empty scene
// on a half-size offscreen stage. Tests then load layouts by their "ini/..." paths, which resolve
// through that link, while text() and the folder walk read the same files directly under staged.
// captureLog() fills logLines, which the tests use to explain a failure or to find complaints of
// the loader.
class CampaignScreens : public kavtest::ProgramTest {
protected:
    // The order matters: the folder and its data link come before anything that reads game files,
    // the stage before the sheets, whose textures need a graphics context, and the user data
    // before the tables that are reloaded. A fatal failure on the way keeps the test body from
    // running.
    void SetUp() override {
        staged = kavtest::stagedData();
        // Without the art the tests are skipped, not failed; nothing below this line has then been
        // set up.
        if (!kavtest::stagedArt()) GTEST_SKIP() << "the game's art is not staged";
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("campaignscreens", {.enter = true, .savesInside = true}));
        kavtest::linkStagedData(root);
        captureLog();
        freshUserData();
        UserData::getInstance()->set<bool>("usetutorial", false);
        stage = kavtest::halfSizeStage();
        ASSERT_TRUE(stage->view());
        kavtest::loadSheets({"images", "shop", "inv", "uniticons"});
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage("en");
        campaigntest::registerInventoryKinds();
        // Read again after freshUserData(), so the counters don't keep what an earlier test in the
        // same process left in this singleton.
        ScoreCounter::getInstance()->reload();
        campaigntest::reloadGearTables();
        scene = create<SmartScene>(IntrusivePtr<Layer>(create<LayerExt>()));
        stage->run(scene, 1);
    }

    // GoogleTest calls this after a skipped or failed SetUp() too, so scene and stage may still be
    // null here. The scene goes first, because its nodes live on the stage. The singletons outlive
    // the fixture and are therefore put back by hand, the score counter after the player is
    // forgotten, so that it doesn't reload this test's values.
    void TearDown() override {
        scene.reset();
        stage.reset();
        ImageManager::getInstance()->reset();
        campaigntest::forgetPlayer();
        ScoreCounter::getInstance()->reload();
        ProgramTest::TearDown();
    }

    // A file that can't be opened gives an empty string, not an error; a search in it then finds
    // nothing, and the caller's expectation fails with the file's name.
    std::string text(const std::string& file) const {
        std::ifstream in(staged / file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    fs::path staged;
    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<SmartScene> scene;
};

// Creates both layers through their own classes, not the bare loader, so the lookups made by their
// code run as well.
TEST_F(CampaignScreens, TheInventoryAndTheLaunchDialogFindTheirNodes) {
    // The inventory's init fails, naming the node, when one of its eight is missing.
    IntrusivePtr<InventoryLayer> inventory = create<InventoryLayer>(InventoryLayer::kLayoutPath);
    EXPECT_TRUE(inventory) << ::testing::PrintToString(logLines);

    IntrusivePtr<LaunchGameLayer> launch = create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    for (const char* path : {"stars/1", "stars/2", "stars/3"})
        EXPECT_TRUE(getNodeByPath(launch, path)) << path;
    // The cast gives null both for a missing node and for one of another type, so one expectation
    // covers the two cases.
    EXPECT_TRUE(dynamic_cast<Label*>(getNodeByPath(launch, "award")));
    EXPECT_TRUE(dynamic_cast<Label*>(getNodeByPath(launch, "menu/mode/normal/text")));
    EXPECT_TRUE(dynamic_cast<MenuItem*>(getNodeByPath(launch, "menu/mode")));
    // The level starts when "disappearance" ends, so the dialog must not leave before it.
    auto* leaving = dynamic_cast<FiniteTimeAction*>(launch->getAction("disappearance").get());
    // Null when the layout has no action of this name, or has one without a duration of its own,
    // such as an endless repeat.
    ASSERT_TRUE(leaving);
    EXPECT_GT(leaving->getDuration(), 0.f);
}

TEST_F(CampaignScreens, TheWorldMapHasASizedMapItsMenusAndFlagsThatAreMenuItems) {
    // The map layer loads the description into itself.
    IntrusivePtr<LayerExt> layer = create<LayerExt>();
    layer->load("ini/mapscene/layer.xml");
    Node* map = layer->getChildByName("map");
    ASSERT_TRUE(map);
    // The exact size is expected, so a layout that changes the map's extent has to change this
    // line too.
    EXPECT_EQ(map->getContentSize(), Size(2400, 1350));
    for (const char* path : {"questsmenu", "questsmenu/menu/up", "questsmenu/menu/dw", "promomenu", "menu"})
        EXPECT_TRUE(getNodeByPath(layer, path)) << path;
    for (const char* flag : {"flag0", "flag0_nonactive", "flag1", "flag2", "flag3_bonus"}) {
        // Loaded as a plain node and cast afterwards, so a flag described with another node type
        // is reported by its name.
        IntrusivePtr<Node> item = xmlLoader::load_node(std::string("ini/mapscene/") + flag + ".xml");
        auto* menuItem = dynamic_cast<MenuItem*>(item.get());
        ASSERT_TRUE(menuItem) << flag;
        // Just "flag0_nonactive" must load disabled. The std::string makes this a comparison of
        // the text and not of two pointers.
        EXPECT_EQ(menuItem->isEnabled(), std::string(flag) != "flag0_nonactive") << flag;
    }
}

TEST_F(CampaignScreens, TheSettingsWindowOffersEachOfItsButtons) {
    IntrusivePtr<LayerExt> settings = create<LayerExt>();
    settings->load("ini/layers/settings.xml");
    // The names are looked up under "menu/", so a button moved out of that menu fails here even if
    // it is still in the window.
    for (const char* button : {"music_on", "music_off", "sound_on", "sound_off", "lang_en", "lang_ru",
                               "screenmode", "clearud", "credits", "rateme", "close"}) {
        auto* item = dynamic_cast<MenuItem*>(getNodeByPath(settings, std::string("menu/") + button));
        EXPECT_TRUE(item) << button;
    }
    // These windows get a lighter check: the layer starts empty, so a child count above zero means
    // that the file was found and gave it nodes.
    for (const char* file : {"ini/layers/credits.xml", "ini/layers/rateme.xml",
                             "ini/layers/awardeveryday.xml", "ini/layers/appgratis_resource.xml"}) {
        IntrusivePtr<LayerExt> layer = create<LayerExt>();
        layer->load(file);
        EXPECT_GT(layer->getChildrenCount(), 0) << file;
    }
}

// Loads 14 products: the four named ones, then "gold" and "level" for each number from 1 to 5.
// Each must be an mlMenuItem with a buy button and, inside that button's normal state, a label for
// the cost.
TEST_F(CampaignScreens, EveryProductHoldsItsBuyButtonsCost) {
    std::vector<std::string> products = {"rewardvideo", "tapjoy", "gift_gold", "item"};
    for (int i = 1; i <= 5; ++i)
        for (const char* kind : {"gold", "level"})
            products.push_back(std::string("com.zembrik.kavrinth.") + kind + std::to_string(i));
    // The macros are set before the loop because the loader puts their values in while it reads a
    // layout; the values themselves are samples that no expectation compares.
    xmlLoader::set_macro("shopitem_caption", "500");
    xmlLoader::set_macro("shopitem_cost", "$0.99");
    xmlLoader::set_macro("video_reward", "60");
    for (const std::string& product : products) {
        IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>("ini/shop/" + product + ".xml");
        ASSERT_TRUE(item) << product;
        EXPECT_TRUE(dynamic_cast<MenuItem*>(getNodeByPath(item, "menu/buy"))) << product;
        EXPECT_TRUE(dynamic_cast<Label*>(getNodeByPath(item, "menu/buy/normal/cost"))) << product;
    }
    // Macros belong to the loader and not to the fixture, so they would otherwise stay set for
    // later tests.
    for (const char* macro : {"shopitem_caption", "shopitem_cost", "video_reward"})
        xmlLoader::erase_macro(macro);
}

// Every campaign question from the game's own files, with the buttons it offers; the one-answer notes
// have only "ok".
TEST_F(CampaignScreens, EveryDialogAnswersThroughItsButtons) {
    struct Case {
        const char* file;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {"ini/dialogs/gameexit.xml", {"ok", "cancel"}},
        {"ini/dialogs/clear_userdata.xml", {"ok", "cancel"}},
        {"ini/dialogs/restart_app.xml", {"ok", "cancel"}},
        {"ini/dialogs/dialog_buygear.xml", {"ok", "cancel"}},
        {"ini/dialogs/dialog_level_locked.xml", {"ok"}},
        {"ini/dialogs/dialog_awardlock.xml", {"ok"}},
        {"ini/dialogs/dialog_failupgrade_gears.xml", {"ok"}},
    };
    // Sample values for the gear dialogs' texts, set before the first dialog is created from its
    // file.
    xmlLoader::set_macro("gearname", "Whetstone");
    xmlLoader::set_macro("gearlevel", "2");
    xmlLoader::set_macro("cost", "120");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* button : c.buttons) {
            IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(c.file, "campaignscreens", false);
            ASSERT_TRUE(dialog);
            std::vector<int> answers;
            dialog->getAnswerListeners().add(1, [&answers](int answer) {
                answers.push_back(answer);
                return true;
            });
            scene->pushLayer(dialog, true);
            // Two frames let the pushed dialog enter the scene before its button is looked up and
            // pressed.
            stage->run(nullptr, 2);
            auto* item = dynamic_cast<MenuItem*>(getNodeByPath(dialog, std::string("menu/") + button));
            ASSERT_TRUE(item) << button;
            EXPECT_TRUE(item->isVisible() && item->isEnabled()) << button;
            item->activate();
            stage->run(nullptr, 2);
            // Fatal, because front() on an empty vector is undefined.
            ASSERT_FALSE(answers.empty()) << button;
            // "ok" must answer 1 and "cancel" 2. The first answer received is the one compared.
            EXPECT_EQ(answers.front(), std::string(button) == "ok" ? 1 : 2) << button;
            // The answer is due within two frames, but the dialog may take these 30 more to leave.
            // The test's own pointer keeps it alive, so its parent can still be asked for after it
            // is removed.
            stage->run(nullptr, 30);
            EXPECT_FALSE(dialog->getParent()) << button << " leaves the dialog on the screen";
        }
    }
    for (const char* macro : {"gearname", "gearlevel", "cost"})
        xmlLoader::erase_macro(macro);
}

// Builds each layout under "ini" and searches the log for the loader's complaints. Failures are
// added without stopping, so one run lists the complaints of the whole folder.
TEST_F(CampaignScreens, EveryShippedScreenBuildsWithNoNameThatNoClassTakes) {
    // The node loader tells each property and element that no class of its node reads: a misspelt one
    // would leave its node as it was without a word.
    int built = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staged / "ini")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        pugi::xml_document document;
        if (!document.load_file(entry.path().c_str())) continue;
        // Files with another root, such as ini/sounds.xml with its "sounds", describe no node and
        // are passed over.
        if (std::string(document.document_element().name()) != "node") continue;
        // The loader takes paths relative to the data folder with forward slashes, as in
        // "ini/shop/item.xml"; generic_string() gives them on Windows too.
        const std::string file = fs::relative(entry.path(), staged).generic_string();
        // Cleared for each file, so a line is reported once and not again for the files that
        // follow.
        logLines.clear();
        // A layout that gives no node is left out of the count but is no failure in itself; its
        // log lines are still searched.
        if (xmlLoader::load_node(file)) ++built;
        for (const std::string& line : logLines)
            if (line.find("no class of node") != std::string::npos) ADD_FAILURE() << line;
    }
    // Keeps the test from passing when the walk found nothing to build.
    EXPECT_GT(built, 0);
}

TEST_F(CampaignScreens, TheCampaignsSoundsAreBuiltAndTheScreensPlayThem) {
    // Each sound's macro stands for its built file.
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_file((staged / "ini/sounds.xml").c_str()));
    const std::pair<const char*, const char*> files[] = {
        {"inventory_action", "inv_clink"}, {"sell_gear", "inv_sell"},      {"buy_gear", "inv_buy"},
        {"quest_done", "quest_done"},      {"daily_award", "daily_award"}, {"sound_button", "ui_click"},
        {"select_place", "ui_place"},      {"sound_open", "ui_open"},      {"sound_close", "ui_close"},
        {"sound_denied", "ui_denied"},     {"ui_tick", "ui_tick"},
    };
    for (const auto& [macro, file] : files) {
        pugi::xml_node sound = sounds.child("sounds").find_child_by_attribute("sound", "name", macro);
        // For "inventory_action" the value must be ##sound_dir##inv_clink##sound_ext##. A macro
        // missing from the file gives an empty value in pugixml, so it fails here and doesn't
        // crash.
        EXPECT_EQ(std::string(sound.attribute("value").value()),
                  std::string("##sound_dir##") + file + "##sound_ext##")
            << macro;
        const fs::path built = staged / "audio/sound_wav" / (std::string(file) + ".wav");
        // The type is checked first because file_size() throws for a missing file. The size bound
        // rejects a file that holds little more than a WAV header.
        EXPECT_TRUE(fs::is_regular_file(built) && fs::file_size(built) > 1000) << built;
    }
    // The buttons and events that play them (the inventory's clink, sale and the gear shop's purchase
    // are played by the code).
    const std::pair<const char*, const char*> plays[] = {
        {"ini/quests/window.xml", "quest_done"},
        {"ini/quests/window.xml", "sound_close"},
        {"ini/layers/awardeveryday.xml", "daily_award"},
        {"ini/layers/awardeveryday.xml", "inventory_action"},
        {"ini/layers/settings.xml", "sound_open"},
        {"ini/layers/settings.xml", "ui_tick"},
        {"ini/layers/settings.xml", "sound_close"},
        {"ini/layers/gamemode.xml", "sound_open"},
        {"ini/layers/gamemode.xml", "ui_tick"},
        {"ini/layers/gamemode.xml", "sound_button"},
        {"ini/layers/credits.xml", "sound_open"},
        {"ini/layers/rateme.xml", "sound_button"},
        {"ini/dialogs/gameexit.xml", "sound_open"},
        {"ini/dialogs/clear_userdata.xml", "sound_open"},
        {"ini/dialogs/restart_app.xml", "sound_open"},
        {"ini/dialogs/dialog_level_locked.xml", "sound_denied"},
        {"ini/dialogs/dialog_awardlock.xml", "sound_denied"},
        {"ini/inventory/dialog_base.xml", "sound_open"},
        {"ini/dialogs/dialog_buygear.xml", "sound_button"},
        {"ini/mapscene/flag0.xml", "sound_button"},
    };
    // The quotes are part of the search: "##ui_tick##" must be a whole attribute value, so a
    // longer value that merely contains the macro doesn't count. The match may be anywhere in the
    // file, whichever node it belongs to.
    for (const auto& [file, macro] : plays)
        EXPECT_NE(text(file).find(std::string("\"##") + macro + "##\""), std::string::npos)
            << file << " " << macro;
}

}  // namespace
