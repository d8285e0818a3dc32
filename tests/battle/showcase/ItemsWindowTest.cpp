// The first level in a real window, played by taps as a new player would: the tutorials lead from the
// first build to the satchel, the satchel opens, Stormcall is taken and dropped on the road, where it
// strikes and then cools. Under CTest the offscreen video driver stands for the display; when
// KAV_ITEMS_WINDOW names a folder, the window's frames are saved there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ItemShop.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/Factory.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/MenuItemCooldown.h"

using namespace cocos2d;

namespace {

class ItemsWindow : public kavtest::ProgramTest {
protected:
    // The suites that follow find the process as they would without this one.
    void TearDown() override {
        TutorialManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        ImageManager::getInstance()->reset();
        kavtest::useProgramResources();
        Language::getInstance()->onCreate();
        ProgramTest::TearDown();
        ScoreCounter::getInstance()->reload();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->drawScene(1.0f / 60);
    }
    // A tap at a design point through the window's event path.
    void tap(const Vec2& point) {
        auto touch = ::make<Touch>();
        touch->setTouchInfo(0, point.x, point.y);
        // An event of its own for each phase, as the window sends them.
        for (EventTouch::EventCode code : {EventTouch::EventCode::BEGAN, EventTouch::EventCode::ENDED}) {
            EventTouch event;
            event.setTouches({touch.get()});
            event.setEventCode(code);
            Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
            frames(2);
        }
    }
    void save(GLViewImpl* view, const std::string& folder, const std::string& name) {
        if (folder.empty()) return;
        EXPECT_TRUE(view->saveFramePNG(folder + "/" + name + ".png")) << name;
    }
};

}  // namespace

TEST_F(ItemsWindow, TheFirstLevelsSatchelByTaps) {
    const char* folderName = std::getenv("KAV_ITEMS_WINDOW");
    const std::string out = folderName ? folderName : "";
    ASSERT_NO_FATAL_FAILURE(openProgramFolder("items-window", {.enter = true, .savesInside = true}));
    FileUtils::getInstance()->setSearchPaths({std::string(KAV_RESOURCES_DIR) + "/"});
    freshUserData();
    Language::getInstance()->onCreate();
    Factory::getInstance()->registerType<MenuItemCooldown>("menuitemcooldown");
    if (!DataBase::getInstance()->hasValue("bonusitem_dynamit", "cost5", 0))
        DataBase::getInstance()->onCreate();
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (const char* sheet : {"title", "game", "gameother", "images", "splash", "tesla_lighting", "towers",
                              "units", "fx", "uniticons"})
        images->load(std::string("images/") + sheet + ".plist", sheet);
    ItemShop::initBonusItems();
    TutorialManager::getInstance()->reset();

    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("Kavrinth items", Rect(0, 0, 1366, 768));
    ASSERT_TRUE(view) << "no window could be opened";
    view->retain();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1366, 768, ResolutionPolicy::SHOW_ALL);
    {
        IntrusivePtr<GameScene> scene = ::create<GameScene>(0, 0);
        ASSERT_TRUE(scene);
        director->runWithScene(scene.get());
        frames(90);
        GameLayer* layer = scene->getGameLayer();
        TutorialManager* tutorials = TutorialManager::getInstance();
        auto current = [&] { return tutorials->getCurrent() ? tutorials->getCurrent()->getName() : ""; };
        save(view, out, "1_level_start");

        // The steps the tutorials wait for, as the battle reports them.
        if (current().empty()) tutorials->dispatch("level0_enter");
        frames(30);
        save(view, out, "2_t_build");
        EXPECT_EQ(current(), "t_build");
        tutorials->dispatch("level_buildtower");
        tutorials->dispatch("level0_startwave");
        tutorials->dispatch("level_startwave1");
        frames(30);
        save(view, out, "3_t_box");
        EXPECT_EQ(current(), "t_box");
        // A tap on the ground closes it, and the keg's hint waits for the satchel to open.
        tap(Vec2(683, 384));
        frames(30);
        EXPECT_EQ(current(), "");
        EXPECT_TRUE(WaveGenerator::getInstance()->isRunning());

        BoxMenu* box = layer->getBoxMenus().front().get();
        EXPECT_EQ(box->getStateId(), BoxMenu::kStateClose);
        box->enableItems();
        WaveGenerator::getInstance()->setRunning(false);
        for (int i = 0; i < 45 * 4; ++i)
            director->drawScene(0.25f);
        tap(Vec2(60, 60));  // the satchel
        frames(30);
        save(view, out, "4_satchel_open");
        EXPECT_EQ(current(), "t_box2");
        MenuItemCooldown* storm = box->findItem("bonusitem_lighting");
        ASSERT_TRUE(storm);
        EXPECT_EQ(box->getStateId(), BoxMenu::kStateOpen);
        EXPECT_EQ(storm->getStateId(), MenuItemCooldown::kStateReady);
        tap(Vec2(160, 60));  // Stormcall
        frames(10);
        EXPECT_EQ(box->getChosenName(), "bonusitem_lighting");
        const auto& routes = layer->getBoard().getRoutes();
        ASSERT_FALSE(routes.empty());
        const Vec2 road = routes[0].main[routes[0].main.size() / 2].position;
        const Vec2 onScreen = layer->getScroller()->convertToWorldSpace(road);
        tap(onScreen);
        frames(12);
        save(view, out, "5_storm_strikes");
        EXPECT_EQ(storm->getStateId(), MenuItemCooldown::kStateCooldown);
        const float left = storm->getRemaining();
        EXPECT_GT(left, 0);
        EXPECT_EQ(current(), "");
        frames(120);
        save(view, out, "6_cooling");
        EXPECT_EQ(storm->getStateId(), MenuItemCooldown::kStateCooldown);
        EXPECT_NEAR(storm->getRemaining(), left - 2, 0.1);
        director->purgeDirector();
    }
    director->setOpenGLView(nullptr);
    view->end();
    view->release();
    Director::destroyInstance();
}
