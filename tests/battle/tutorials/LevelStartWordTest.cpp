// A level that brings in a new kind of road opens with a word on it, as the shipped tutorials say: the
// millrace's river before its first eelwhip, the cart track's glim cart before the first chase. The
// fixture's small level stands in for each; the word is read and tapped away, in English and Russian.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../screen/ScreenFixture.h"
#include "app/data/UserData.h"
#include "battle/screen/GameScene.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

class LevelStartWord : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ImageManager::getInstance()->load("images/images.plist", "images");
    }
    void TearDown() override {
        if (scene) director->purgeDirector();
        scene.reset();
        TutorialManager::getInstance()->reset();
        kavtest::useStagedLanguage("en");
        ScreenTest::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            director->drawScene(kFrame);
    }

    IntrusivePtr<GameScene> scene;
};

}  // namespace

TEST_F(LevelStartWord, ANewKindOfRoadIsNamedAtTheLevelsStart) {
    struct Case {
        int level;
        const char* tutorial;
        const char *en1, *en2, *ru1, *ru2;
    };
    const std::vector<Case> cases = {
        {3, "t_river", "The Murk swim up the river too, a second road to the Hearth:",
         "build towers by its bends as well as the road's.",
         "Муть плывёт и по реке, второй дороге к Очагу:", "стройте башни у её изгибов, как и у дороги."},
        {5, "t_cart",
         "The Murk chase the glim cart to the Hearth:", "each one that catches it snuffs a lantern.",
         "Муть гонится за телегой искр до Очага:", "каждая догнавшая тварь гасит фонарь."},
    };
    for (const char* language : {"en", "ru"}) {
        kavtest::useStagedLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.tutorial);
            for (const char* part : {".xml", "_d.xml"})
                folder().writeFile("Resources/ini/maps/map" + std::to_string(c.level) + part,
                                   folder().readFile(std::string("Resources/ini/maps/map0") + part));
            // Shown once a player: each language's turn meets it as a new player.
            UserData::getInstance()->set<int>(std::string("tutorial") + c.tutorial, 0);
            TutorialManager::getInstance()->reset();
            // The battle before ends first: its board resets the wave generator as it goes.
            if (scene) director->purgeDirector();
            scene.reset();
            generator()->reset();
            generator()->setRunning(true);
            scene = ::create<GameScene>(c.level, 0);
            ASSERT_TRUE(scene);
            director->runWithScene(scene.get());
            Tutorial* word = nullptr;
            for (int i = 0; i < 60 * 120 && !word; ++i) {
                frames(1);
                word = TutorialManager::getInstance()->getCurrent();
            }
            ASSERT_TRUE(word);
            EXPECT_EQ(word->getName(), c.tutorial);
            auto* first = getNodeByPath<Text>(word, "bubble/text1");
            auto* second = getNodeByPath<Text>(word, "bubble/text2");
            ASSERT_TRUE(first && second);
            const bool en = std::string(language) == "en";
            EXPECT_EQ(first->getString(), en ? c.en1 : c.ru1);
            EXPECT_EQ(second->getString(), en ? c.en2 : c.ru2);
            // Both lines stay on the parchment.
            const Rect panel = getNodeByPath(word, "bubble/panel")->getBoundingBox();
            for (const Text* line : {first, second}) {
                EXPECT_GE(line->getBoundingBox().getMinX(), panel.getMinX());
                EXPECT_LE(line->getBoundingBox().getMaxX(), panel.getMaxX());
            }
            InputInjection::touchBegan(5, Vec2(300, 300));
            InputInjection::touchEnded(5, Vec2(300, 300));
            frames(30);
            EXPECT_NE(TutorialManager::getInstance()->getCurrent(), word) << "a tap takes the word away";
        }
    }
}
