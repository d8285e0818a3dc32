// The level launch dialog, the rate dialog and the map scene.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapScene.h"
#include "campaign/map/RateMe.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;
using maptest::MapTest;

namespace {

std::string labelText(Node* root, const std::string& path) {
    auto* label = dynamic_cast<Label*>(getNodeByPath(root, path));
    return label ? label->getString() : "(none)";
}

// Reads the node's own flag and not that of its parents; a missing node counts as hidden.
bool visible(Node* root, const std::string& path) {
    Node* node = getNodeByPath(root, path);
    return node && node->isVisible();
}

// Counts the times it was asked for the daily award, and has one to give.
class AwardingMapScene : public MapScene {
public:
    int asked = 0;

protected:
    IntrusivePtr<Layer> createDailyAward() override {
        ++asked;
        // The leading colons pick the free function: inside the class a bare create would find the
        // scene's own static member first. Returning a real layer lets the test see the award as
        // one more group in the scene.
        return ::create<LayerExt>();
    }
};

}  // namespace

// The same level is opened twice, first with two normal stars and then with three. The stored wish
// for hard mode is the same both times, so the stars alone decide whether it is followed.
TEST_F(MapTest, LaunchDialogOffersHardModeOnlyAfterThreeNormalStars) {
    folder().writeFile("Resources/lang/languages.xml",
                       "<texts><row><k>id</k><c>en</c></row><row><k>gamemode_normal</k><c>Normal</c></row>"
                       "<row><k>gamemode_hard</k><c>Hard</c></row></texts>");
    Language::getInstance()->load();
    store().set("level_launchmode", "1");
    // The arguments are level, mode and stars: level 0, normal mode, two stars, one short of what
    // hard mode asks.
    store().setLevelStars(0, 0, 2);
    IntrusivePtr<LaunchGameLayer> launch = ::create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getMode(), 0u);
    auto* mode = dynamic_cast<mlMenuItem*>(getNodeByPath(launch, "menu/mode"));
    ASSERT_TRUE(mode);
    // Shut: the plank wears the locked look, yet answers a tap (with the reason), and the mode stays.
    EXPECT_FALSE(launch->isHardModeOpen());
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(mode->getImageNormal(), "images::point.png");
    launch->getCallback("gamemode")(nullptr);
    EXPECT_EQ(launch->getMode(), 0u);
    // Two stars are earned, so the second node shows and the third does not.
    EXPECT_TRUE(visible(launch, "stars/2"));
    EXPECT_FALSE(visible(launch, "stars/3"));
    EXPECT_EQ(labelText(launch, "award"), "@45");
    EXPECT_EQ(labelText(launch, "menu/mode/normal/text"), "Normal");
    // The level's number must not stay behind in the loader's shared macros, where later layouts
    // could pick it up.
    EXPECT_EQ(xmlLoader::macros.count("level_index"), 0u);

    store().setLevelStars(0, 0, 3);
    // Hard mode keeps its own stars, so after the switch one star is shown and not the three of
    // normal mode.
    store().setLevelStars(0, 1, 1);
    launch = ::create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getMode(), 1u);
    EXPECT_TRUE(launch->isHardModeOpen());
    EXPECT_EQ(dynamic_cast<mlMenuItem*>(getNodeByPath(launch, "menu/mode"))->getImageNormal(),
              "images/flag.png");
    EXPECT_EQ(labelText(launch, "award"), "@60");
    EXPECT_TRUE(visible(launch, "stars/1"));
    EXPECT_FALSE(visible(launch, "stars/2"));
    EXPECT_EQ(labelText(launch, "menu/mode/normal/text"), "Hard");
    // Switching back must refresh the award and the stars together with the mode.
    launch->getCallback("gamemode")(nullptr);
    EXPECT_EQ(launch->getMode(), 0u);
    EXPECT_EQ(labelText(launch, "award"), "@45");
    EXPECT_TRUE(visible(launch, "stars/3"));
    launch->getCallback("gamemode")(nullptr);
    EXPECT_EQ(launch->getMode(), 1u);

    // There is no level with this number: the dialog is still made, with an award of zero.
    IntrusivePtr<LaunchGameLayer> unknown = ::create<LaunchGameLayer>(7u);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(labelText(unknown, "award"), "@0");
    // Switching, closing and unknown names store nothing.
    launch->getCallback("whatever")(nullptr);
    launch->getCallback("close")(nullptr);
    EXPECT_EQ(store().get("level_launchmode"), "1");
}

// A stored mode that is neither normal nor hard would start a battle without the difficulty rate and
// keep its stars under a mode no screen reads.
TEST_F(MapTest, AStoredModeThatDoesNotExistOpensInNormal) {
    // Hard mode is open here, so normal can only result from turning the stored value down, not
    // from a lack of stars.
    store().setLevelStars(0, 0, 3);
    // The values are out of range, negative, the largest unsigned 32-bit number, one too large for
    // 32 bits, and no number at all.
    for (const char* stored : {"7", "-1", "4294967295", "99999999999", "hard"}) {
        SCOPED_TRACE(stored);
        logLines.clear();
        store().set("level_launchmode", stored);
        IntrusivePtr<LaunchGameLayer> launch = ::create<LaunchGameLayer>(0u);
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->getMode(), 0u);
        // For text that is not a number the test asks for the fallback alone and not for this log
        // line.
        if (std::string(stored) != "hard") {
            EXPECT_TRUE(logged(std::string("[") + stored + "]"));
        }
    }
}

TEST_F(MapTest, ATapOnTheShutModeSaysWhyOverTheDialog) {
    store().setLevelStars(0, 0, 2);
    IntrusivePtr<LaunchGameLayer> launch = ::create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    scene = ::create<SmartScene>(IntrusivePtr<Layer>(::create<LayerExt>()));
    director->runWithScene(scene);
    // The dialog has to stand in a running scene, since the reason is shown as a further layer of
    // that scene.
    scene->pushLayer(launch, true);
    director->drawScene(kFrame);
    const size_t groups = scene->getGroups().size();
    launch->getCallback("gamemode")(nullptr);
    ASSERT_EQ(scene->getGroups().size(), groups + 1);
    // The newest group is the last one and its top layer is the last in it, which is where the
    // reason must be.
    EXPECT_TRUE(dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get()));
    EXPECT_EQ(launch->getMode(), 0u);
}

// The start is delayed. Until the delay is over the mode is not stored, and a second press must
// not start the game again.
TEST_F(MapTest, GameStartsTheLoadingSceneOnceAndStoresTheMode) {
    store().setLevelStars(0, 0, 3);
    store().set("level_launchmode", "0");
    IntrusivePtr<LaunchGameLayer> launch = ::create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    scene = ::create<SmartScene>(IntrusivePtr<Layer>(::create<LayerExt>()));
    director->runWithScene(scene);
    scene->pushLayer(launch, true);
    director->drawScene(kFrame);
    // Moves from the stored normal to hard, so the later change from 0 to 1 in the store can be
    // told from no write at all.
    launch->getCallback("gamemode")(nullptr);
    launch->getCallback("game")(nullptr);
    EXPECT_TRUE(launch->isStarting());
    launch->getCallback("game")(nullptr);
    EXPECT_EQ(store().get("level_launchmode"), "0");  // not before the delay
    // Runs past the delay; then the mode is stored and the dialog has left its parent.
    runFor(0.3f);
    EXPECT_EQ(store().get("level_launchmode"), "1");
    EXPECT_FALSE(launch->getParent());
    // Whether or not the battle's loading scene could be made, the map's scene ran the start once.
    EXPECT_LE(std::count_if(
                  logLines.begin(), logLines.end(),
                  [](const std::string& line) { return line.find("no loading scene") != std::string::npos; }),
              1);
}

TEST_F(MapTest, RateDialogStoresTheSettlingAnswers) {
    folder().writeFile("Resources/ini/layers/rateme.xml", "<node><children/></node>");
    // The layout exists by now, so the refusal comes from the argument, and asking a second time
    // changes nothing.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(::create<RateMe>(false));
    struct Case {
        const char* answer;
        // The text expected in the store after the answer; empty means that nothing was stored.
        const char* rated;
        const char* never;
    };
    // The order matters, because the store is not emptied between cases: "later" has to come
    // first, while both keys are still empty.
    for (const Case& c : {Case{"later", "", ""}, Case{"rate", "yes", ""}, Case{"never", "yes", "yes"}}) {
        SCOPED_TRACE(c.answer);
        IntrusivePtr<RateMe> rate = ::create<RateMe>(true);
        ASSERT_TRUE(rate);
        rate->getCallback(c.answer)(nullptr);
        // Drops the data held in memory, so the answers are read back from what was saved.
        mlUserData::unload();
        EXPECT_EQ(store().get("ratemealreadyrated"), c.rated);
        EXPECT_EQ(store().get("ratemenever"), c.never);
    }
    EXPECT_TRUE(RateMe::storeAddress().empty());
}

TEST_F(MapTest, MapSceneHoldsTheMapAndTheCountersAndAsksForTheDailyAwardLater) {
    writeLayer(3);
    IntrusivePtr<MapScene> map = ::create<MapScene>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(dynamic_cast<MapLayer*>(map->getMainLayer().get()));
    EXPECT_EQ(map->getShadowImage(), "images/square.png");

    // This description has no map in it. The scene is made all the same, with a main layer of
    // another type and a log line naming the file.
    writeLayer(3, "", "", false);
    IntrusivePtr<MapScene> empty = ::create<MapScene>();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(dynamic_cast<MapLayer*>(empty->getMainLayer().get()));
    EXPECT_TRUE(logged("[ini/mapscene/layer.xml]"));
}

// A map that cannot be built is no black screen that ignores every key: it says so, and the back key,
// as its button, ends the game.
TEST_F(MapTest, AMapThatCannotBeBuiltSaysSoAndTheBackKeyEndsTheGame) {
    struct Case {
        const char* name;
        // Whether the description exists without a map in it or is missing altogether; both must
        // end in the same notice.
        bool layerFile;
    } cases[] = {{"no map in its description", true}, {"no description at all", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended by purging the director, so each one starts with a new one.
        showDesignView(DirectorUse::Fresh);
        folder().remove("Resources/ini/mapscene/layer.xml");
        if (c.layerFile) writeLayer(3, "", "", false);
        IntrusivePtr<MapScene> map = ::create<MapScene>();
        ASSERT_TRUE(map);
        EXPECT_FALSE(dynamic_cast<MapLayer*>(map->getMainLayer().get()));
        director->runWithScene(map.get());
        director->drawScene(kFrame);
        // Both checks must stand before the calls to back() below, which are undefined on an empty
        // container.
        ASSERT_FALSE(map->getGroups().empty());
        ASSERT_FALSE(map->getGroups().back().empty());
        auto* notice = dynamic_cast<DialogConfirm*>(map->getGroups().back().back().get());
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->getName(), "dialog_screen_failed");
        // Showing the notice must not end the game by itself; that waits for the key.
        EXPECT_FALSE(director->isEndRequested());
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        EXPECT_TRUE(director->isEndRequested());
        director->purgeDirector();
    }
}

// The map asks for the award when it becomes the running scene, both at first and on return from a
// scene pushed over it, provided the tutorial is done.
TEST_F(MapTest, DailyAwardOnlyAfterTheFirstQuestTutorialAndAgainWhenTheInventoryPops) {
    writeLayer(3);
    // The value is also the expected count: 0 asks with the tutorial undone, 1 with it done.
    for (int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        store().set<int>("tutorialmap_quest_1", tutorial);
        IntrusivePtr<AwardingMapScene> map = ::create<AwardingMapScene>();
        ASSERT_TRUE(map);
        director->runWithScene(map);
        director->drawScene(kFrame);
        EXPECT_EQ(map->asked, tutorial);
        // The main layer makes one group and the award adds a second.
        EXPECT_EQ(map->getGroups().size(), static_cast<size_t>(1 + tutorial));
        // A plain scene takes the place of the inventory here; what counts is that the map is
        // covered and then shown again.
        director->pushScene(Scene::create());
        director->drawScene(kFrame);
        director->popScene();
        director->drawScene(kFrame);
        // With the tutorial done the return asks a second time, giving 2; otherwise it stays 0.
        EXPECT_EQ(map->asked, 2 * tutorial);
        director->purgeDirector();
        // Purging makes the old pointer useless, so the instance is fetched again and given its
        // view before the next round.
        director = Director::getInstance();
        kavtest::showDesignView(director, W, H);
    }
}
