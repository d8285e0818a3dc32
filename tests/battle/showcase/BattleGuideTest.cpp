// The field guide and the glimmer shop from the battle, on the shipped level 0 drawn headless at half
// size: the first tower raised is written down and shows its new-unit icon, whose tap opens the tower's
// page; the HUD's guide button then opens the guide, drawn over the counters, with that tower's card lit,
// and a Murk met long ago opens as the guide's page, not as a new one; with every unit met, every name
// stays on its card; a crate bought in the shop is counted in on the shop's own counter. In English and
// Russian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/units/Unit.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/waves/WaveGenerator.h"
#include "campaign/shop/ShopLayer.h"
#include "engine/support/ImageTest.h"
#include "engine/support/ShadedFrame.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/loader/NodeExt.h"
#include "framework/widgets/Text.h"
#include "framework/loader/xmlLoader.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"

using namespace cocos2d;

namespace {

class BattleGuide : public kavtest::ProgramTest {
protected:
    // Coarse frames: what is judged here is where things end up, and each battle frame is dear.
    static constexpr float kFrame = 0.1f;

    void SetUp() override {
        if (!kavtest::stagedArt()) GTEST_SKIP() << "the game's art is not staged";
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("battleguide", {.enter = true, .savesInside = true}));
        // The staged game inside the program folder, as the game finds it beside the executable.
        kavtest::linkStagedData(root);
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        captureLog();
        freshUserData();
        UserData::getInstance()->set<bool>("usetutorial", false);
        useLanguage("en");
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
        Achievements::getInstance()->clear();
        Achievements::getInstance()->load();
        WaveGenerator::getInstance()->reset();
        TutorialManager::getInstance()->reset();
        battletest::registerGameTypes();
        mlTowersInfo::getInstance()->clear();
        mlTowersInfo::getInstance()->load();
        kavtest::loadSheets({"title", "game", "gameother", "images", "towers", "units", "fx", "uniticons"});
        ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("game::hud/wiki.png"))
            << "the game's art is not staged";
        srand(7);
    }

    void TearDown() override {
        scene.reset();
        stage.reset();
        TutorialManager::getInstance()->reset();
        ImageManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        Achievements::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
        Language::getInstance()->onCreate();
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
    }

    static void useLanguage(const std::string& code) {
        FileUtils::getInstance()->purgeCachedEntries();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage(code);
        // The language's own fonts (the Cyrillic pages) come first.
        Language::getInstance()->rebuildSearchPaths();
    }

    void run(float seconds) { kavtest::runFor(*stage, seconds, kFrame); }

    Layer* topLayer() const {
        if (!scene || scene->getGroups().size() < 2) return nullptr;
        return scene->getGroups().back().back().get();
    }
    std::string topName() const { return topLayer() ? topLayer()->getName() : std::string("(none)"); }

    void tap(Node* node) {
        const Vec2 point = node->getParent()->convertToWorldSpace(node->getPosition());
        InputInjection::touchBegan(7, point);
        InputInjection::touchEnded(7, point);
        stage->run(nullptr, 1, kFrame);
    }

    // A level (the first by default) on a fresh half-size stage, its waves held: the battle's layer, or
    // null without a view or a battle.
    GameLayer* openBattle(int level = 0) {
        stage.reset();
        stage = kavtest::halfSizeStage();
        if (!stage->view()) return nullptr;
        scene = ::create<GameScene>(level, 0);
        if (!scene) return nullptr;
        stage->run(scene.get(), 1);
        if (!GameLayer::current) return nullptr;
        WaveGenerator::getInstance()->setRunning(false);
        return GameLayer::current;
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<GameScene> scene;

private:
    std::vector<std::string> _searchPaths;
};

}  // namespace

TEST_F(BattleGuide, TheFirstTowerRaisedIsInTheGuideOpenedFromTheHud) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        UserData::getInstance()->set("createdunits", "pebbling");
        UserData::getInstance()->set<bool>("showunitinfo_bolter", false);
        GameLayer* layer = openBattle();
        ASSERT_TRUE(layer);

        // The first Bolt Thrower, raised on the place tapped: written down, and its icon opens its page.
        layer->setInputAllowed(true);
        run(0.5f);
        battletest::tapMap(layer, Vec2(470, 461));
        run(0.5f);
        MenuCreateTower* build = layer->getBuildMenu();
        ASSERT_TRUE(build && !build->isHidden());
        ASSERT_TRUE(layer->getSelectedTowerPlace());
        // The bar's choice, as its confirmation makes it.
        ASSERT_TRUE(layer->getBoard().buildTower("bolter"));
        EXPECT_EQ(UserData::getInstance()->get("createdunits"), "pebbling,bolter");
        auto* icon = dynamic_cast<UnitInfo*>(layer->getInterface()->getChildByName("unitinfo"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->getPagePath(), "ini/unitinfo/bolter.xml");
        run(1.2f);
        icon->getCallback("showinfo")(icon);
        EXPECT_EQ(topName(), "unitinfo_bolter");
        topLayer()->removeFromParent();
        // Back on the battle, the icon shrinks away.
        run(0.5f);
        EXPECT_FALSE(layer->getInterface()->getChildByName("unitinfo"));

        // The HUD's button, once the first wave's entrance has been shown and the menu answers.
        auto* button = dynamic_cast<MenuItem*>(getNodeByPath(layer, "interface/menu/wiki"));
        ASSERT_TRUE(button);
        layer->getMenu()->setEnabled(true);
        tap(button);
        Layer* guide = topLayer();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->getName(), "wiki_units");
        auto* cards = getNodeByPath<ScrollMenu>(guide, "units2");
        ASSERT_TRUE(cards);
        for (const char* met : {"pebbling", "bolter"})
            EXPECT_TRUE(cards->getItemByName(met) && cards->getItemByName(met)->isEnabled()) << met;
        for (const char* unknown : {"reedhound", "mortar"})
            EXPECT_FALSE(cards->getItemByName(unknown) && cards->getItemByName(unknown)->isEnabled())
                << unknown;
        run(0.5f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../battle/showcase",
                                              std::string("wiki_battle_") + language));
        // A card opens the page over the guide, through the game layer.
        tap(cards->getItemByName("bolter"));
        EXPECT_EQ(topName(), "unitinfo_bolter");
        topLayer()->removeFromParent();
        run(0.5f);
        // A Murk met long ago is the guide's, not a new one.
        tap(cards->getItemByName("pebbling"));
        ASSERT_EQ(topName(), "unitinfo_pebbling");
        auto* caption = getNodeByPath<Label>(topLayer(), "window/caption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->getString(), std::string(language) == "en" ? "Murk" : "Тварь Мути");
        run(0.5f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../battle/showcase",
                                              std::string("wiki_murk_") + language));
        scene.reset();
        stage->run(Scene::create(), 1);
    }
}

// The glim cart of the cart track is met as it rolls in, as a Murk walking in is: the Murk that catch
// it cost lanterns, so its icon opens its page and the guide lights its card.
TEST_F(BattleGuide, TheGlimCartIsMetWhenItRollsIn) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        UserData::getInstance()->set("createdunits", "pebbling");
        UserData::getInstance()->set<bool>("showunitinfo_glimcart", false);
        GameLayer* layer = openBattle(5);
        ASSERT_TRUE(layer);
        run(0.5f);
        EXPECT_EQ(UserData::getInstance()->get("createdunits"), "pebbling,glimcart");
        auto* icon = dynamic_cast<UnitInfo*>(layer->getInterface()->getChildByName("unitinfo"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->getPagePath(), "ini/unitinfo/glimcart.xml");
        run(1.2f);
        icon->getCallback("showinfo")(icon);
        ASSERT_EQ(topName(), "unitinfo_glimcart");
        auto* caption = getNodeByPath<Label>(topLayer(), "window/caption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->getString(), std::string(language) == "en" ? "Keep it safe" : "Берегите её");
        scene.reset();
        stage->run(Scene::create(), 1);
    }
}

// Every card of the guide with every unit met: each name stays on its card's parchment, under the
// portrait, in English and Russian (the longest names run to two lines).
TEST_F(BattleGuide, EveryNameStaysOnItsCard) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        const std::vector<std::string> units = kavtest::guideCards();
        ASSERT_FALSE(units.empty()) << "the shipped guide lists no card";
        std::string met;
        for (const std::string& unit : units)
            met += (met.empty() ? "" : ",") + unit;
        UserData::getInstance()->set("createdunits", met);
        GameLayer* layer = openBattle();
        ASSERT_TRUE(layer);
        layer->getCallback("wiki")(nullptr);
        Layer* guide = topLayer();
        ASSERT_TRUE(guide);
        ASSERT_EQ(guide->getName(), "wiki_units");
        auto* cards = getNodeByPath<ScrollMenu>(guide, "units2");
        ASSERT_TRUE(cards);
        std::vector<std::string> named;
        // Every card shows at once, whole inside the grid's clip: none waits below it unseen.
        const Rect clip(cards->convertToWorldSpace(cards->getScissorRect().origin),
                        cards->getScissorRect().size);
        float nameScale = 0;
        for (const IntrusivePtr<mlMenuItem>& card : cards->getItems()) {
            SCOPED_TRACE(card->getName());
            Node* name = card->getChildByName("name");
            Node* portrait = card->getChildByName("portrait");
            ASSERT_TRUE(name && portrait);
            EXPECT_TRUE(name->isVisible());
            named.push_back(card->getName());
            const Rect shown(card->getParent()->convertToWorldSpace(card->getBoundingBox().origin),
                             card->getBoundingBox().size);
            EXPECT_TRUE(clip.containsPoint(shown.origin) &&
                        clip.containsPoint(Vec2(shown.getMaxX(), shown.getMaxY())))
                << shown.origin.x << "," << shown.origin.y << " outside " << clip.origin.x << ","
                << clip.origin.y << " " << clip.size.width << "x" << clip.size.height;
            // The names read alike: one scale for all, the smallest any of them needs.
            if (nameScale == 0) nameScale = name->getScaleX();
            EXPECT_FLOAT_EQ(name->getScaleX(), nameScale);
            // The parchment of the 120 x 150 card lies 11 pixels inside its edge; the portrait's medallion
            // (a 61-pixel radius at three quarters) reaches down to 46 pixels below its centre, and a name's
            // letters, outlined past their box, keep 3 pixels more clear of its ring.
            const Rect box = name->getBoundingBox();
            EXPECT_GE(box.getMinX(), 11);
            EXPECT_LE(box.getMaxX(), 109);
            EXPECT_GE(box.getMinY(), 11);
            EXPECT_LE(box.getMaxY(), portrait->getPositionY() - 49);
        }
        EXPECT_EQ(named, units);
        run(0.5f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../battle/showcase",
                                              std::string("wiki_every_name_") + language));
        scene.reset();
        stage->run(Scene::create(), 1);
    }
}

// Every page of the guide, under each title it can wear (its own, and the one it takes when a unit is
// first met), keeps its title on the plaque it stands on, clear of the plaque's rim, in both languages.
TEST_F(BattleGuide, EveryPageTitleStaysOnItsPlaque) {
    const char* const pages[] = {"pebbling", "reedhound",   "clayback",  "gnatkite",   "eelwhip",
                                 "fogwisp",  "mossmound",   "bogmender", "hivebearer", "peatburner",
                                 "latchkin", "houndcaller", "bolter",    "mortar",     "coil",
                                 "prism",    "brazier",     "rime",      "glimcart"};
    // The timber plaque's rim and a little air inside it.
    constexpr float kRim = 16;
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        for (const char* unit : pages) {
            SCOPED_TRACE(unit);
            IntrusivePtr<Layer> page =
                xmlLoader::load_node<Layer>(std::string("ini/unitinfo/") + unit + ".xml");
            ASSERT_TRUE(page);
            auto* title = getNodeByPath<Text>(page, "window/caption");
            Node* plaque = getNodeByPath(page, "window/header");
            ASSERT_TRUE(title && plaque);
            std::vector<std::string> captions{title->getSourceText()};
            if (auto* described = dynamic_cast<NodeExt*>(page.get()))
                if (std::string firstMet = described->getParamCollection().get("caption_firstmet");
                    !firstMet.empty())
                    captions.push_back(firstMet);
            const Rect board = plaque->getBoundingBox();
            for (const std::string& caption : captions) {
                SCOPED_TRACE(caption);
                xmlLoader::set_property(title, "text", caption);
                const Rect box = title->getBoundingBox();
                EXPECT_GE(box.getMinX(), board.getMinX() + kRim) << box.size.width;
                EXPECT_LE(box.getMaxX(), board.getMaxX() - kRim) << box.size.width;
            }
        }
    }
}

// A window over the battle shades all that lies beneath it: the field, the counters, the new-unit icons
// in their column and the glim cart rolling in. The battle stands still under the window, so each pixel
// of the frame with the shade is the frame before it, darkened.
TEST_F(BattleGuide, ADialogsShadeDarkensAllBeneathIt) {
    UserData::getInstance()->set("createdunits", "pebbling");
    UserData::getInstance()->set<bool>("showunitinfo_glimcart", false);
    GameLayer* layer = openBattle(5);
    ASSERT_TRUE(layer);
    run(3.0f);
    ASSERT_TRUE(layer->getInterface()->getChildByName("unitinfo")) << "the glim cart's icon";
    int width = 0, height = 0;
    const std::vector<unsigned char> open = stage->view()->captureFrame(&width, &height);
    IntrusivePtr<Layer> window(Layer::create());
    scene->pushLayer(window, true);
    run(1.0f);
    const std::vector<unsigned char> shaded = stage->view()->captureFrame();
    EXPECT_EQ(kavtest::leftBrightUnderShade(open, shaded, width, height), "");
    scene.reset();
    stage->run(Scene::create(), 1);
}

// The glimmer shop from the HUD's button: a crate bought there leaves the shop open, its own counter over
// the battle's (which shows no glimmers) counting the crate's glimmers in.
TEST_F(BattleGuide, ACrateBoughtInTheBattleShopIsCountedInItsOwnCounter) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        kavtest::loadSheets(
            {"title", "game", "gameother", "images", "towers", "units", "fx", "uniticons", "shop"});
        GameLayer* layer = openBattle();
        ASSERT_TRUE(layer);
        ScoreCounter* counters = ScoreCounter::getInstance();
        counters->add(ScoreCounter::kGold, 40 - counters->get(ScoreCounter::kGold));
        auto* button = dynamic_cast<MenuItem*>(getNodeByPath(layer, "interface/menu/shop"));
        ASSERT_TRUE(button);
        layer->getMenu()->setEnabled(true);
        tap(button);
        auto* shop = dynamic_cast<ShopLayer*>(topLayer());
        ASSERT_TRUE(shop);
        run(1.0f);

        inapp::PurchaseResult bought;
        bought.result = 0;
        bought.productId = ShopLayer::levelProduct(1);
        shop->request_answer(bought);
        run(1.0f);
        // The first lantern kit grants its 300 glimmers.
        EXPECT_EQ(counters->get(ScoreCounter::kGold), 340);
        EXPECT_FALSE(shop->isClosing());
        EXPECT_EQ(topLayer(), shop);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../battle/showcase",
                                              std::string("shop_crate_") + language));
        scene.reset();
        stage->run(Scene::create(), 1);
    }
}
