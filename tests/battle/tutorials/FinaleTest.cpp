// The last level's story on the real game layer with the shipped tutorials: the Warden's choice stands
// over the frozen battle when the level starts and goes only by one of its two buttons, which saves the
// answer; the victory shows the ending chosen (the first when none was made) and the result screen
// waits until the ending is tapped away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../screen/ScreenFixture.h"
#include "app/data/UserData.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/screen/GameScene.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

constexpr int kFinale = 29;

class Finale : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The fixture's small level stands in for the last one; the tutorials are the staged game's.
        const std::filesystem::path maps =
            std::filesystem::path(KAV_TESTS_DIR) / "battle/fixtures/maps/ini/maps";
        std::filesystem::copy_file(maps / "map0_d.xml", root / "Resources/ini/maps/map29_d.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        ImageManager::getInstance()->load("images/images.plist", "images");
        TutorialManager::getInstance()->reset();
    }
    void TearDown() override {
        scene.reset();
        TutorialManager::getInstance()->reset();
        ScreenTest::TearDown();
    }

    // The level from its start, as a replay after the one before would open it.
    GameLayer* open() {
        // The battle before ends first: its board resets the wave generator as it goes.
        if (scene) {
            director->purgeDirector();
            scene.reset();
        }
        generator()->reset();
        generator()->setRunning(true);
        scene = ::create<GameScene>(kFinale, 0);
        if (!scene) return nullptr;
        director->runWithScene(scene.get());
        frames(1);
        return scene->getGameLayer();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            director->drawScene(kFrame);
    }
    void tap(const Vec2& point) {
        InputInjection::touchBegan(5, point);
        InputInjection::touchEnded(5, point);
        frames(1);
    }
    // Frames until the level has started: half a second after its first wave is announced.
    void untilStarted() {
        auto announced = [this] {
            const GameLayer* layer = scene ? scene->getGameLayer() : nullptr;
            return layer && !layer->getWaveIcons().empty();
        };
        for (int i = 0; i < 1200 && !announced(); ++i)
            frames(1);
        ASSERT_TRUE(announced());
        frames(40);
    }
    // The layer on top of the battle scene, when something stands over the battle.
    Layer* top() const {
        if (!scene || scene->getGroups().size() < 2) return nullptr;
        return scene->getGroups().back().back().get();
    }
    int victoryMenus() const {
        int count = 0;
        for (Node* child : scene->getChildren())
            if (dynamic_cast<VictoryMenu*>(child)) ++count;
        return count;
    }
    void win() {
        LevelResult result;
        result.livesAtEnd = 20;
        result.stars = 3;
        scene->getGameLayer()->finishLevel(result);
    }

    IntrusivePtr<GameScene> scene;
};

}  // namespace

TEST_F(Finale, TheChoiceStandsOverTheBattleUntilAButtonAnswersItAndTheAnswerIsSaved) {
    struct Case {
        const char* button;
        int answer;
    };
    for (const Case& c : {Case{"end1", 1}, Case{"end2", 2}}) {
        SCOPED_TRACE(c.button);
        TutorialManager::getInstance()->reset();
        GameLayer* layer = open();
        ASSERT_TRUE(layer);
        ASSERT_NO_FATAL_FAILURE(untilStarted());
        auto* story = dynamic_cast<Tutorial*>(top());
        ASSERT_TRUE(story);
        EXPECT_EQ(story->getName(), "t_story");
        EXPECT_FALSE(layer->isRunning()) << "the battle waits for the answer";
        // Neither a tap beside the buttons nor the back key takes the question away.
        tap(Vec2(60, 60));
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        frames(30);
        ASSERT_EQ(top(), story);
        auto* button = dynamic_cast<MenuItem*>(getNodeByPath(story, std::string("menu/") + c.button));
        ASSERT_TRUE(button);
        tap(button->getParent()->convertToWorldSpace(button->getPosition()));
        EXPECT_FALSE(top());
        EXPECT_FALSE(TutorialManager::getInstance()->getCurrent());
        EXPECT_TRUE(layer->isRunning());
        // Shown once: the level played again starts without the question.
        TutorialManager::getInstance()->reset();
        ASSERT_TRUE(open());
        ASSERT_NO_FATAL_FAILURE(untilStarted());
        EXPECT_FALSE(top());
        // Saved: a store read again from the disk holds the answer.
        mlUserData::unload();
        EXPECT_EQ(UserData::getInstance()->get<int>("selecthystoryend", 0), c.answer);
        UserData::getInstance()->set<int>("tutorialt_story", 0);
        UserData::getInstance()->set<int>("selecthystoryend", 0);
    }
}

TEST_F(Finale, TheVictoryShowsTheEndingChosenAndTheResultWaitsForItsTap) {
    struct Case {
        int answer;  // 0: the question was never answered (the first case, on a new save)
        const char* ending;
    };
    for (const Case& c : {Case{0, "t_end1"}, Case{1, "t_end1"}, Case{2, "t_end2"}}) {
        SCOPED_TRACE(c.ending);
        UserData::getInstance()->set<int>("tutorialt_story", 2);  // the question is behind
        if (c.answer) UserData::getInstance()->set<int>("selecthystoryend", c.answer);
        for (const char* ending : {"tutorialt_end1", "tutorialt_end2"})
            UserData::getInstance()->set<int>(ending, 0);
        TutorialManager::getInstance()->reset();
        ASSERT_TRUE(open());
        ASSERT_NO_FATAL_FAILURE(untilStarted());
        ASSERT_FALSE(top());
        win();
        auto* ending = dynamic_cast<Tutorial*>(top());
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->getName(), c.ending);
        // Long past the result's usual second: the ending is still what the player reads.
        frames(600);
        EXPECT_EQ(top(), ending);
        EXPECT_EQ(victoryMenus(), 0);
        for (int line = 1; line <= 4; ++line) {
            Node* text = getNodeByPath(ending, "bubble/text" + std::to_string(line));
            ASSERT_TRUE(text) << line;
            EXPECT_EQ(text->getOpacity(), 255) << line;
            EXPECT_NE(screentest::textOf(text), "") << line;
        }
        tap(Vec2(500, 400));
        EXPECT_FALSE(TutorialManager::getInstance()->getCurrent());
        frames(70);
        EXPECT_EQ(victoryMenus(), 1);
    }
}
