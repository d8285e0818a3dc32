// The game's own inventory screen, drawn headless from the staged data and compared with the pictures in
// reference/: the screen with stacks, a running timer, an attached gear and a selection; a gear dragged
// halfway to the panel; the question before a gear is fitted; the offer of more slots; the first visit's
// tutorial bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/CampaignSetUp.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "app/gear/WallClock.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/UnitDetails.h"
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

using namespace cocos2d;

namespace {

class InventoryPicture : public kavtest::ProgramTest {
protected:
    static constexpr int64_t kNow = 1'700'000'000;

    // The screen's texts and files in a language: Russian reads its own folder before the game's, English
    // the search paths the test began with.
    static void speak(const std::string& language, const std::vector<std::string>& english) {
        FileUtils::getInstance()->setSearchPaths(
            language == "ru" ? std::vector<std::string>{"Resources/ru/", "Resources/"} : english);
        FileUtils::getInstance()->purgeCachedEntries();
        Language::getInstance()->setLanguage(language);
    }

    void SetUp() override {
        if (!kavtest::stagedArt()) GTEST_SKIP() << "the game's art is not staged";
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("inventorypicture", {.enter = true, .savesInside = true}));
        kavtest::linkStagedData(root);
        captureLog();
        freshUserData();
        // The pictures are of the screen alone: no tutorial over it, whatever an earlier test loaded.
        UserData::getInstance()->set<bool>("usetutorial", false);
        setWallClock([] { return kNow; });
        stage = kavtest::halfSizeStage();
        ASSERT_TRUE(stage->view());
        ImageManager::getInstance()->reset();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage("en");
        campaigntest::registerInventoryKinds();
        ScoreCounter::getInstance()->reload();
        campaigntest::reloadGearTables();
    }

    void TearDown() override {
        scene.reset();
        stage.reset();
        ImageManager::getInstance()->reset();
        setWallClock({});
        campaigntest::forgetPlayer();
        ScoreCounter::getInstance()->reload();
        ProgramTest::TearDown();
    }

    // Three Whetstones, two Mainsprings, a Lucky Knot an hour into its upgrade, a Spyglass and a Keen
    // Rune; a Whetstone of level 2 on the Bolt Thrower; 700 glimmers.
    void fill() {
        InventoryGear* inventory = InventoryGear::getInstance();
        for (int i = 0; i < 3; ++i)
            inventory->addGear("power", 1);
        inventory->addGear("power", 2);
        inventory->addGear("rate", 2);
        inventory->addGear("rate", 2);
        inventory->addGear("crit", 3);
        inventory->addGear("radius", 4);
        inventory->addGear("critvalue", 1);
        for (const GearItemPtr& gear : inventory->getGears()) {
            if (gear->name == "crit") {
                gear->state = GearItem::Upgrading;
                gear->total = 3600;
                gear->remaining = 3545;
                gear->start = kNow - 55;
            }
        }
        for (const GearItemPtr& gear : inventory->getGears())
            if (gear->name == "power" && gear->level == 2)
                TowerEquipment::getInstance()->attachGear("bolter", gear);
        ScoreCounter::getInstance()->add(ScoreCounter::kGold, 700);
    }

    // The inventory's own layer on a scene, without the counters bar above it: the bar is the shops'
    // and has pictures of its own.
    InventoryLayer* open() {
        IntrusivePtr<InventoryLayer> layer = create<InventoryLayer>(InventoryLayer::kLayoutPath);
        if (!layer) return nullptr;
        scene = create<SmartScene>(IntrusivePtr<Layer>(layer));
        stage->run(scene, 40);
        return layer.get();
    }

    GearIcon* icon(InventoryLayer* layer, const std::string& name) const {
        return dynamic_cast<GearIcon*>(layer->getGearList()->getItemByName(name));
    }
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // The Mainspring dragged onto the Bolt Thrower's free slot: the fit question on top, as pictured.
    void expectFitQuestion(const std::string& picture) {
        InventoryLayer* layer = open();
        ASSERT_TRUE(layer);
        GearIcon* rate = icon(layer, "rate");
        ASSERT_TRUE(rate);
        Vec2 slot;
        ASSERT_TRUE(layer->getUnitDetails()->slotPosition("rate", slot));
        const Vec2 from = world(rate);
        const Vec2 to = layer->getUnitDetails()->convertToWorldSpace(slot);
        InputInjection::touchBegan(1, from);
        InputInjection::touchMoved(1, from + Vec2(30, 0));
        InputInjection::touchMoved(1, to);
        InputInjection::touchEnded(1, to);
        stage->run(nullptr, 30);
        ASSERT_FALSE(scene->getGroups().empty());
        auto* dialog = dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getName(), "dialog_attachgear");
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory", picture));
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<SmartScene> scene;
};

TEST_F(InventoryPicture, StacksTimerAttachedGearAndSelection) {
    fill();
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    GearIcon* rate = icon(layer, "rate");
    ASSERT_TRUE(rate);
    rate->activate();
    stage->run(nullptr, 2);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory", "inventory"));
}

TEST_F(InventoryPicture, WhetstoneDraggedHalfwayToTheBoltThrower) {
    fill();
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    GearIcon* power = icon(layer, "power");
    ASSERT_TRUE(power);
    Vec2 slot;
    ASSERT_TRUE(layer->getUnitDetails()->slotPosition("rate", slot));
    const Vec2 from = world(power);
    const Vec2 to = layer->getUnitDetails()->convertToWorldSpace(slot);
    InputInjection::touchBegan(1, from);
    InputInjection::touchMoved(1, from + Vec2(30, 0));
    InputInjection::touchMoved(1, from + Vec2(40, 0));
    InputInjection::touchMoved(1, (from + to) * 0.5f);
    stage->run(nullptr, 10);
    ASSERT_TRUE(layer->getGearList()->isDragging());
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory", "inventory_drag"));
    InputInjection::touchEnded(1, (from + to) * 0.5f);
}

TEST_F(InventoryPicture, OfferOfMoreSlots) {
    fill();
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(InventoryLayer::showExpandDialog(true));
    stage->run(nullptr, 30);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory", "inventory_expand"));
}

// A bag at the most slots a start keeps: the notice in place of the offer, its one button in the middle,
// in both languages.
TEST_F(InventoryPicture, TheBagCanGrowNoMoreInBothLanguages) {
    fill();
    const std::vector<std::string> english = FileUtils::getInstance()->getSearchPaths();
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        speak(language, english);
        InventoryGear::getInstance()->capacity = InventoryGear::maxCapacity();
        ASSERT_TRUE(open());
        const size_t groups = scene->getGroups().size();
        IntrusivePtr<DialogConfirm> dialog = InventoryLayer::showExpandDialog(true);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getName(), "dialog_expandinventorymost");
        stage->run(nullptr, 30);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory",
                                              std::string("expandinventorymost_") + language));
        auto* ok = dynamic_cast<MenuItem*>(getNodeByPath(dialog, "menu/ok"));
        ASSERT_TRUE(ok);
        ok->activate();
        stage->run(nullptr, 20);
        EXPECT_EQ(scene->getGroups().size(), groups);
        EXPECT_EQ(InventoryGear::getInstance()->capacity, InventoryGear::maxCapacity());
    }
    speak("en", english);
}

// A Mainspring dropped on the Bolt Thrower's empty slot asks first: the question stands on an opaque
// panel that hides the screen under it, with the don't-ask-again box right under the question.
TEST_F(InventoryPicture, QuestionBeforeAGearIsFitted) {
    fill();
    expectFitQuestion("inventory_attach");
}

TEST_F(InventoryPicture, QuestionBeforeAGearIsFittedInRussian) {
    FileUtils::getInstance()->setSearchPaths({"Resources/ru/", "Resources/"});
    FileUtils::getInstance()->purgeCachedEntries();
    Language::getInstance()->setLanguage("ru");
    fill();
    expectFitQuestion("inventory_attach_ru");
    Language::getInstance()->setLanguage("en");
}

// The first visit's bubble leaves the gear buttons free in both languages; once a gear is attached (its
// task) it does not come back.
TEST_F(InventoryPicture, TheTutorialBubbleLeavesTheButtonsFreeAndEndsWithItsTask) {
    auto worldRect = [](Node* node) {
        const Vec2 low = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 high = node->convertToWorldSpace(Vec2(node->getContentSize()));
        return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    fill();
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        const std::string language = code;
        if (language == "ru") FileUtils::getInstance()->setSearchPaths({"Resources/ru/", "Resources/"});
        FileUtils::getInstance()->purgeCachedEntries();
        Language::getInstance()->setLanguage(code);
        UserData::getInstance()->set<bool>("usetutorial", true);
        UserData::getInstance()->set<int>("tutorialt_inventory", 0);
        TutorialManager* tutorials = TutorialManager::getInstance();
        tutorials->reset();
        InventoryLayer* layer = open();
        ASSERT_TRUE(layer);
        stage->run(nullptr, 30);
        Tutorial* tutorial = tutorials->getCurrent();
        ASSERT_TRUE(tutorial);
        EXPECT_EQ(tutorial->getName(), "t_inventory");
        Node* bubble = getNodeByPath(tutorial, "bubble/panel");
        ASSERT_TRUE(bubble);
        for (const char* path : {"gearbuttonsmenu/sell", "gearbuttonsmenu/upgrade"}) {
            Node* button = getNodeByPath(layer, path);
            ASSERT_TRUE(button) << path;
            EXPECT_FALSE(worldRect(bubble).intersectsRect(worldRect(button))) << path;
        }
        EXPECT_TRUE(
            kavtest::matchesReference(stage->view(), "../campaign/inventory",
                                      language == "ru" ? "inventory_tutorial_ru" : "inventory_tutorial_en"));

        tutorials->dispatch("inventory_gearattached");
        EXPECT_FALSE(tutorials->getCurrent());
        ASSERT_TRUE(open());
        stage->run(nullptr, 30);
        EXPECT_FALSE(tutorials->getCurrent()) << "the task is done";
    }
    UserData::getInstance()->set<bool>("usetutorial", false);
    FileUtils::getInstance()->setSearchPaths({"Resources/"});
    Language::getInstance()->setLanguage("en");
}

// Where a dialog's node draws on the screen; empty when it or a parent is hidden or it draws nothing.
Rect shownRect(Node* node) {
    if (!node) return Rect();
    for (Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return Rect();
    const Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// No two of the dialog's words and buttons lie over each other.
::testing::AssertionResult nothingOverlaps(DialogConfirm* dialog) {
    const char* paths[] = {"panel/question",       "panel/price", "menu/dontask",
                           "menu/dontask/caption", "menu/ok",     "menu/cancel"};
    for (size_t i = 0; i < std::size(paths); ++i) {
        const Rect first = shownRect(getNodeByPath(dialog, paths[i]));
        if (first.size.width <= 0 || first.size.height <= 0) continue;
        for (size_t j = i + 1; j < std::size(paths); ++j) {
            // The box and its caption are one control.
            if (std::string(paths[j]).rfind(std::string(paths[i]) + "/", 0) == 0) continue;
            const Rect second = shownRect(getNodeByPath(dialog, paths[j]));
            if (second.size.width <= 0 || second.size.height <= 0) continue;
            if (first.intersectsRect(second))
                return ::testing::AssertionFailure() << paths[i] << " lies over " << paths[j];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Every question of the inventory, from the game's own files: it loads, and its two buttons answer 1
// and 2.
TEST_F(InventoryPicture, EveryDialogAnswersOkAndCancel) {
    const std::pair<const char*, const char*> dialogs[] = {
        {"ini/inventory/dialog_expandinventory.xml", "dialog_expandinventory"},
        {"ini/inventory/dialog_expandinventoryrequest.xml", "dialog_expandinventoryrequest"},
        {"ini/inventory/dialog_sellgear.xml", "dialog_sellgear"},
        {"ini/inventory/dialog_upgradegear.xml", "dialog_upgradegear"},
        {"ini/inventory/dialog_ratetime.xml", "dialog_ratetime"},
        {"ini/inventory/dialog_extractgear.xml", "dialog_extractgear"},
        {"ini/inventory/dialog_attachgear.xml", "dialog_attachgear"},
        {"ini/dialogs/dialog_failupgrade_gears.xml", "dialog_failupgrade_gears"},
        {"ini/inventory/dialog_slottaken.xml", "dialog_slottaken"},
    };
    scene = create<SmartScene>(IntrusivePtr<Layer>(create<LayerExt>()));
    stage->run(scene, 1);
    for (const auto& [file, name] : dialogs) {
        SCOPED_TRACE(name);
        for (const char* button : {"ok", "cancel"}) {
            IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(file, name, true);
            ASSERT_TRUE(dialog);
            std::vector<int> answers;
            dialog->getAnswerListeners().add(1, [&answers](int answer) {
                answers.push_back(answer);
                return true;
            });
            scene->pushLayer(dialog, true);
            stage->run(nullptr, 2);
            auto* item = dynamic_cast<MenuItem*>(getNodeByPath(dialog, std::string("menu/") + button));
            ASSERT_TRUE(item) << button;
            item->activate();
            stage->run(nullptr, 2);
            ASSERT_FALSE(answers.empty()) << button;
            EXPECT_EQ(answers.front(), std::string(button) == "ok" ? 1 : 2) << button;
        }
    }
}

// The same screen in Russian, with the Russian fonts found through the language folder.
TEST_F(InventoryPicture, StacksAndSelectionInRussian) {
    FileUtils::getInstance()->setSearchPaths({"Resources/ru/", "Resources/"});
    FileUtils::getInstance()->purgeCachedEntries();
    Language::getInstance()->setLanguage("ru");
    fill();
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    GearIcon* rate = icon(layer, "rate");
    ASSERT_TRUE(rate);
    rate->activate();
    stage->run(nullptr, 2);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory", "inventory_ru"));
    Language::getInstance()->setLanguage("en");
}

// The questions whose words a player reads before a gear changes hands, over the inventory in both
// languages; each closes on its cancel button.
TEST_F(InventoryPicture, TheGearQuestionsInBothLanguages) {
    const std::pair<const char*, const char*> dialogs[] = {
        {"ini/inventory/dialog_sellgear.xml", "dialog_sellgear"},
        {"ini/inventory/dialog_upgradegear.xml", "dialog_upgradegear"},
        {"ini/inventory/dialog_extractgear.xml", "dialog_extractgear"},
        {"ini/inventory/dialog_expandinventoryrequest.xml", "dialog_expandinventoryrequest"},
        {"ini/dialogs/dialog_failupgrade_gears.xml", "dialog_failupgrade_gears"},
        {"ini/inventory/dialog_slottaken.xml", "dialog_slottaken"},
    };
    fill();
    const std::vector<std::string> english = FileUtils::getInstance()->getSearchPaths();
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        speak(language, english);
        ASSERT_TRUE(open());
        for (const auto& [file, name] : dialogs) {
            SCOPED_TRACE(name);
            const size_t groups = scene->getGroups().size();
            xmlLoader::set_macro("cost", "20");
            xmlLoader::set_macro("capacity", "100");
            xmlLoader::set_macro("add", "10");
            IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(file, name, true);
            for (const char* macro : {"cost", "capacity", "add"})
                xmlLoader::erase_macro(macro);
            ASSERT_TRUE(dialog);
            scene->pushLayer(dialog, true);
            stage->run(nullptr, 30);
            EXPECT_TRUE(nothingOverlaps(dialog.get()));
            EXPECT_TRUE(kavtest::matchesReference(stage->view(), "../campaign/inventory",
                                                  std::string(name).substr(7) + "_" + language));
            auto* cancel = dynamic_cast<MenuItem*>(getNodeByPath(dialog, "menu/cancel"));
            ASSERT_TRUE(cancel);
            cancel->activate();
            stage->run(nullptr, 20);
            ASSERT_EQ(scene->getGroups().size(), groups);
        }
    }
    speak("en", english);
}
