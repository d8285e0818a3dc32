// The first level in a real window, played by taps as a new player would: the tutorials lead from the
// first build to the satchel, the satchel opens, Stormcall is taken and dropped on the road, where it
// strikes and then cools. Skipped unless KAV_ITEMS_WINDOW names a folder for the window's frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
#include "framework/widgets/MenuItemCooldown.h"

using namespace cocos2d;

namespace {

class ItemsWindow : public kavtest::ProgramTest {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->drawScene(1.0f / 60);
    }
    // A tap at a design point through the window's event path.
    void tap(const Vec2& point) {
        auto touch = ::make<Touch>();
        touch->setTouchInfo(0, point.x, point.y);
        EventTouch event;
        event.setTouches({touch.get()});
        event.setEventCode(EventTouch::EventCode::BEGAN);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        frames(2);
        event.setEventCode(EventTouch::EventCode::ENDED);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        frames(2);
    }
    void save(GLViewImpl* view, const std::string& folder, const std::string& name) {
        EXPECT_TRUE(view->saveFramePNG(folder + "/" + name + ".png")) << name;
    }
};

}  // namespace

TEST_F(ItemsWindow, TheFirstLevelsSatchelByTaps) {
    const char* folderName = std::getenv("KAV_ITEMS_WINDOW");
    if (!folderName || !*folderName) GTEST_SKIP() << "KAV_ITEMS_WINDOW names no folder for the frames";
    const std::string out = folderName;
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
        std::printf("tutorial at start: [%s]\n", current().c_str());

        // The steps the tutorials wait for, as the battle reports them.
        if (current().empty()) tutorials->dispatch("level0_enter");
        frames(30);
        save(view, out, "2_t_build");
        std::printf("after level0_enter: [%s]\n", current().c_str());
        tutorials->dispatch("level_buildtower");
        tutorials->dispatch("level0_startwave");
        tutorials->dispatch("level_startwave1");
        frames(30);
        save(view, out, "3_t_box");
        std::printf("after the first wave: [%s]\n", current().c_str());
        tap(Vec2(683, 384));
        frames(30);
        std::printf("after a tap: [%s]\n", current().c_str());

        BoxMenu* box = layer->getBoxMenus().front().get();
        box->enableItems();
        WaveGenerator::getInstance()->setRunning(false);
        for (int i = 0; i < 45 * 4; ++i)
            director->drawScene(0.25f);
        tap(Vec2(60, 60));  // the satchel
        frames(30);
        save(view, out, "4_satchel_open");
        std::printf("satchel state %d, storm state %d\n", box->getStateId(),
                    box->findItem("bonusitem_lighting")->getStateId());
        tap(Vec2(160, 60));  // Stormcall
        frames(10);
        std::printf("chosen [%s]\n", box->getChosenName().c_str());
        const auto& routes = layer->getBoard().getRoutes();
        ASSERT_FALSE(routes.empty());
        const Vec2 road = routes[0].main[routes[0].main.size() / 2].position;
        const Vec2 onScreen = layer->getScroller()->convertToWorldSpace(road);
        tap(onScreen);
        frames(12);
        save(view, out, "5_storm_strikes");
        std::printf("storm after the drop: state %d, %.1f s left; box state %d; tutorial [%s]\n",
                    box->findItem("bonusitem_lighting")->getStateId(),
                    box->findItem("bonusitem_lighting")->getRemaining(), box->getStateId(),
                    current().c_str());
        frames(120);
        save(view, out, "6_cooling");
        director->purgeDirector();
    }
    director->setOpenGLView(nullptr);
    view->end();
    view->release();
    Director::destroyInstance();
}
