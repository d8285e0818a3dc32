/*
 * Starts the whole game headless, once per test in a child process, and checks what the start-up
 * leaves behind: search paths, macros, scenes, registered types, saved settings and connected
 * services. StartedGame prepares the folder, runs an optional callback before the launch and then
 * steps frames by hand. Two tests follow the full path from the splash over the title and its
 * loading bar to the world map, through one shared helper. Tests of saved values unload the user
 * data before reading it, so the value has to come from the save file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "app/data/ScoreCounter.h"
#include "app/services/MainLoopQueue.h"
#include "app/services/ProductTable.h"
#include "app/services/ServiceEmulations.h"
#include "app/services/ServicePlugin.h"
#include "app/services/Store.h"
#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/Macroses.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/LogLines.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "shell/AppDelegate.h"
#include "shell/SplashScene.h"
#include "shell/StartupRegistry.h"

using namespace cocos2d;
using shelltest::inChildProcess;
using shelltest::StartedGame;

namespace {

std::string macro(const std::string& name) {
    // Looks the name up without operator[], which would add an empty entry to the shared map. A
    // missing macro gives "(unset)", which stays distinct from an empty value in a failure
    // message.
    auto it = xmlLoader::macros.find(name);
    return it == xmlLoader::macros.end() ? "(unset)" : it->second;
}

// The search paths as the program names them, relative to its folder (the engine adds the folder itself
// as the last one).
std::vector<std::string> searchPaths(const StartedGame& game) {
    std::vector<std::string> out;
    // The trailing slash makes the root match the engine's own entry exactly and lets the prefix
    // be cut in one go: "<root>/Resources/pc/" becomes "Resources/pc/".
    const std::string root = game.folder.root().string() + "/";
    // rfind(root, 0) == 0 asks whether the path starts with the root. A path outside the folder is
    // kept in full, so it shows up in the comparison.
    for (const std::string& path : FileUtils::getInstance()->getSearchPaths())
        if (path != root) out.push_back(path.rfind(root, 0) == 0 ? path.substr(root.size()) : path);
    return out;
}

// Gives null while the running scene is of another type or has another main layer, so it can be
// polled frame by frame.
TitleLayer* titleOnTop(Director* director) {
    auto* scene = dynamic_cast<SmartScene*>(director->getRunningScene());
    return scene ? dynamic_cast<TitleLayer*>(scene->getMainLayer().get()) : nullptr;
}

// From the end of the splash to the title after its bar, and on to the world map the title pushes once
// its disappearance has played; shown receives the title layer.
void expectTitleLoadsThenTheMap(StartedGame& game, const std::string& referenceName,
                                TitleLayer** shown = nullptr) {
    Director* director = game.director();
    // The splash has two pages of four seconds, so at 7.8 s it must still be on. The time counts
    // from the start of the game, so the caller may already have run part of it.
    game.runUntil(7.8f);
    EXPECT_FALSE(titleOnTop(director));
    ASSERT_TRUE(game.runFramesUntil([&] { return titleOnTop(director) != nullptr; }, 1.0f))
        << "no title scene on top after the splash";
    const float titleShown = game.elapsed;
    TitleLayer* title = titleOnTop(director);
    if (shown) *shown = title;
    // One scene lies below the title. The map comes on top as the third, which the wait for a
    // stack of 3 relies on.
    EXPECT_EQ(director->getSceneStackSize(), 2);

    // The bar comes after the appearance.
    ASSERT_TRUE(
        game.runFramesUntil([&] { return title->getChildByTag(TitleLayer::kLoaderTag) != nullptr; }, 3.0f));
    // The tolerance is three frames, 0.1 s, because the condition is looked at only between
    // frames.
    EXPECT_NEAR(game.elapsed - titleShown, 1.6f, 3 * StartedGame::kFrame);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kLoaderTag)->getName(), "loading");

    // These frames have zero length, so elapsed stands still while the textures load. The 0.8 s
    // measured afterwards therefore doesn't depend on the speed of the machine.
    ASSERT_TRUE(game.waitFor([&] { return title->getChildByTag(TitleLayer::kLoaderTag) == nullptr; }));
    // Each sheet the title asks for must be in the front scope by the time the bar has gone.
    for (const auto& [plist, name] : title->getAtlases())
        EXPECT_TRUE(ImageManager::getInstance()->scopes().front().sheets.count(name)) << plist;
    // The title as its bar leaves.
    EXPECT_TRUE(game.matchesReference(referenceName));
    // The light tagline reads on its ribbon wherever the hills behind it turn pale or dark.
    Node* tagline = title->getChildByName("tagline");
    Node* band = title->getChildByName("tagline_band");
    ASSERT_TRUE(tagline);
    ASSERT_TRUE(band) << "the tagline stands on the bare hills";
    const Rect text = tagline->getBoundingBox();
    const Rect ribbon = band->getBoundingBox();
    // Both rectangles are upright, so two opposite corners inside the ribbon prove that the whole
    // text is inside.
    EXPECT_TRUE(ribbon.containsPoint(text.origin) && ribbon.containsPoint(text.origin + Vec2(text.size)));
    // Equal opacity keeps the ribbon from standing out from its text while they fade.
    EXPECT_EQ(band->getOpacity(), tagline->getOpacity());

    const float barGone = game.elapsed;
    ASSERT_TRUE(game.runFramesUntil([&] { return director->getSceneStackSize() == 3; }, 2.0f))
        << "no world map after the title";
    EXPECT_NEAR(game.elapsed - barGone, 0.8f, 3 * StartedGame::kFrame);
    // Gives the map three frames of its own before the key is pressed.
    game.runUntil(game.elapsed + 0.1f);
    auto* map = dynamic_cast<MapScene*>(director->getRunningScene());
    ASSERT_TRUE(map);
    // The back key on the map asks before leaving; "no" keeps the game and the map.
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    // One group is the map's own, the other holds the dialog that the key opened.
    ASSERT_EQ(map->getGroups().size(), 2u);
    auto* dialog = dynamic_cast<DialogConfirm*>(map->getGroups().back().back().get());
    ASSERT_TRUE(dialog);
    dialog->answer(false);
    // The dialog's group is checked only after half a second of frames, which leaves it time to
    // close.
    game.runUntil(game.elapsed + 0.5f);
    EXPECT_EQ(map->getGroups().size(), 1u);
    EXPECT_EQ(director->getRunningScene(), map);
    EXPECT_FALSE(director->isEndRequested());
}

}  // namespace

TEST(StartupTest, SplashPagesThenTheTitleWithItsLoadingBar) {
    // A failed ASSERT leaves only this body. The game is then destroyed, and the child process
    // reports the failure through its exit code.
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        Director* director = game.director();

        // The order matters, as the engine takes a file from the first path that has it: the
        // platform's folder wins over the language's, and that one over the shared files.
        EXPECT_EQ(searchPaths(game),
                  (std::vector<std::string>{"Resources/pc/", "Resources/en/", "Resources/"}));
        EXPECT_EQ(macro("PLATFORM_PC"), "yes");
        EXPECT_EQ(macro("PLATFORM_MOBILE"), "no");
        EXPECT_EQ(macro("MOBILE_visible"), "no");
        EXPECT_EQ(macro("fullscreen"), "on");
        EXPECT_EQ(macro("sound_dir"), "audio/sound_wav/");
        EXPECT_EQ(macro("music_ext"), ".wav");
        EXPECT_EQ(xmlLoader::expand_macros("##sound_button##"), "audio/sound_wav/ui_click.wav");
        // The frame is 683 x 384, and the design is 768 high in the frame's proportions: 768 * 683
        // / 384 = 1366.
        const Size design = director->getOpenGLView()->getDesignResolutionSize();
        EXPECT_FLOAT_EQ(design.width, 1366.0f);
        EXPECT_FLOAT_EQ(design.height, 768.0f);

        // Halfway through the first page, which lasts from 0 to 4 s. The check at 6 s is halfway
        // through the second.
        game.runUntil(2.0f);
        auto* splash = dynamic_cast<SplashScene*>(director->getRunningScene());
        ASSERT_TRUE(splash) << "the splash is not the first scene";
        EXPECT_EQ(splash->getPagesLeft(), 2u);
        EXPECT_TRUE(game.matchesReference("splash1"));
        // The back key closes nothing here: the page stays to its end.
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        game.runUntil(2.1f);
        EXPECT_EQ(director->getRunningScene(), splash);
        EXPECT_EQ(splash->getPagesLeft(), 2u);
        EXPECT_FALSE(director->isEndRequested());

        game.runUntil(6.0f);
        EXPECT_EQ(director->getRunningScene(), splash);
        EXPECT_EQ(splash->getPagesLeft(), 1u);
        EXPECT_TRUE(game.matchesReference("splash2"));

        expectTitleLoadsThenTheMap(game, "title");
    });
}

TEST(StartupTest, RussianStartFindsTheLanguageFolderAndTheRussianTitle) {
    inChildProcess([] {
        // The language is set before the launch, since the start-up picks the search path and the
        // strings by it. The stored "rus" turns into the code "ru".
        StartedGame game(683, 384, [] { gameUserData().set("userlanguage", "rus"); });
        ASSERT_TRUE(game.started);
        EXPECT_EQ(Language::getInstance()->getLanguage(), "ru");
        EXPECT_EQ(searchPaths(game),
                  (std::vector<std::string>{"Resources/pc/", "Resources/ru/", "Resources/"}));
        EXPECT_EQ(Language::getInstance()->string("shop_caption"), "Рынок искр");
        TitleLayer* title = nullptr;
        // The title pointer stays valid after the helper returns, because the map is pushed on top
        // and the title's scene remains in the stack.
        expectTitleLoadsThenTheMap(game, "title_ru", &title);
        ASSERT_TRUE(title);
        auto* logo = dynamic_cast<Sprite*>(title->getChildByName("logo"));
        SpriteFrame* russian = ImageManager::getInstance()->getSpriteFrame("title::logo_ru.png");
        ASSERT_TRUE(logo);
        ASSERT_TRUE(russian);
        // The logo's part of the texture must be that of the Russian frame, which tells it from
        // another logo on the same sheet.
        EXPECT_EQ(logo->getTextureRect(), russian->getRect());

        // A change while the game runs must swap the middle path and leave the other two where
        // they are, and the strings must follow.
        Language::getInstance()->setLanguage("en");
        EXPECT_EQ(searchPaths(game),
                  (std::vector<std::string>{"Resources/pc/", "Resources/en/", "Resources/"}));
        EXPECT_EQ(Language::getInstance()->string("shop_caption"), "Glimmer Market");
    });
}

TEST(StartupTest, EveryRegisteredKeyBuildsAndOnlyKnownScenesAreMade) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        Factory* factory = Factory::getInstance();
        // The two loops cover different gaps: the first finds a listed key that was not
        // registered, the second a registered key that builds nothing.
        for (const std::string& key : startupTypeKeys())
            EXPECT_TRUE(factory->isRegistered(key)) << key;
        for (const std::string& key : factory->getRegisteredKeys())
            EXPECT_TRUE(factory->build(key)) << key;
        // The typed build also checks that the key gives an object of the expected class.
        EXPECT_TRUE(factory->build<MenuItemCooldown>("menuitemcooldown"));

        for (const std::string& name : startupSceneNames())
            EXPECT_TRUE(createSceneByName(name)) << name;
        // Names that aren't known, the empty one included, give null rather than some default
        // scene.
        EXPECT_FALSE(createSceneByName("Map"));
        EXPECT_FALSE(createSceneByName("title"));
        EXPECT_FALSE(createSceneByName(""));
    });
}

TEST(StartupTest, FullScreenToggleSavesAndAsksToRestart) {
    inChildProcess([] {
        StartedGame game(683, 384, [] {
            // The dialog is written into the test's own "pc" folder, which comes first on the
            // search path, so this small version is the one found. The path is relative because
            // the program folder is the working directory by then.
            std::filesystem::path pc = std::filesystem::path("Resources/pc/ini/dialogs");
            std::filesystem::create_directories(pc);
            std::ofstream(pc / "restart_app.xml")
                << "<node name=\"restart\"><children><node type=\"menu\" name=\"menu\"/></children></node>";
        });
        ASSERT_TRUE(game.started);
        // The dialog opens on the running scene, so a few frames go by first to bring one up.
        game.runUntil(0.5f);
        auto* scene = dynamic_cast<SmartScene*>(game.director()->getRunningScene());
        ASSERT_TRUE(scene);

        IntrusivePtr<mlMenuItem> item = create<mlMenuItem>();
        // The item gets a picture for each state, so the switch to "off" can be read from its
        // normal image.
        item->getParamCollection()["on"] = "images/square.png";
        item->getParamCollection()["off"] = "images/fire.png";
        game.app->toggleFullscreen(item);
        EXPECT_EQ(macro("fullscreen"), "off");
        // Drops the values held in memory. The next read has to load the save file, which proves
        // that the toggle wrote it.
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("use_fullscreen"), "no");
        EXPECT_EQ(item->getImageNormal(), "images/fire.png");
        ASSERT_FALSE(scene->getGroups().empty());
        auto* dialog = dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getName(), "use_fullscreen");
        // Refusing the restart keeps the game running, while the choice saved above stands.
        dialog->answer(false);
        EXPECT_FALSE(game.director()->isEndRequested());
        // The window keeps its mode until the next start.
        EXPECT_EQ(game.director()->getOpenGLView(), game.view);

        // The toggle also works without a menu item. The macro and the saved value change, and
        // there is just no picture to switch.
        game.app->toggleFullscreen(nullptr);
        EXPECT_EQ(macro("fullscreen"), "on");
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("use_fullscreen"), "yes");
        dialog = dynamic_cast<DialogConfirm*>(scene->getGroups().back().back().get());
        ASSERT_TRUE(dialog);
        dialog->answer(true);
        EXPECT_TRUE(game.director()->isEndRequested());
    });
}

TEST(StartupTest, SavedWindowedChoiceTurnsTheFullscreenMacroOff) {
    inChildProcess([] {
        StartedGame game(683, 384, [] {
            gameUserData().set<bool>("use_fullscreen", false);
            // Saved before the launch, as a choice left by an earlier run would be.
            gameUserData().save();
        });
        ASSERT_TRUE(game.started);
        EXPECT_EQ(macro("fullscreen"), "off");
    });
}

TEST(StartupTest, SoundAndMusicSettingsAreSavedAtOnce) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        AudioEngine::getInstance()->setSoundEnabled(false);
        AudioEngine::getInstance()->setMusicEnabled(false);
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("sound_enabled"), "no");
        EXPECT_EQ(gameUserData().get("music_enabled"), "no");
        // The app's own answer must follow the audio engine, where the setting was changed.
        EXPECT_FALSE(game.app->isSoundEnabled());
        AudioEngine::getInstance()->setMusicEnabled(true);
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("music_enabled"), "yes");
    });
}

TEST(StartupTest, OfferWallPointsAreSavedAndPaidIntoTheCurrency) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        ScoreCounter* counters = ScoreCounter::getInstance();
        // The counter may start above zero, so later checks compare with this value and not with a
        // fixed sum.
        const int before = counters->get(1);
        // Zero points are still recorded, as "0", but pay nothing.
        game.app->onTapPoints(0);
        EXPECT_EQ(counters->get(1), before);
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("tappoints"), "0");

        game.app->onTapPoints(25);
        mlUserData::unload();
        // Reads the counters again after the unload, so the 25 points must have been saved and not
        // merely added in memory.
        counters->reload();
        EXPECT_EQ(gameUserData().get("tappoints"), "25");
        EXPECT_EQ(counters->get(1), before + 25);
    });
}

TEST(StartupTest, ServicesAreTiedIn) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        const auto& providers = ServicePlugin::getInstance()->providers;
        // The lists are compared with their order, so {1, 0} would not match {0, 1}. The size
        // check further down rules out a fifth entry.
        EXPECT_EQ(providers.at(0), (std::vector<int>{1, 0}));
        EXPECT_EQ(providers.at(1), (std::vector<int>{0}));
        EXPECT_EQ(providers.at(2), (std::vector<int>{3}));
        EXPECT_EQ(providers.at(3), (std::vector<int>{2}));
        EXPECT_EQ(providers.size(), 4u);
        EXPECT_TRUE(tapjoy::pointsCallback);
        EXPECT_EQ(playservices::connectedListenerCount(), 1u);
        EXPECT_EQ(inapp::knownDetails().size(), inapp::getStartupProducts().size());

        MainLoopQueue::Milliseconds now(0);
        // The queue reads a clock that this test moves by hand. The lambda refers to the local
        // variable, so the clock must be put back before that variable goes out of scope.
        MainLoopQueue::getInstance()->setClock([&now] { return now; });
        playservices::connect();
        // Jumps 2000 ms ahead in one step, so the connection's answer is due without waiting. The
        // three frames that follow give the main loop the chance to deliver it.
        now = MainLoopQueue::Milliseconds(2000);
        game.runUntil(0.1f);
        // An empty function takes the test's clock out again.
        MainLoopQueue::getInstance()->setClock({});
        mlUserData::unload();
        EXPECT_EQ(gameUserData().get("playServesesIsWasConnected"), "yes");
    });
}

TEST(StartupTest, BackgroundStopsTheAnimationAndForegroundResumesIt) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.app->notifyEnterBackground();
        EXPECT_TRUE(game.director()->isAnimationStopped());
        game.app->notifyEnterForeground();
        EXPECT_FALSE(game.director()->isAnimationStopped());
    });
}

TEST(StartupTest, NoViewEndsTheStartWithAFailure) {
    inChildProcess([] {
        // Must be set before the launch. Together with the frame width of 0, for which the fixture
        // makes no offscreen view, it leaves the game with neither a view nor a way to open one.
        // The change ends with the child process.
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        // Created before the game, because the message is logged during the game's construction.
        kavtest::LogCapture log;
        StartedGame game(0, 0);
        EXPECT_FALSE(game.started);
        EXPECT_EQ(game.director()->getOpenGLView(), nullptr);
        EXPECT_TRUE(log.contains("no view to show the game in [Kavrinth]"));
    });
}
