// The level flow's screens as the player sees them, drawn headless at half size from the staged game
// data and compared with the pictures in reference/: a wave icon with its ring filling beside a chest
// dropped on the road, the three-star victory screen with its gears, a one-star one with only the gear it
// gave, the defeat screen, and the pause window with the music off, in English and Russian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "app/awards/QuestAward.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "battle/items/ChestIcon.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/waves/WaveIcon.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/Panel.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../battle/screen";

class FlowPictures : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("flowpictures", {.enter = true, .savesInside = true}));
        freshUserData();
        stage = kavtest::halfSizeStage();
        ASSERT_NE(stage->view(), nullptr);
        useLanguage("en");
        kavtest::loadSheets({"images", "game", "gameother", "inv"});
        ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("game::chest/closed.png"))
            << "the game's art is not staged";
        Factory::getInstance()->registerType<QuestAward>("award");
        Factory::getInstance()->registerType<QuestAwardGear>("awardgear");
        InventoryGear::getInstance()->capacity = 100;
    }

    void TearDown() override {
        scene.reset();
        stage.reset();
        // The game's English texts stay loaded, as the other suites find them.
        useLanguage("en");
        ImageManager::getInstance()->reset();
        kavtest::useProgramResources();
        ProgramTest::TearDown();
    }

    // The program folder's own files stay in front of the staged data.
    static void useLanguage(const std::string& code) { kavtest::useStagedLanguage(code, true); }

    // A stretch of the first level's map under the layers a test adds.
    void showField() {
        scene = kavtest::pictureScene("images/maps/map1.jpg");
        stage->run(scene.get(), 1);
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<SmartScene> scene;
};

}  // namespace

TEST_F(FlowPictures, AWaveIconFillingBesideADroppedChest) {
    showField();
    IntrusivePtr<WaveIcon> icon = ::create<WaveIcon>(
        Vec2(-200, 420), [](WaveIcon*, float, float) {}, 8.0f, 0.0f);
    ASSERT_TRUE(icon);
    scene->addChild(icon, 5);
    std::srand(4);
    IntrusivePtr<ChestIcon> chest = ::create<ChestIcon>(Vec2(560, 360));
    ASSERT_TRUE(chest);
    scene->addChild(chest, 5);
    // Three seconds: the ring is three eighths full, the chest has landed.
    stage->run(nullptr, 180);
    EXPECT_NEAR(icon->getRing()->getPercentage(), 37.5, 1);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getPositionX(), 150);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, "waveicon_chest"));
}

TEST_F(FlowPictures, AChestOfCoinsAsksForNoMissingPicture) {
    showField();
    captureLog();
    // The shipped chest table holds coins and gear; enough draws give both kinds.
    bool sawCoins = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        IntrusivePtr<ChestIcon> chest = ::create<ChestIcon>(Vec2(560, 360));
        ASSERT_TRUE(chest);
        if (chest->getAward() && !dynamic_cast<QuestAwardGear*>(chest->getAward())) sawCoins = true;
    }
    EXPECT_TRUE(sawCoins);
    EXPECT_FALSE(logged("cannot find image"));
}

TEST_F(FlowPictures, TheThreeStarVictoryScreen) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        UserData::getInstance()->set<int>("VictoryMenu_generateAward", 0);
        showField();
        IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(true, 45, 3);
        ASSERT_TRUE(menu);
        scene->pushLayer(IntrusivePtr<Layer>(menu.get()), true);
        stage->run(nullptr, 90);
        EXPECT_TRUE(menu->getChildByName("star3")->isVisible());
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("victory3_") + language));
        // Each gear found is named as the bag names it, over its level, and the names of slots side by
        // side keep apart on the sheet.
        std::vector<std::string> gearNames;
        for (const char* kind : {"power", "rate", "radius", "crit", "critvalue"})
            gearNames.push_back(Language::getInstance()->string(std::string("gear") + kind + "_caption"));
        Node* window = getNodeByPath(menu.get(), "window");
        const Rect sheet = getNodeByPath(menu.get(), "window/sheet")->getBoundingBox();
        auto inWindow = [window](Node* node) {
            const Rect box = node->getBoundingBox();
            const Vec2 low = window->convertToNodeSpace(node->getParent()->convertToWorldSpace(box.origin));
            const Vec2 high = window->convertToNodeSpace(
                node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size)));
            return Rect(low, Size(high - low));
        };
        Rect previous;
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(slot);
            Node* award = getNodeByPath(menu.get(), "window/awards/award" + std::to_string(slot));
            auto* name = award ? dynamic_cast<Label*>(award->getChildByName("name")) : nullptr;
            auto* level = award ? dynamic_cast<Label*>(award->getChildByName("level")) : nullptr;
            ASSERT_TRUE(name && level) << "a gear without its name";
            EXPECT_NE(std::find(gearNames.begin(), gearNames.end(), name->getString()), gearNames.end())
                << name->getString();
            EXPECT_FALSE(name->getBoundingBox().intersectsRect(level->getBoundingBox()));
            const Rect box = inWindow(name);
            EXPECT_GE(box.getMinX(), sheet.getMinX());
            EXPECT_LE(box.getMaxX(), sheet.getMaxX());
            if (slot > 1) {
                EXPECT_GT(box.getMinX(), previous.getMaxX() + 8) << "touches its neighbour";
            }
            previous = box;
        }
        // The names read at one size, the largest at which every gear's name fits the slot's room.
        auto* first = getNodeByPath<Text>(menu.get(), "window/awards/award1/name");
        ASSERT_TRUE(first);
        IntrusivePtr<Text> probe = ::create<Text>();
        probe->setHotLocalisation(false);
        probe->setBMFontFilePath(first->getBMFontFilePath());
        probe->setStrech(first->getStrech());
        float largest = 1;
        for (const std::string& gearName : gearNames) {
            probe->setString(gearName);
            largest = std::min(largest, probe->getFitScale());
        }
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(slot);
            auto* name =
                getNodeByPath<Text>(menu.get(), "window/awards/award" + std::to_string(slot) + "/name");
            ASSERT_TRUE(name);
            EXPECT_FLOAT_EQ(name->getScaleX(), largest) << name->getString();
            EXPECT_FLOAT_EQ(name->getScaleY(), largest) << name->getString();
        }
    }
}

TEST_F(FlowPictures, AOneStarVictoryShowsOnlyTheGearItGave) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // The second screen ever: one gear a star.
        UserData::getInstance()->set<int>("VictoryMenu_generateAward", 1);
        showField();
        IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(true, 12, 1);
        ASSERT_TRUE(menu);
        scene->pushLayer(IntrusivePtr<Layer>(menu.get()), true);
        stage->run(nullptr, 90);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("victory1_") + language));
    }
}

TEST_F(FlowPictures, TheDefeatScreen) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // A later screen: no star, so no gear and three bare slots.
        UserData::getInstance()->set<int>("VictoryMenu_generateAward", 2);
        showField();
        IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(false, 0, 0);
        ASSERT_TRUE(menu);
        scene->pushLayer(IntrusivePtr<Layer>(menu.get()), true);
        stage->run(nullptr, 90);
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("defeat_") + language));
        // The banner keeps off the timber frame's edges.
        auto* banner = getNodeByPath(menu.get(), "window/banner");
        auto* frame = getNodeByPath(menu.get(), "window/frame");
        ASSERT_TRUE(banner && frame);
        EXPECT_GE(banner->getBoundingBox().getMinX(), frame->getBoundingBox().getMinX() + 48);
        EXPECT_LE(banner->getBoundingBox().getMaxX(), frame->getBoundingBox().getMaxX() - 48);
        // No stars stand between the banner and the sheet: the banner stands just over it, in a frame
        // centred on the screen.
        auto* sheet = getNodeByPath(menu.get(), "window/sheet");
        ASSERT_TRUE(sheet);
        const Rect title = banner->getBoundingBox();
        EXPECT_GE(title.getMinY(), sheet->getBoundingBox().getMaxY());
        EXPECT_LE(title.getMinY() - sheet->getBoundingBox().getMaxY(), title.size.height / 2)
            << "an empty band under the banner";
        const Rect box = frame->getBoundingBox();
        const Vec2 middle = frame->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
        const Size screen = Director::getInstance()->getWinSize();
        EXPECT_NEAR(middle.x, screen.width / 2, 2);
        EXPECT_NEAR(middle.y, screen.height / 2, 2);
    }
}

// The defeat's hint names what took most of the lanterns, on one line within the sheet.
TEST_F(FlowPictures, TheDefeatHintNamesWhatTookTheLanterns) {
    struct Case {
        LanternLoss by;
        const char *en, *ru;
    };
    const std::vector<Case> cases = {
        {LanternLoss::Road, "Build more towers by the bends of the road.",
         "Стройте больше башен у поворотов дороги."},
        {LanternLoss::River, "The river let them through: build towers by its bends.",
         "Их пропустила река: стройте башни у её изгибов."},
        {LanternLoss::Sky, "The flyers got through: build towers that shoot the sky.",
         "Прорвались летуны: стройте башни, что бьют по небу."},
        {LanternLoss::Thieves, "Latchkins stole lanterns: build towers before their shrine.",
         "Фонари украли щеколдыши: стройте башни до алтаря."},
        {LanternLoss::Cart, "The Murk caught the glim cart: build towers along its chase.",
         "Муть догоняла телегу искр: стройте башни вдоль погони."},
    };
    for (const char* language : {"en", "ru"}) {
        useLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.en);
            UserData::getInstance()->set<int>("VictoryMenu_generateAward", 2);
            IntrusivePtr<battletest::RecordingGameLayer> battle = battletest::RecordingGameLayer::make();
            // Two lanterns to what took the most, one to the road beside it.
            battle->getBoard().levelDamage(1, LanternLoss::Road);
            battle->getBoard().levelDamage(2, c.by);
            IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(false, 0, 0);
            ASSERT_TRUE(menu);
            auto* hint = getNodeByPath<Text>(menu.get(), "window/awards_caption");
            auto* sheet = getNodeByPath(menu.get(), "window/sheet");
            ASSERT_TRUE(hint && sheet);
            EXPECT_EQ(hint->getString(), std::string(language) == "en" ? c.en : c.ru);
            const Rect box = hint->getBoundingBox();
            const Rect page = sheet->getBoundingBox();
            EXPECT_GE(box.getMinX(), page.getMinX());
            EXPECT_LE(box.getMaxX(), page.getMaxX());
            EXPECT_LT(box.size.height, 40) << "two lines";
            // The thieves are named as their card named them when they first came.
            if (c.by == LanternLoss::Thieves) {
                std::string met = Language::getInstance()->string("latchkin_name");
                for (char& letter : met)
                    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
                std::string said = hint->getString();
                for (char& letter : said)
                    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
                // The Russian name is capitalised in Cyrillic: its first letter is left out of the match.
                const std::string stem = std::string(language) == "en" ? met : met.substr(2);
                EXPECT_NE(said.find(stem), std::string::npos) << "the hint does not name " << met;
            }
        }
    }
}

TEST_F(FlowPictures, ThePauseWindowWithTheMusicOff) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        AudioEngine::getInstance()->setMusicEnabled(false);
        AudioEngine::getInstance()->setSoundEnabled(true);
        showField();
        IntrusivePtr<GamePauseLayer> pause = ::create<GamePauseLayer>(std::string("ini/gamescene/pause.xml"));
        ASSERT_TRUE(pause);
        scene->pushLayer(IntrusivePtr<Layer>(pause.get()), true);
        stage->run(nullptr, 30);
        // Each shown button stands wholly on the parchment sheet, none across its rim.
        auto worldBox = [](Node* node) {
            const Rect box = node->getBoundingBox();
            const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
            const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
            return Rect(low, Size(high - low));
        };
        Node* sheet = getNodeByPath(pause, "window/sheet");
        Node* menu = getNodeByPath(pause, "menu");
        ASSERT_TRUE(sheet && menu);
        const Rect paper = worldBox(sheet);
        for (Node* button : menu->getChildren()) {
            if (!button->isVisible()) continue;
            SCOPED_TRACE(button->getName());
            const Rect box = worldBox(button);
            EXPECT_TRUE(paper.containsPoint(box.origin) && paper.containsPoint(box.origin + Vec2(box.size)));
        }
        EXPECT_TRUE(kavtest::matchesReference(stage->view(), kArea, std::string("pause_") + language));
        AudioEngine::getInstance()->setMusicEnabled(true);
    }
}
