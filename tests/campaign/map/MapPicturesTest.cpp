// The world map as the game ships it, drawn headless from the staged data at half size and compared with
// the pictures in reference/: a new player's map, a mid-campaign map with the road to level 4 being
// dotted, the whole valley with every kind of flag, the launch dialog in both modes and both languages and
// with hard mode shut, the exit dialog, the locked-level dialog of the last location and the settings window
// in both languages. The same data must hold every node the code reaches, and real taps on it must do what a
// player expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/CampaignPicturesTest.h"
#include "../support/CampaignSetUp.h"
#include "../support/MapStageTest.h"
#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/screen/LevelLoadingScene.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "engine/support/ImageTest.h"
#include "engine/support/ShadedFrame.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/AudioEngine.h"
#include "framework/scrolling/Scissor.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/Panel.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/widgets/SaveFailureNotice.h"

using namespace cocos2d;

namespace {

const char* const kArea = "../campaign/map";

class MapPictures : public campaigntest::MapStageTest {
protected:
    MapPictures() : MapStageTest("mappictures") {}

    ::testing::AssertionResult matches(const std::string& name) const {
        return kavtest::matchesReferenceFrom(launchDirectory, stage->view(), kArea, name);
    }

    static mlUserData& store() { return *UserData::getInstance(); }

    MapLayer* showMap() {
        scene = ::create<MapScene>();
        if (!scene) return nullptr;
        stage->run(scene.get(), 1);
        auto* map = dynamic_cast<MapLayer*>(scene->getMainLayer().get());
        // The quest scrolls show the quests' own state, which their pictures judge; here they would tie the
        // map's pictures to whatever the quests' singletons went through before.
        if (map && map->getQuestsMenu()) map->getQuestsMenu()->setVisible(false);
        return map;
    }

    // Quarter-second frames: the flags' and dots' actions end as a player's frames end them.
    void settle(float seconds) { stage->run(nullptr, static_cast<int>(seconds * 4 + 0.5f), 0.25f); }

    void run(float seconds) { kavtest::runFor(*stage, seconds, kFrame); }

    template <typename T>
    T* topLayer() const {
        if (!scene || scene->getGroups().size() < 2) return nullptr;
        return dynamic_cast<T*>(scene->getGroups().back().back().get());
    }

    static Rect worldBox(Node* node) {
        const Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
        return Rect(low, Size(high - low));
    }

    // A plank's copper rivets stand 16 px in from each end, 3.5 px round in a 1.5 px ink ring: a caption
    // keeps well clear of them, its letters' outlines included.
    static ::testing::AssertionResult captionClearOfRivets(Node* node) {
        auto* item = dynamic_cast<mlMenuItem*>(node);
        if (!item || !item->getLabelNormal() || !item->getNormalImage())
            return ::testing::AssertionFailure() << "no plank with a caption";
        constexpr float kRivetReach = 16 + 3.5f + 0.75f, kClear = 12;
        const Rect box = item->getLabelNormal()->getBoundingBox();
        const float width = item->getNormalImage()->getContentSize().width;
        if (box.getMinX() < kRivetReach + kClear || box.getMaxX() > width - kRivetReach - kClear)
            return ::testing::AssertionFailure() << "\"" << item->getLabelNormal()->getString() << "\" spans "
                                                 << box.getMinX() << ".." << box.getMaxX() << " of " << width;
        return ::testing::AssertionSuccess();
    }

    // The part of the box inside the clip; empty (zero size) when they do not meet.
    static Rect overlap(const Rect& a, const Rect& b) {
        const float left = std::max(a.getMinX(), b.getMinX());
        const float right = std::min(a.getMaxX(), b.getMaxX());
        const float bottom = std::max(a.getMinY(), b.getMinY());
        const float top = std::min(a.getMaxY(), b.getMaxY());
        if (right <= left || top <= bottom) return Rect::ZERO;
        return Rect(left, bottom, right - left, top - bottom);
    }
};

}  // namespace

TEST_F(MapPictures, TheShippedDataHoldsWhatTheCodeReaches) {
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->getMap());
    EXPECT_EQ(map->getMap()->getContentSize(), Size(2400, 1350));
    EXPECT_EQ(map->getLocations().size(), 31u);
    ASSERT_EQ(map->getBonusLocations().size(), 1u);
    EXPECT_EQ(map->getBonusLocations()[0].dependence, 11);
    EXPECT_EQ(map->getAvailable(), 30);
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 32u);
    EXPECT_TRUE(map->getQuestsMenu());
    for (const char* path : {"menu/game", "menu/garage", "menu/shop", "menu/shopgear", "menu/settings",
                             "menu/exit", "promomenu"})
        EXPECT_TRUE(getNodeByPath(map, path)) << path;
    EXPECT_TRUE(getNodeByPath(map->getQuestsMenu(), "menu/up"));
    EXPECT_TRUE(getNodeByPath(map->getQuestsMenu(), "menu/dw"));
    for (const char* flag : {"flag0", "flag0_nonactive", "flag1", "flag2", "flag3_bonus"})
        EXPECT_TRUE(xmlLoader::load_node<mlMenuItem>(std::string("ini/mapscene/") + flag + ".xml")) << flag;
    EXPECT_TRUE(xmlLoader::load_action_from_file(MapLayer::kDotAction));

    IntrusivePtr<LaunchGameLayer> launch = ::create<LaunchGameLayer>(0u);
    ASSERT_TRUE(launch);
    for (const char* path : {"stars/1", "stars/2", "stars/3", "award", "menu/mode/normal/text", "menu/mode"})
        EXPECT_TRUE(getNodeByPath(launch, path)) << path;
    EXPECT_EQ(dynamic_cast<Label*>(getNodeByPath(launch, "award"))->getString(), "@45");

    struct Dialog {
        const char* path;
        bool cancel;
    };
    for (const Dialog& d :
         {Dialog{MapLayer::kLockedDialog, false}, Dialog{MapLayer::kExitDialog, true},
          Dialog{MapLayer::kClearDialog, true}, Dialog{"ini/dialogs/restart_app.xml", true}}) {
        SCOPED_TRACE(d.path);
        for (bool confirmed : {true, false}) {
            IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(d.path, "picture", false);
            ASSERT_TRUE(dialog);
            int heard = 0;
            dialog->getAnswerListeners().add(1, [&heard](int answer) {
                if (!heard) heard = answer;
                return true;
            });
            auto* button =
                dynamic_cast<MenuItem*>(getNodeByPath(dialog, confirmed ? "menu/ok" : "menu/cancel"));
            if (!confirmed && !d.cancel) {
                EXPECT_FALSE(button);  // one button; the back key cancels
                continue;
            }
            ASSERT_TRUE(button);
            button->activate();
            EXPECT_EQ(heard, confirmed ? 1 : 2);
        }
    }
    for (const char* layout : {"ini/layers/settings.xml", "ini/layers/credits.xml", "ini/layers/rateme.xml",
                               "ini/layers/appgratis_resource.xml"})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(layout)) << layout;
}

TEST_F(MapPictures, ANewPlayersMap) {
    ASSERT_TRUE(showMap());
    run(4.0f);
    EXPECT_TRUE(matches("map_new"));
}

TEST_F(MapPictures, TheLatestFlagRisesInViewClearOfTheButtons) {
    const Rect screen(Vec2::ZERO, Director::getInstance()->getWinSize());
    for (int passed : {0, 6, 15, 21, 29, 30}) {
        SCOPED_TRACE(passed);
        store().clear();
        for (int level = 0; level < passed; ++level)
            store().setLevelComplete(level);
        ASSERT_EQ(store().get<int>("level_passed", 0), passed);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        run(1.0f);
        mlMenuItem* flag = map->getFlagsMenu()->getItems().at(static_cast<size_t>(passed));
        // Level 0 has no road to dot: its flag is up within the second.
        if (passed == 0) {
            EXPECT_FLOAT_EQ(flag->getScale(), 1.0f);
        }
        const Rect box = worldBox(flag);
        EXPECT_TRUE(screen.containsPoint(box.origin) && screen.containsPoint(box.origin + Vec2(box.size)))
            << box.origin.x << "," << box.origin.y;
        for (Node* button : getNodeByPath(map, "menu")->getChildren())
            EXPECT_FALSE(box.intersectsRect(worldBox(button))) << button->getName();
    }
}

TEST_F(MapPictures, NoFlagIsEverDrawnBehindTheCommandColumn) {
    // Every progress opens the map on its latest flag; at each of those views every flag, open or locked,
    // is drawn only where no command button stands, and the latest one whole inside the clear area.
    const Rect screen(Vec2::ZERO, Director::getInstance()->getWinSize());
    for (int passed = 0; passed <= 30; ++passed) {
        SCOPED_TRACE(passed);
        store().clear();
        for (int level = 0; level < passed; ++level)
            store().setLevelComplete(level);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        run(0.5f);
        // The map is drawn through its clip only: without one, over the whole screen.
        auto* view = dynamic_cast<Scissor<Layer>*>(map->getChildByName("mapview"));
        const Rect drawn = view && view->isScissorEnabled() ? view->getScissorRect() : screen;
        std::vector<Rect> buttons;
        for (Node* button : getNodeByPath(map, "menu")->getChildren())
            if (button->isVisible()) buttons.push_back(worldBox(button));
        ASSERT_EQ(buttons.size(), 7u);
        const std::vector<mlMenuItem*> flags(map->getFlagsMenu()->getItems().begin(),
                                             map->getFlagsMenu()->getItems().end());
        ASSERT_EQ(flags.size(), 32u);
        for (size_t f = 0; f < flags.size(); ++f) {
            const Rect seen = overlap(worldBox(flags[f]), drawn);
            if (seen.size.width <= 0) continue;
            for (size_t b = 0; b < buttons.size(); ++b)
                EXPECT_FALSE(seen.intersectsRect(buttons[b]))
                    << "flag " << f << " at " << seen.origin.x << "," << seen.origin.y << " behind button "
                    << getNodeByPath(map, "menu")->getChildren().at(static_cast<ssize_t>(b))->getName();
        }
        const Rect latest = worldBox(flags[static_cast<size_t>(passed)]);
        const Rect clear = map->getClearArea();
        EXPECT_TRUE(clear.containsPoint(latest.origin) &&
                    clear.containsPoint(latest.origin + Vec2(latest.size)))
            << latest.origin.x << "," << latest.origin.y;
    }
}

// The command buttons' captions keep within their dark column, off its rim, in either language, all
// at one size: a caption shrunk to fit reads smaller than its neighbours.
TEST_F(MapPictures, TheCommandCaptionsKeepInsideTheirColumnInBothLanguages) {
    constexpr float kRim = 14;
    const float screenRight = Director::getInstance()->getWinSize().width;
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        run(0.5f);
        const Rect column = worldBox(map->getChildByName("column"));
        int captions = 0;
        for (Node* button : getNodeByPath(map, "menu")->getChildren()) {
            Node* caption = button->getChildByName("caption");
            if (!caption || !button->isVisible()) continue;
            const Rect box = worldBox(caption);
            EXPECT_GE(box.getMinX(), column.getMinX() + kRim) << button->getName();
            EXPECT_LE(box.getMaxX(), std::min(column.getMaxX(), screenRight) - kRim) << button->getName();
            EXPECT_FLOAT_EQ(caption->getScaleX(), 1.0f) << button->getName();
            ++captions;
        }
        EXPECT_EQ(captions, 7);
    }
}

TEST_F(MapPictures, MidCampaignTheRoadToLevelFourIsDotted) {
    for (int level = 0; level < 4; ++level) {
        store().setLevelComplete(level);
        store().setLevelStars(level, 0, level == 1 ? 2 : 3);
    }
    store().setLevelStars(0, 1, 1);
    ASSERT_EQ(store().get<int>("level_passed", 0), 4);
    store().set("map_position_x", "-300");
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    run(3.0f);
    EXPECT_TRUE(matches("map_mid_dotting"));
    run(2.0f);
    EXPECT_TRUE(matches("map_mid"));
}

TEST_F(MapPictures, LaunchDialogInBothModesAndLanguages) {
    store().setLevelComplete(0);
    store().setLevelStars(0, 0, 3);
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        map->onFlagClicked(nullptr, 0, false);
        auto* launch = topLayer<LaunchGameLayer>();
        ASSERT_TRUE(launch);
        run(0.5f);
        EXPECT_TRUE(matches(std::string("launch_normal_") + language));
        EXPECT_TRUE(captionClearOfRivets(getNodeByPath(launch, "menu/mode")));
        launch->switchMode();
        run(0.1f);
        EXPECT_TRUE(matches(std::string("launch_hard_") + language));
        for (const char* plank : {"menu/mode", "menu/game"})
            EXPECT_TRUE(captionClearOfRivets(getNodeByPath(launch, plank))) << plank;
    }
}

// A new player's launch dialog: the mode plank grey while hard mode is shut, and a tap on it says why.
TEST_F(MapPictures, TheShutModeSaysWhyOnANewPlayersLaunchDialog) {
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    map->onFlagClicked(nullptr, 0, false);
    auto* launch = topLayer<LaunchGameLayer>();
    ASSERT_TRUE(launch);
    run(0.5f);
    EXPECT_TRUE(matches("launch_shut_en"));
    launch->switchMode();
    ASSERT_TRUE(topLayer<DialogConfirm>());
    EXPECT_EQ(launch->getMode(), 0u);
    run(0.5f);
    EXPECT_TRUE(matches("launch_shut_reason_en"));
}

TEST_F(MapPictures, ExitDialogOverTheMap) {
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    map->showExitDialog();
    ASSERT_TRUE(topLayer<DialogConfirm>());
    run(0.5f);
    EXPECT_TRUE(matches("exit_dialog"));
}

// The notice of a save that failed, over the map, naming the folder in full (a player's long home path).
TEST_F(MapPictures, TheFailedSaveNoticeInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        settle(4);
        ASSERT_TRUE(showSaveFailureNotice("/home/lampwright-of-the-high-valley/.local/share/kavrinth/"));
        auto* notice = topLayer<DialogConfirm>();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->getName(), "dialog_save_failed");
        settle(0.5f);
        EXPECT_TRUE(matches(std::string("save_failed_") + language));
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        settle(1);
        EXPECT_FALSE(topLayer<DialogConfirm>());
        scene.reset();
    }
}

TEST_F(MapPictures, TapsOfANewPlayer) {
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    run(4.0f);
    Node* first = map->getFlagsMenu()->getItems().front();
    const Vec2 flag = onScreen(first);
    const Vec2 start = map->getScroller()->getPosition();
    // A drag that starts on the flag pans the map and opens nothing.
    InputInjection::touchBegan(3, flag);
    for (int step = 1; step <= 8; ++step) {
        InputInjection::touchMoved(
            3, flag + Vec2(-10.0f * static_cast<float>(step), 10.0f * static_cast<float>(step)));
        stage->run(nullptr, 1, kFrame);
    }
    InputInjection::touchEnded(3, flag + Vec2(-80, 80));
    run(0.2f);
    EXPECT_FALSE(topLayer<LaunchGameLayer>());
    EXPECT_NE(map->getScroller()->getPosition(), start);

    tap(onScreen(first));
    auto* launch = topLayer<LaunchGameLayer>();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getLevel(), 0u);
    run(0.5f);
    auto* start_button = dynamic_cast<Node*>(getNodeByPath(launch, "menu/game"));
    ASSERT_TRUE(start_button);
    tap(onScreen(start_button));
    run(0.5f);
    EXPECT_TRUE(dynamic_cast<LevelLoadingScene*>(Director::getInstance()->getRunningScene()));
    EXPECT_EQ(store().get("level_launchmode"), "0");
}

TEST_F(MapPictures, EveryFlagOnTheWholeValley) {
    // Won with few and with many stars, the next level open, the last three beyond it, the bonus open.
    for (int level = 0; level < 27; ++level) {
        store().setLevelComplete(level);
        store().setLevelStars(level, 0, 1 + level % 3);
        if (level % 4 == 0) store().setLevelStars(level, 1, 1);
    }
    ASSERT_EQ(store().get<int>("level_passed", 0), 27);
    store().set("map_position_x", "0");
    store().set("map_position_y", "0");
    store().set("map_position_scale", "0.1");  // as far out as the map goes: the whole valley
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 32u);
    settle(5);
    EXPECT_TRUE(matches("map_all_flags"));

    // One, two or three stars alike stand in the middle of their row over the flag, as three do.
    IntrusivePtr<mlMenuItem> three = xmlLoader::load_node<mlMenuItem>("ini/mapscene/flag1.xml");
    ASSERT_TRUE(three && three->getChildByName("star2"));
    const float middle = three->getChildByName("star2")->getPositionX();
    for (int level = 0; level < 27; ++level) {
        SCOPED_TRACE(level);
        Node* flag = map->getFlagsMenu()->getItems().at(static_cast<size_t>(level));
        float sum = 0;
        int shown = 0;
        for (const char* star : {"star1", "star2", "star3"}) {
            Node* node = flag->getChildByName(star);
            ASSERT_TRUE(node) << star;
            if (!node->isVisible()) continue;
            sum += node->getPositionX();
            ++shown;
        }
        EXPECT_EQ(shown, std::min(3, 1 + level % 3 + (level % 4 == 0 ? 1 : 0)));
        EXPECT_NEAR(sum / static_cast<float>(shown), middle, 0.5f);
    }
}

// Back from a battle the map opens at the view the player left, and a latest flag that view cuts at the
// edge is brought whole into the clear area by the least move; a view of another part of the valley stays.
TEST_F(MapPictures, BackFromABattleTheLatestFlagStandsWholeInView) {
    for (int level = 0; level < 6; ++level)
        store().setLevelComplete(level);
    store().set("map_level_6_pathshowed", "1");  // its road was dotted before the battle
    IntrusivePtr<MapScene> probe = ::create<MapScene>();
    auto* first = dynamic_cast<MapLayer*>(probe->getMainLayer().get());
    ASSERT_TRUE(first);
    const std::vector<MapLocation> locations = first->getLocations();
    const Rect clear = first->getClearArea();
    const Size mapSize = first->getMap()->getContentSize();
    probe.reset();
    const float scale = 1.3f;
    auto withinMap = [&](Vec2 p) {
        p.x = std::clamp(p.x, clear.size.width - mapSize.width * scale, 0.0f);
        p.y = std::clamp(p.y, clear.size.height - mapSize.height * scale, 0.0f);
        return p;
    };
    struct Case {
        const char* what;
        int level;  // whose location the stored view puts at the point
        Vec2 point;
        bool moves;
    };
    const Case cases[] = {
        {"cut by the column", 6, Vec2(clear.getMaxX() - 10, 300), true},
        {"cut by the bottom", 6, Vec2(clear.getMidX(), 30), true},
        {"another part of the valley", 25, Vec2(clear.getMidX(), clear.getMidY()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 stored = withinMap(c.point - locations.at(static_cast<size_t>(c.level)).position * scale);
        if (c.moves) {
            ASSERT_EQ(stored, c.point - locations.at(6).position * scale)
                << "the map's edge moves it already";
        }
        store().set("map_position_x", std::to_string(stored.x));
        store().set("map_position_y", std::to_string(stored.y));
        store().set("map_position_scale", std::to_string(scale));
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        run(0.5f);
        // The flag bobs by up to 8 units; its box is taken where the item stands.
        Node* flag = map->getFlagsMenu()->getItems().at(6);
        const Rect box = flag->getBoundingBox();
        const Vec2 low =
            flag->getParent()->convertToWorldSpace(locations.at(6).position - Vec2(box.size) / 2);
        const Rect seen(low, Size(box.size.width * scale, box.size.height * scale));
        const bool whole =
            clear.containsPoint(seen.origin) && clear.containsPoint(seen.origin + Vec2(seen.size));
        EXPECT_EQ(whole, c.moves) << seen.origin.x << "," << seen.origin.y;
        if (c.moves) {
            // The least move: the flag meets the edge that cut it.
            EXPECT_TRUE(std::abs(seen.getMaxX() - clear.getMaxX()) < 1 || std::abs(seen.getMinY()) < 1)
                << seen.origin.x << "," << seen.origin.y;
        } else {
            EXPECT_NEAR(map->getScroller()->getPosition().x, stored.x, 1.0f);
            EXPECT_NEAR(map->getScroller()->getPosition().y, stored.y, 1.0f);
        }
    }
}

TEST_F(MapPictures, TheSealedPassIsLockedYetTheGameButtonOpensIt) {
    for (int level = 0; level < 30; ++level) {
        store().setLevelComplete(level);
        store().setLevelStars(level, 0, 3);
    }
    ASSERT_EQ(store().get<int>("level_passed", 0), 30);
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // Scrolled to the valley's top right corner, where the pass lies.
        store().set("map_position_x", "-9999");
        store().set("map_position_y", "-9999");
        store().set("map_position_scale", "1.3");
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        ASSERT_EQ(map->getAvailable(), 30);
        settle(4);
        tap(onScreen(map->getFlagsMenu()->getItems()[30]));  // the main list's last
        auto* locked = topLayer<DialogConfirm>();
        ASSERT_TRUE(locked);
        EXPECT_FALSE(topLayer<LaunchGameLayer>());
        settle(0.5f);
        EXPECT_TRUE(matches(std::string("locked_") + language));
        auto* ok = dynamic_cast<Node*>(getNodeByPath(locked, "menu/ok"));
        ASSERT_TRUE(ok);
        tap(onScreen(ok));
        settle(0.5f);
        EXPECT_FALSE(topLayer<DialogConfirm>());
        // The flag before it opens as any other; the "game" button opens the pass itself.
        tap(onScreen(map->getFlagsMenu()->getItems()[29]));
        ASSERT_TRUE(topLayer<LaunchGameLayer>());
        EXPECT_EQ(topLayer<LaunchGameLayer>()->getLevel(), 29u);
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        settle(1);
        ASSERT_FALSE(topLayer<LaunchGameLayer>());
        auto* game = dynamic_cast<MenuItem*>(getNodeByPath(map, "menu/game"));
        ASSERT_TRUE(game);
        game->activate();
        auto* launch = topLayer<LaunchGameLayer>();
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->getLevel(), 30u);
    }
}

// Each switch's caption names the state it is in, in either language, on one line within its button's
// column: a caption that wraps while its neighbour fits reads as a fault.
TEST_F(MapPictures, TheSettingsCaptionsNameEachSwitchsStateWithinTheirColumns) {
    auto worldBox = [](Node* node) {
        const Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
        return Rect(low, Size(high - low));
    };
    struct Case {
        const char* language;
        bool music;
        bool sound;
        const char* musicCaption;
        const char* soundCaption;
        const char* picture;
    };
    const Case cases[] = {
        {"en", true, false, "Music on", "Sound off", "settings_en"},
        {"en", false, true, "Music off", "Sound on", nullptr},
        {"ru", true, false, "Музыка: вкл.", "Звук: выкл.", "settings_ru"},
        {"ru", false, true, "Музыка: выкл.", "Звук: вкл.", nullptr},
    };
    AudioEngine* audio = AudioEngine::getInstance();
    const bool musicBefore = AudioEngine::isMusicEnabled();
    const bool soundBefore = AudioEngine::isSoundEnabled();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.music ? " music on" : " music off"));
        useLanguage(c.language);
        audio->setMusicEnabled(c.music);
        audio->setSoundEnabled(c.sound);
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        map->openSettings(nullptr);
        auto* settings = topLayer<GamePauseLayer>();
        ASSERT_TRUE(settings);
        run(0.5f);
        std::vector<Node*> captions;
        for (Node* child : settings->getChildren())
            if (child->isVisible() && child->getName().rfind("text_", 0) == 0) captions.push_back(child);
        ASSERT_EQ(captions.size(), 8u);  // one of each switch's two, and six more
        std::string music, sound;
        for (Node* caption : captions) {
            const std::string shown = dynamic_cast<Label*>(caption)->getString();
            if (caption->getName().rfind("text_music_", 0) == 0) music = shown;
            if (caption->getName().rfind("text_sound_", 0) == 0) sound = shown;
        }
        EXPECT_EQ(music, c.musicCaption);
        EXPECT_EQ(sound, c.soundCaption);
        // Buttons stand 156 units apart: a caption wider than that meets its neighbour.
        const float column = 156.0f * settings->getScale();
        const Rect inner = worldBox(getNodeByPath(settings, "inner"));
        for (Node* caption : captions) {
            SCOPED_TRACE(caption->getName());
            const Rect box = worldBox(caption);
            EXPECT_EQ(dynamic_cast<Label*>(caption)->getStringNumLines(), 1);
            EXPECT_LE(box.size.width, column - 4);
            EXPECT_TRUE(inner.containsPoint(box.origin) && inner.containsPoint(box.origin + Vec2(box.size)));
            for (Node* other : captions) {
                if (other != caption) {
                    EXPECT_FALSE(box.intersectsRect(worldBox(other))) << other->getName();
                }
            }
            for (Node* button : getNodeByPath(settings, "menu")->getChildren()) {
                if (button->isVisible() && button->getName() != "close") {
                    EXPECT_FALSE(box.intersectsRect(worldBox(button))) << button->getName();
                }
            }
        }
        // The language in use wears its button's badge, the other does not.
        for (const char* code : {"en", "ru"}) {
            Node* badge = getNodeByPath(settings, std::string("menu/lang_") + code + "/chosen");
            ASSERT_TRUE(badge) << code;
            EXPECT_EQ(badge->isVisible(), std::string(code) == c.language) << code;
        }
        if (c.picture) {
            EXPECT_TRUE(matches(c.picture));
        }
    }
    audio->setMusicEnabled(musicBefore);
    audio->setSoundEnabled(soundBefore);
}

// A window over the map shades all that lies beneath it, the quest scrolls at the top left as much as
// the valley and the command column: the map stands still under the window, so each pixel of the frame
// with the shade is the frame before it, darkened.
TEST_F(MapPictures, AWindowsShadeDarkensAllBeneathIt) {
    for (int level = 0; level < 3; ++level)
        store().setLevelComplete(level);
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->getQuestsMenu());
    map->getQuestsMenu()->setVisible(true);
    settle(4);
    ASSERT_FALSE(map->getQuestsMenu()->getItems().empty()) << "no quest scroll to shade";
    int width = 0, height = 0;
    const std::vector<unsigned char> open = stage->view()->captureFrame(&width, &height);
    IntrusivePtr<Layer> window(Layer::create());
    scene->pushLayer(window, true);
    settle(1);
    const std::vector<unsigned char> shaded = stage->view()->captureFrame();
    EXPECT_EQ(kavtest::leftBrightUnderShade(open, shaded, width, height), "");
}

// The map's other windows with texts, in both languages, and the map itself in Russian: the side
// menu's captions name the same screens as the windows they open. Credits, the rate dialog, the reset and
// the window-mode question open over the settings, as a player meets them: the credits sheet hides the
// settings whole (one close button in sight), the two questions leave the settings' title in sight, and
// the rate dialog's buttons keep well clear of its sheet's edges. Each window closes with the back key.
TEST_F(MapPictures, TheMapsWindowsInBothLanguages) {
    struct Window {
        const char* name;
        const char* button;  // in the settings; none: opened by the map itself
        bool english;        // the English exit dialog has its own picture above
    };
    const Window windows[] = {
        {"credits", "credits", true},   {"rateme", "rateme", true},      {"clear_userdata", "clearud", true},
        {"restart_app", nullptr, true}, {"exit_dialog", nullptr, false},
    };
    auto escape = [this] {
        InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
        InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
        settle(1);
    };
    auto inside = [](const Rect& box, const Rect& within, float margin) {
        return box.getMinX() >= within.getMinX() + margin && box.getMaxX() <= within.getMaxX() - margin &&
               box.getMinY() >= within.getMinY() + margin && box.getMaxY() <= within.getMaxY() - margin;
    };
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        const bool russian = std::string(language) == "ru";
        MapLayer* map = showMap();
        ASSERT_TRUE(map);
        settle(4);
        if (russian) {
            EXPECT_TRUE(matches("map_new_ru"));
        }
        const size_t groups = scene->getGroups().size();
        for (const Window& window : windows) {
            if (!russian && !window.english) continue;
            SCOPED_TRACE(window.name);
            const bool overSettings = std::string(window.name) != "exit_dialog";
            GamePauseLayer* settings = nullptr;
            if (overSettings) {
                map->openSettings(nullptr);
                settings = topLayer<GamePauseLayer>();
                ASSERT_TRUE(settings);
                settle(0.5f);
            }
            if (window.button) {
                auto* button =
                    dynamic_cast<MenuItem*>(getNodeByPath(settings, std::string("menu/") + window.button));
                ASSERT_TRUE(button);
                button->activate();
            } else if (overSettings) {
                // The shell's window-mode switch asks this after the settings' button.
                IntrusivePtr<DialogConfirm> ask =
                    DialogConfirm::create("ini/dialogs/restart_app.xml", "picture", false);
                ASSERT_TRUE(ask);
                scene->pushLayer(ask, true);
            } else {
                map->showExitDialog();
            }
            ASSERT_GT(scene->getGroups().size(), groups + (overSettings ? 1 : 0));
            Layer* top = scene->getGroups().back().back().get();
            settle(0.5f);
            EXPECT_TRUE(matches(std::string(window.name) + "_" + language));
            if (settings) {
                const std::string name = window.name;
                if (name == "credits") {
                    const Rect sheet = worldBox(getNodeByPath(top, "box/panel"));
                    EXPECT_TRUE(inside(worldBox(getNodeByPath(settings, "menu/close")), sheet, 0));
                    EXPECT_TRUE(inside(worldBox(getNodeByPath(settings, "panel")), sheet, 0));
                } else if (name == "rateme") {
                    // The game's dialog panel, as every other question wears it: a timber frame round a
                    // parchment sheet, the answers on the frame's lower band, clear of its edges.
                    auto* frame = dynamic_cast<Panel*>(getNodeByPath(top, "box/frame"));
                    auto* sheet = dynamic_cast<Panel*>(getNodeByPath(top, "box/sheet"));
                    ASSERT_TRUE(frame && sheet) << "the rate dialog has no timber frame round its sheet";
                    EXPECT_TRUE(inside(worldBox(sheet), worldBox(frame), 20));
                    for (const char* button : {"rate", "later", "never"}) {
                        const Rect box = worldBox(getNodeByPath(top, std::string("menu/") + button));
                        EXPECT_TRUE(inside(box, worldBox(frame), 20)) << button;
                        EXPECT_LT(box.getMaxY(), worldBox(sheet).getMinY()) << button;
                        EXPECT_TRUE(captionClearOfRivets(getNodeByPath(top, std::string("menu/") + button)));
                    }
                    EXPECT_FALSE(
                        worldBox(frame).intersectsRect(worldBox(getNodeByPath(settings, "caption"))));
                } else {
                    EXPECT_FALSE(worldBox(getNodeByPath(top, "box/frame"))
                                     .intersectsRect(worldBox(getNodeByPath(settings, "caption"))));
                }
            }
            escape();
            if (settings) {
                auto* close = dynamic_cast<MenuItem*>(getNodeByPath(settings, "menu/close"));
                ASSERT_TRUE(close);
                close->activate();
                settle(1);
            }
            ASSERT_EQ(scene->getGroups().size(), groups);
        }
    }
}

// A switch of language on the open settings moves the badge to the language now in use.
TEST_F(MapPictures, ALiveLanguageSwitchMovesTheSettingsBadge) {
    MapLayer* map = showMap();
    ASSERT_TRUE(map);
    map->openSettings(nullptr);
    auto* settings = topLayer<GamePauseLayer>();
    ASSERT_TRUE(settings);
    settle(0.5f);
    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        auto* button = dynamic_cast<MenuItem*>(getNodeByPath(settings, std::string("menu/lang_") + code));
        ASSERT_TRUE(button);
        button->activate();
        settle(0.5f);
        EXPECT_EQ(Language::getInstance()->getLanguage(), code);
        for (const char* other : {"en", "ru"}) {
            Node* chosen = getNodeByPath(settings, std::string("menu/lang_") + other + "/chosen");
            ASSERT_TRUE(chosen) << other;
            EXPECT_EQ(chosen->isVisible(), std::string(code) == other) << other;
        }
    }
}
