// The bonus items and the tutorials as a new player sees them, drawn headless at half size from the
// staged game data and compared with the pictures in reference/: the first level with its satchel open
// and two charms cooling, the L0 tutorials over the battle, the item shop's cards and one upgrade page
// (both in English and Russian), and a Murk's page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/BattleTouches.h"
#include "../support/GameTypes.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ItemShop.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveIcon.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../battle/showcase";

class ItemsPictures : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("items-pictures", {.enter = true, .savesInside = true}));
        stage = kavtest::halfSizeStage();
        ASSERT_NE(stage->view(), nullptr);
        // Screen anchors are measured anew on this view.
        resetScreenSizeOfPoints();
        captureLog();
        freshUserData();
        useLanguage("en");
        ScoreCounter::getInstance()->reload();
        battletest::registerGameTypes();
        // The game's items, once per run, whoever read the tables before.
        if (!DataBase::getInstance()->hasValue("bonusitem_dynamit", "cost5", 0))
            DataBase::getInstance()->onCreate();
        kavtest::loadSheets({"title", "game", "gameother", "images", "splash", "tesla_lighting", "towers",
                             "units", "fx", "uniticons"});
        ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("game::box/open.png"))
            << "the game's art is not staged";
        ItemShop::initBonusItems();
        TutorialManager::getInstance()->reset();
    }

    void TearDown() override {
        TutorialManager::getInstance()->reset();
        battle.reset();
        scene.reset();
        stage.reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        ImageManager::getInstance()->reset();
        kavtest::useProgramResources();
        Language::getInstance()->onCreate();
        resetScreenSizeOfPoints();
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }

    static void useLanguage(const std::string& code) { kavtest::useStagedLanguage(code); }

    // The first level, its waves held so the picture does not depend on the creeps.
    GameLayer* openBattle() {
        battle = ::create<GameScene>(0, 0);
        if (!battle) return nullptr;
        stage->run(battle.get(), 1);
        WaveGenerator::getInstance()->setRunning(false);
        // The Hearth's flame stands still: which of its frames shows would hang on the build's timing.
        if (Node* hearth = battle->getGameLayer()->getObjects()->getChildByName("greathearth"))
            if (Node* flame = hearth->getChildByName("sprite")) flame->stopAllActions();
        return battle->getGameLayer();
    }

    // A plain wooden screen for the shop and the pages.
    void showScreen() {
        auto screen = Layer::create();
        scene = ::create<SmartScene>(IntrusivePtr<Layer>(screen));
        stage->run(scene.get(), 1);
    }

    void run(float seconds, float dt = kFrame) { kavtest::runFor(*stage, seconds, dt); }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<GameScene> battle;
    IntrusivePtr<SmartScene> scene;
};

}  // namespace

TEST_F(ItemsPictures, TheOpenSatchelWithTwoCharmsCooling) {
    GameLayer* layer = openBattle();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->getBoxMenus().empty());
    BoxMenu* box = layer->getBoxMenus().front().get();
    box->enableItems();
    run(45, 0.5f);  // every charm ready
    box->open();
    box->onItemUsed("bonusitem_dynamit");
    box->onItemUsed("bonusitem_lighting");
    run(8);
    EXPECT_EQ(box->getStateId(), BoxMenu::kStateOpen);
    EXPECT_TRUE(box->findItem("bonusitem_icebomb")->isVisible());
    EXPECT_EQ(box->findItem("bonusitem_dynamit")->getStateId(), MenuItemCooldown::kStateCooldown);
    EXPECT_EQ(box->findItem("bonusitem_icebomb")->getStateId(), MenuItemCooldown::kStateReady);
    // Each count, "9" or "10", sits inside its badge's ink pill, and the badge stays over its own charm,
    // clear of the next one.
    for (const char* item : {"bonusitem_dynamit", "bonusitem_landmine", "bonusitem_firerain",
                             "bonusitem_firebomb", "bonusitem_icebomb"}) {
        SCOPED_TRACE(item);
        MenuItemCooldown* charm = box->findItem(item);
        ASSERT_TRUE(charm);
        auto* count = dynamic_cast<Text*>(charm->getChildByName("count"));
        Node* badge = charm->getChildByName("badge");
        ASSERT_TRUE(count && badge);
        EXPECT_EQ(count->getString(), std::string(item) == "bonusitem_dynamit" ? "9" : "10");
        const Rect pill = badge->getBoundingBox();
        const Rect digits = count->getBoundingBox();
        EXPECT_GE(digits.getMinX(), pill.getMinX() + 4) << digits.size.width;
        EXPECT_LE(digits.getMaxX(), pill.getMaxX() - 4) << digits.size.width;
        EXPECT_GE(pill.getMinX(), 0);
        EXPECT_LE(pill.getMaxX(), charm->getContentSize().width);
    }
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "satchel_open_cooling"));
}

TEST_F(ItemsPictures, TheFirstLevelsTutorialsInOrder) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // The draws of the battle (a wave icon's place among them), whatever ran before in the process.
        std::srand(7);
        GameLayer* layer = openBattle();
        ASSERT_NE(layer, nullptr);
        // A new player on a battle already on screen: the events come from here on.
        for (const char* name : {"t_build", "t_wave", "t_box", "t_box2"})
            UserData::getInstance()->set<int>(std::string("tutorial") + name, 0);
        TutorialManager::getInstance()->reset();
        TutorialManager* tutorials = TutorialManager::getInstance();
        auto current = [&] { return tutorials->getCurrent() ? tutorials->getCurrent()->getName() : ""; };

        // The first wave's horn comes up as in a real start, and with it "level0_enter".
        WaveGenerator::getInstance()->setRunning(true);
        Node* interface = layer->getChildByName("interface");
        ASSERT_TRUE(interface);
        for (int frame = 0; frame < 600 && !interface->getChildByName("waveicon"); ++frame)
            run(kFrame);
        Node* horn = interface->getChildByName("waveicon");
        ASSERT_TRUE(horn);
        EXPECT_FALSE(WaveGenerator::getInstance()->isRunning());  // it waits for a tap
        EXPECT_EQ(current(), "t_build");
        EXPECT_GE(ScoreCounter::getInstance()->get(0), 320);
        // The pad the bubble asks for glows before any tap, and that glow outlives a tap elsewhere.
        Node* first = layer->getObjects()->getChildByName("first");
        ASSERT_TRUE(first);
        Node* hint = first->getChildByName("hint");
        ASSERT_TRUE(hint);
        EXPECT_TRUE(hint->isVisible());
        for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
            if (place.get() == first) continue;
            EXPECT_FALSE(place->getChildByName("hint")->isVisible()) << place->getName();
        }
        auto* pad = dynamic_cast<TowerPlace*>(first);
        ASSERT_TRUE(pad);
        pad->select();
        pad->deselect();
        EXPECT_TRUE(hint->isVisible());
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_build_") + language));
        EXPECT_TRUE(tutorials->dispatch("level_buildtower"));
        EXPECT_EQ(current(), "t_wave");
        EXPECT_FALSE(hint->isVisible());
        // Its arrow stands beside the horn, and points at it.
        Node* arrow = tutorials->getCurrent()->getChildByName("arrow");
        ASSERT_TRUE(arrow);
        const Vec2 fromHorn = arrow->getParent()->convertToWorldSpace(arrow->getPosition()) -
                              horn->getParent()->convertToWorldSpace(horn->getPosition());
        EXPECT_NEAR(fromHorn.length(), 66, 10);
        const float pointing = arrow->getRotation() * static_cast<float>(M_PI) / 180;
        const Vec2 tip(-std::sin(pointing), -std::cos(pointing));  // the image points down, turned clockwise
        EXPECT_LT(tip.dot(fromHorn.getNormalized()), -0.95f);
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_wave_") + language));
        // Its bubble, at full size, keeps clear of every pad and of the tower that rises on one.
        Node* bubble = tutorials->getCurrent()->getChildByName("bubble");
        Node* panel = bubble ? bubble->getChildByName("panel") : nullptr;
        ASSERT_TRUE(panel);
        const Rect box(bubble->getParent()->convertToWorldSpace(bubble->getPosition()) + panel->getPosition(),
                       panel->getContentSize());
        ASSERT_GT(box.size.width, 0);
        for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
            const Vec2 at = place->getParent()->convertToWorldSpace(place->getPosition());
            EXPECT_FALSE(box.intersectsRect(Rect(at.x - 60, at.y - 50, 120, 160))) << place->getName();
        }
        EXPECT_FALSE(layer->isInputAllowed());
        // The tap on the horn closes the bubble and takes the horn away.
        IntrusivePtr<WaveIcon> tapped(dynamic_cast<WaveIcon*>(horn));
        ASSERT_TRUE(tapped);
        tapped->onClick(nullptr);
        EXPECT_EQ(current(), "");
        EXPECT_FALSE(interface->getChildByName("waveicon"));
        EXPECT_TRUE(tutorials->dispatch("level_startwave1"));
        EXPECT_EQ(current(), "t_box");
        EXPECT_FALSE(WaveGenerator::getInstance()->isRunning());
        run(0.5f, 0.1f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_box_") + language));
        // Closed with the satchel shut, it brings no hint about the charms inside; the waves go on.
        tutorials->close(tutorials->getCurrent());
        EXPECT_EQ(current(), "");
        EXPECT_TRUE(WaveGenerator::getInstance()->isRunning());
        ASSERT_FALSE(layer->getBoxMenus().empty());
        BoxMenu* satchel = layer->getBoxMenus().front().get();
        satchel->open();
        EXPECT_EQ(current(), "t_box2");
        // The keg's bubble says how a charm is dropped: a tap on it, then one on the road.
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_box2_") + language));
        EXPECT_TRUE(tutorials->dispatch("boxmenu_item_did_created"));
        EXPECT_EQ(current(), "");
        // Shown once each: a second visit of the level shows none of them.
        EXPECT_FALSE(tutorials->dispatch("level0_enter"));
        stage->run(Scene::create(), 1);
        battle.reset();
    }
}

// The second level is the first with props a tap clears: as it starts, a hint says what the taps on a
// thornbush and a mossy rock do, and a tap closes it; the next says whose the tower off the pads is.
TEST_F(ItemsPictures, TheSecondLevelTeachesClearingItsProps) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        std::srand(7);
        UserData::getInstance()->set<int>("tutorialt_clear", 0);
        UserData::getInstance()->set<int>("tutorialt_ally", 0);
        TutorialManager* tutorials = TutorialManager::getInstance();
        tutorials->reset();
        battle = ::create<GameScene>(1, 0);
        ASSERT_TRUE(battle);
        stage->run(battle.get(), 1);
        // The level starts with the first wave's horn, which then waits for a tap.
        WaveGenerator::getInstance()->setRunning(true);
        for (int frame = 0; frame < 1200 && !tutorials->getCurrent(); ++frame)
            run(kFrame);
        ASSERT_TRUE(tutorials->getCurrent());
        // The Hearth's flame stands still: which of its frames shows would hang on the build's timing.
        if (Node* hearth = battle->getGameLayer()->getObjects()->getChildByName("greathearth"))
            if (Node* flame = hearth->getChildByName("sprite")) flame->stopAllActions();
        EXPECT_EQ(tutorials->getCurrent()->getName(), "t_clear");
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_clear_") + language));
        battletest::dispatchTap(Vec2(683, 384));
        // Then the word on the level's given tower, which stands by the road off any pad from the start:
        // it names the tower as the build bar does, and its box leaves the tower in view.
        ASSERT_TRUE(tutorials->getCurrent());
        EXPECT_EQ(tutorials->getCurrent()->getName(), "t_ally");
        const std::string bolter = Language::getInstance()->string("bolter_name");
        auto* said = getNodeByPath<Label>(tutorials->getCurrent(), "bubble/text1");
        ASSERT_TRUE(said);
        EXPECT_NE(said->getString().find(bolter), std::string::npos) << said->getString();
        Unit* given = nullptr;
        for (const IntrusivePtr<Unit>& unit : battle->getGameLayer()->getBoard().getUnits())
            if (unit->getUnitType() == UNIT_TYPE_TOWER) given = unit.get();
        ASSERT_TRUE(given) << "the given tower is not on the field as the word about it shows";
        Node* panel = getNodeByPath(tutorials->getCurrent(), "bubble/panel");
        ASSERT_TRUE(panel);
        const Rect box = panel->getBoundingBox();
        const Rect hint(panel->getParent()->convertToWorldSpace(box.origin), box.size);
        const Vec2 foot = given->getParent()->convertToWorldSpace(given->getPosition());
        EXPECT_FALSE(hint.intersectsRect(Rect(foot.x - 40, foot.y, 80, 90))) << "the hint covers the tower";
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("tutorial_ally_") + language));
        battletest::dispatchTap(Vec2(683, 384));
        EXPECT_FALSE(tutorials->getCurrent());
        stage->run(Scene::create(), 1);
        battle.reset();
    }
}

TEST_F(ItemsPictures, TheItemShopAndAnUpgradePage) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        UserData::getInstance()->set<int>("BonusItemLevelbonusitem_dynamit", 1);
        ItemShop::initBonusItems();
        showScreen();
        IntrusivePtr<ItemShop> shop = ::create<ItemShop>();
        ASSERT_TRUE(shop);
        scene->pushLayer(shop, true);
        run(0.5f);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("itemshop_") + language));
        shop->runEvent("show_bonusitem_dynamit");
        EXPECT_EQ(shop->getActiveItem(), "bonusitem_dynamit");
        run(0.1f);
        // The level bought says so on its greyed plank; the levels still to buy show their price.
        auto* bought = getNodeByPath<mlMenuItem>(shop.get(), "bonusitem_dynamit/menu/1");
        ASSERT_TRUE(bought);
        EXPECT_FALSE(bought->isEnabled());
        auto* owned = getNodeByPath<Text>(bought, "disabled/owned");
        ASSERT_TRUE(owned);
        EXPECT_TRUE(owned->isVisible());
        EXPECT_EQ(owned->getString(), std::string(language) == "en" ? "Owned" : "Куплен");
        for (const char* open : {"2", "3"}) {
            auto* next = getNodeByPath<mlMenuItem>(shop.get(), std::string("bonusitem_dynamit/menu/") + open);
            ASSERT_TRUE(next);
            EXPECT_TRUE(next->isEnabled()) << open;
            auto* price = getNodeByPath<Text>(next, "normal/cost");
            ASSERT_TRUE(price);
            EXPECT_EQ(price->getString().substr(0, 1), "@") << open;
        }
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("itemshop_page_") + language));
        // Too few glimmers for the next level: said, with the price, before the market.
        ScoreCounter* counters = ScoreCounter::getInstance();
        counters->add(ScoreCounter::kGold, 499 - counters->get(ScoreCounter::kGold), false);
        shop->upgrade(2);
        run(0.5f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("itemshop_nomoney_") + language));
        auto* refusal = dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->getName(), "dialog_bunusitem_nomoney");
        refusal->answer(false);
        run(0.5f);
        // With enough, the next level asks first, on the game's dialog panel; a level skipped says why.
        counters->add(ScoreCounter::kGold, 500 - counters->get(ScoreCounter::kGold), false);
        shop->upgrade(2);
        run(0.5f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("itemshop_upgrade_") + language));
        auto* question = dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
        ASSERT_TRUE(question);
        question->answer(false);
        run(0.5f);
        shop->upgrade(4);
        run(0.5f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("itemshop_skip_") + language));
        scene.reset();
    }
}

TEST_F(ItemsPictures, AMurksPageInEnglishAndRussian) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        showScreen();
        IntrusivePtr<Layer> page = xmlLoader::load_node<Layer>("ini/unitinfo/hivebearer.xml");
        ASSERT_TRUE(page);
        scene->pushLayer(page, true);
        run(0.5f, 0.1f);
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), kArea, std::string("unitinfo_hivebearer_") + language));
        scene.reset();
    }
}

// Each charm dropped on the bonus level's road among the first Murk walking it: it hits, then the satchel
// counts it down and cools it. The picture is taken while its effect shows.
TEST_F(ItemsPictures, EachCharmOnTheBonusLevelHitsCoolsAndCountsDown) {
    struct Case {
        const char* item;
        float settle;  // seconds after the drop until the picture
        float hurt;    // seconds the Murk are watched for damage
    };
    const Case cases[] = {{"bonusitem_lighting", 0.15f, 1.0f}, {"bonusitem_dynamit", 0.4f, 1.0f},
                          {"bonusitem_landmine", 0.3f, 6.0f},  {"bonusitem_firerain", 0.6f, 3.0f},
                          {"bonusitem_firebomb", 0.45f, 2.0f}, {"bonusitem_icebomb", 0.45f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The roads' jitter, the waves and the snares' circle draw on the random generator.
        std::srand(20261216);
        battle = ::create<GameScene>(100, 0);
        ASSERT_TRUE(battle);
        stage->run(battle.get(), 1);
        GameLayer* layer = battle->getGameLayer();
        ASSERT_NE(layer, nullptr);
        GameBoard& board = layer->getBoard();
        WaveGenerator::getInstance()->setRunning(false);
        BoxMenu* box = layer->getBoxMenus().front().get();
        box->enableItems();
        // The satchel opened as the player opens it, so the picture shows the charm cooling and its count.
        box->open();
        box->process();
        // The first waves walk in, the icons tapped as soon as they show; then the waves hold.
        std::vector<IntrusivePtr<Unit>> murk;
        for (int step = 0; step < 200 && murk.size() < 3; ++step) {
            WaveGenerator::getInstance()->setRunning(true);
            run(0.2f, 0.1f);
            murk.clear();
            for (const IntrusivePtr<Unit>& unit : board.getUnits())
                if (unit->getUnitType() == UNIT_TYPE_CREEP && unit->getUnitLayer() == UNIT_LAYER_EARTH &&
                    unit->getPosition().x > 200 && unit->getPosition().x < 1100)
                    murk.push_back(unit);
        }
        WaveGenerator::getInstance()->setRunning(false);
        ASSERT_GE(murk.size(), 3u);
        auto health = [&] {
            float total = 0;
            for (const IntrusivePtr<Unit>& unit : murk)
                total += std::max(0.0f, unit->getHealth());
            return total;
        };
        const float before = health();
        const int count = UserData::getInstance()->getBonusItemCount(c.item);
        const Vec2 drop = murk[murk.size() / 2]->getPosition();
        ASSERT_TRUE(board.applyBonusItem(drop, c.item));
        box->onItemUsed(c.item);
        EXPECT_EQ(box->findItem(c.item)->getStateId(), MenuItemCooldown::kStateCooldown);
        run(c.settle);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("bonus_") + c.item));
        run(c.hurt, 0.05f);
        EXPECT_LT(health(), before);
        const bool counted = std::string(c.item) != "bonusitem_lighting";
        EXPECT_EQ(UserData::getInstance()->getBonusItemCount(c.item), counted ? count - 1 : count);
        // The battle goes before the next one loads: a board that clears itself resets the waves.
        stage->run(Scene::create(), 1);
        battle.reset();
    }
}

// A new tower and a new Murk each come in with their own portrait on the icon, not one face for both.
TEST_F(ItemsPictures, ANewTowerAndANewMurkWearTheirOwnPortraits) {
    GameLayer* layer = openBattle();
    ASSERT_NE(layer, nullptr);
    const char* units[] = {"bolter", "pebbling"};
    // A tower's file is found among the towers, a Murk's among the units.
    const IntrusivePtr<Unit> made[] = {::create<Unit>(std::string("bolter1.xml"), nullptr),
                                       ::create<Unit>(std::string("pebbling.xml"))};
    for (size_t i = 0; i < 2; ++i) {
        UserData::getInstance()->set<bool>(std::string("showunitinfo_") + units[i], false);
        const IntrusivePtr<Unit>& unit = made[i];
        ASSERT_TRUE(unit) << units[i];
        ASSERT_EQ(unit->getName(), units[i]);
        unit->setPosition(Vec2(700, 400));
        layer->onUnitCreated(unit);
    }
    EXPECT_EQ(xmlLoader::macros.count("infoicon_unit"), 0u);
    run(1.5f, 0.1f);
    std::vector<Node*> icons;
    for (Node* child : layer->getInterface()->getChildren())
        if (child->getName() == "unitinfo") icons.push_back(child);
    ASSERT_EQ(icons.size(), 2u);
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(units[i]);
        auto* portrait = dynamic_cast<Sprite*>(getNodeByPath(icons[i], "icon/portrait"));
        ASSERT_TRUE(portrait);
        SpriteFrame* own =
            ImageManager::getInstance()->getSpriteFrame(std::string("uniticons::") + units[i] + ".png");
        ASSERT_TRUE(own);
        EXPECT_TRUE(portrait->isFrameDisplayed(own));
        EXPECT_TRUE(getNodeByPath(icons[i], "icon/badge"));
    }
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "unitinfo_icons"));
    stage->run(Scene::create(), 1);
    battle.reset();
}

TEST_F(ItemsPictures, TheFirstMurksIconStandsClearOfThePadsAndTheHearth) {
    GameLayer* layer = openBattle();
    ASSERT_NE(layer, nullptr);
    UserData::getInstance()->set<bool>("showunitinfo_pebbling", false);
    IntrusivePtr<Unit> murk = ::create<Unit>("pebbling.xml");
    ASSERT_TRUE(murk);
    // Coming in from beyond the left edge: the icon pops up where it came in, yet whole on the screen.
    murk->setPosition(Vec2(-200, 560));
    layer->onUnitCreated(murk);
    Node* icon = layer->getInterface()->getChildByName("unitinfo");
    ASSERT_TRUE(icon);
    const Vec2 popped = icon->getParent()->convertToWorldSpace(icon->getPosition());
    const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    EXPECT_TRUE(popped.x >= 36 && popped.x <= screen.width - 36 && popped.y >= 36 &&
                popped.y <= screen.height - 36)
        << popped.x << "x" << popped.y;
    run(1.5f, 0.1f);
    const Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
    const Rect box(at.x - 36, at.y - 36, 72, 72);
    int stands = 0;
    for (Node* child : layer->getObjects()->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        const bool standing =
            dynamic_cast<TowerPlace*>(child) ||
            (unit && (unit->getUnitType() == UNIT_TYPE_TOWER || unit->getUnitType() == UNIT_TYPE_BASE));
        if (!standing) continue;
        ++stands;
        const Vec2 base = child->getParent()->convertToWorldSpace(child->getPosition());
        EXPECT_FALSE(box.intersectsRect(Rect(base.x - 60, base.y - 50, 120, 160))) << child->getName();
    }
    EXPECT_EQ(stands, 5) << "four pads and the hearth";
    stage->run(Scene::create(), 1);
    battle.reset();
}
