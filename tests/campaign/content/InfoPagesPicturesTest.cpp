// The pages that tell the player what a tower, a gear or a Murk is, as the game ships them: every tower's
// and every gear kind's page drawn headless at half size in English and Russian and compared with the
// pictures in reference/, the field guide opened by the map's button with a few units met, and the taps
// that reach the pages: a card of the guide, the inventory's "info" button with a tower or a gear chosen,
// and a gear won on the result screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/CampaignPicturesTest.h"
#include "../support/CampaignSetUp.h"
#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/InventoryGear.h"
#include "battle/menus/VictoryMenu.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/xmlLoader.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../campaign/content";
const char* const kGears[] = {"power", "rate", "radius", "crit", "critvalue"};

class InfoPages : public campaigntest::CampaignPicturesTest {
protected:
    void SetUp() override {
        if (!kavtest::stagedArt()) GTEST_SKIP() << "the game's art is not staged";
        ASSERT_NO_FATAL_FAILURE(openFolder("infopages"));
        UserData::getInstance()->set<bool>("usetutorial", false);
        ASSERT_NO_FATAL_FAILURE(showStage({"images", "inv", "shop", "uniticons"}, "uniticons::bolter.png"));
        campaigntest::registerInventoryKinds();
        // The quests' kinds, as the start-up registers them, for the map's quest scrolls.
        campaigntest::registerQuestKinds();
        LevelParams::getInstance()->clear();
        LevelParams::getInstance()->load();
        campaigntest::reloadGearTables();
        startQuests();
    }

    void TearDown() override {
        scene.reset();
        closeStage();
        ProgramTest::TearDown();
        campaigntest::forgetPlayer();
        restoreQuestsAndGold();
    }

    ::testing::AssertionResult matches(const std::string& name) const {
        return kavtest::matchesReferenceFrom(launchDirectory, stage->view(), kArea, name);
    }

    // Coarse frames by default: the pictures judge where the windows' actions end.
    void run(float seconds, float step = 0.1f) {
        for (float t = 0; t + step / 2 < seconds; t += step)
            stage->run(nullptr, 1, step);
    }

    // A plain scene under the page, as any screen that opens it.
    void showEmptyScene() {
        scene = ::create<SmartScene>(IntrusivePtr<Layer>(Layer::create()));
        stage->run(scene.get(), 1);
    }

    Layer* topLayer() const {
        if (!scene || scene->getGroups().size() < 2) return nullptr;
        return scene->getGroups().back().back().get();
    }
    void closeTop() {
        if (Layer* layer = topLayer()) layer->removeFromParent();
        run(0.1f);
    }
    std::string topName() const { return topLayer() ? topLayer()->getName() : std::string("(none)"); }

    static std::string textOf(Node* page, const char* path) {
        auto* label = dynamic_cast<Label*>(getNodeByPath(page, path));
        return label ? label->getString() : std::string("(no label ") + path + ")";
    }

    IntrusivePtr<SmartScene> scene;
};

}  // namespace

// Every tower of the tower table and every gear kind of the gear tables has a page, in both languages,
// whose texts are translated and whose close button closes it.
TEST_F(InfoPages, EveryTowerAndGearPageInEnglishAndRussian) {
    struct Page {
        std::string file;
        std::string picture;
    };
    std::vector<Page> pages;
    for (const std::string& tower : mlTowersInfo::getInstance()->getTowerNames())
        pages.push_back({"ini/unitinfo/" + tower + ".xml", "towerinfo_" + tower});
    ASSERT_FALSE(pages.empty()) << "the tower table lists no tower";
    for (const char* gear : kGears)
        pages.push_back(
            {std::string("ini/unitinfo/levelaward_") + gear + ".xml", std::string("gearinfo_") + gear});
    pages.push_back({"ini/unitinfo/levelaward_empty.xml", "gearinfo_empty"});
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        for (const Page& page : pages) {
            SCOPED_TRACE(page.file);
            showEmptyScene();
            IntrusivePtr<Layer> layer = xmlLoader::load_node<Layer>(page.file);
            ASSERT_TRUE(layer);
            scene->pushLayer(layer, true);
            run(0.5f);
            for (const char* path : {"window/caption", "window/name", "window/desc"}) {
                const std::string text = textOf(layer, path);
                EXPECT_EQ(text.find('_'), std::string::npos) << path << " shows the id " << text;
            }
            EXPECT_TRUE(matches(page.picture + "_" + language));
            auto* close = dynamic_cast<MenuItem*>(getNodeByPath(layer, "window/menu/ok"));
            ASSERT_TRUE(close);
            tap(close);
            run(0.1f);
            EXPECT_EQ(topLayer(), nullptr);
            scene.reset();
        }
    }
}

// The map's guide button opens the guide; the cards of the units met show them and open their pages, the
// others are dark and do nothing.
TEST_F(InfoPages, TheGuideFromTheMapsButton) {
    UserData::getInstance()->set("createdunits", "pebbling,reedhound,gnatkite,bolter,mortar");
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        scene = ::create<MapScene>();
        ASSERT_TRUE(scene);
        stage->run(scene.get(), 1);
        auto* map = dynamic_cast<MapLayer*>(scene->getMainLayer().get());
        ASSERT_TRUE(map);
        if (map->getQuestsMenu()) map->getQuestsMenu()->setVisible(false);
        run(2.0f, 0.25f);
        auto* button = dynamic_cast<MenuItem*>(getNodeByPath(map, "menu/wiki"));
        ASSERT_TRUE(button);
        tap(button);
        Layer* guide = topLayer();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->getName(), "wiki_units");
        run(0.5f);
        EXPECT_TRUE(matches(std::string("wiki_map_") + language));

        auto* cards = getNodeByPath<ScrollMenu>(guide, "units2");
        ASSERT_TRUE(cards);
        // A card for every unit the shipped guide lists, in its order.
        std::vector<std::string> names;
        for (const IntrusivePtr<mlMenuItem>& card : cards->getItems())
            names.push_back(card->getName());
        EXPECT_EQ(names, kavtest::guideCards());
        for (const char* unknown : {"clayback", "prism"}) {
            auto* card = dynamic_cast<MenuItem*>(cards->getItemByName(unknown));
            ASSERT_TRUE(card) << unknown;
            EXPECT_FALSE(card->isEnabled()) << unknown;
            tap(card);
            EXPECT_EQ(topLayer(), guide) << unknown;
        }
        for (const char* met : {"gnatkite", "mortar"}) {
            auto* card = dynamic_cast<MenuItem*>(cards->getItemByName(met));
            ASSERT_TRUE(card) << met;
            EXPECT_TRUE(card->isEnabled()) << met;
            tap(card);
            EXPECT_EQ(topName(), std::string("unitinfo_") + met);
            closeTop();
            EXPECT_EQ(topLayer(), guide);
        }
        // The macros of the units met are gone once the guide is built.
        EXPECT_EQ(xmlLoader::macros.count("pebbling_enabled"), 0u);
        scene.reset();
    }
}

// The inventory's "info" button shows the chosen tower's page, or the chosen gear's.
TEST_F(InfoPages, TheInventorysInfoButtonShowsTheTowerOrTheGear) {
    InventoryGear::getInstance()->addGear("crit", 2);
    IntrusivePtr<InventoryLayer> inventory = create<InventoryLayer>(InventoryLayer::kLayoutPath);
    ASSERT_TRUE(inventory);
    scene = ::create<SmartScene>(IntrusivePtr<Layer>(inventory));
    stage->run(scene.get(), 10);
    auto* info = dynamic_cast<MenuItem*>(getNodeByPath(inventory, "unitdetails/menu/info"));
    ASSERT_TRUE(info);
    const std::vector<std::string> towers = mlTowersInfo::getInstance()->getTowerNames();
    ASSERT_FALSE(towers.empty()) << "the tower table lists no tower";
    for (const std::string& tower : towers) {
        inventory->onUnitSelected(tower);
        ASSERT_TRUE(info->isVisible());
        tap(info);
        EXPECT_EQ(topName(), "unitinfo_" + tower);
        closeTop();
    }
    ASSERT_FALSE(InventoryGear::getInstance()->getGears().empty());
    inventory->onGearSelected(InventoryGear::getInstance()->getGears().front(), 1);
    tap(info);
    EXPECT_EQ(topName(), "levelaward_crit");
}

// The gears won on a result screen open their pages; the first screen ever gives a Mainspring first.
TEST_F(InfoPages, AGearWonOnTheResultScreenOpensItsPage) {
    for (const bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        UserData::getInstance()->set<int>("VictoryMenu_generateAward", 0);
        showEmptyScene();
        IntrusivePtr<VictoryMenu> result = ::create<VictoryMenu>(victory, 45, 3);
        ASSERT_TRUE(result);
        scene->addChild(result);
        run(1.0f);
        const char* expected[] = {"levelaward_rate", "levelaward_radius", "levelaward_radius"};
        for (int i = 1; i <= 3; ++i) {
            auto* slot =
                dynamic_cast<MenuItem*>(getNodeByPath(result, "window/awards/award" + std::to_string(i)));
            ASSERT_TRUE(slot) << i;
            ASSERT_TRUE(slot->isVisible()) << i;
            tap(slot);
            EXPECT_EQ(topName(), expected[i - 1]);
            closeTop();
        }
        // A slot beyond the awards shown has the empty page.
        result->showAwardInfo(nullptr, 5);
        EXPECT_EQ(topName(), "levelaward_empty");
        scene.reset();
    }
}
