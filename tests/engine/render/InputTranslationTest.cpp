// SDL events pushed into the queue reach the scene as touches, mouse and key events at the right
// design coordinates, under the resolution policy's viewport.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventMouse.h"
#include "base/Touch.h"
#include "desktop/Application.h"
#include "desktop/GLViewImpl.h"

// Synthetic SDL events go onto SDL's queue, the view's event pump translates them, and the tests
// compare what comes out with hand-worked expectations. Each test calls open first, pushes its
// events, then calls pollEvents once, and only after that reads the results. Scene listeners
// append touches, keys and scrolls to one shared record, so order and count can be checked as well
// as values. Window state changes are observed through an Application subclass, and closing
// through flags on the view and the director.
USING_NS_CC;

namespace {

// touches gets an entry for each phase but touchIds only for a press, so a full press, drag and
// release leaves three touches and one id. scrollAt keeps just the latest scroll's position.
struct Recorded {
    std::vector<std::pair<std::string, Vec2>> touches;
    std::vector<int> touchIds;
    std::vector<EventKeyboard::KeyCode> keys;
    std::vector<Vec2> scrolls;
    Vec2 scrollAt;
};

// A window of the given size with the game's design rule, a running scene and listeners on it.
class Input : public ::testing::Test {
protected:
    void open(int w, int h, float designW, float designH) {
        // SDL reads this variable when its video subsystem starts, so it has to be set before the
        // window is created. A driver already named in the environment is kept.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        view = GLViewImpl::createWithRect("input test",
                                          Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
        if (!view) GTEST_SKIP() << "no video driver for a window";
        // The fixture's own reference, given back in TearDown, which still uses the view after the
        // director has let go of it.
        view->retain();
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(designW, designH, ResolutionPolicy::SHOW_ALL);
        scene = Scene::create();
        auto* layer = Layer::create();
        scene->addChild(layer);

        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            rec.touches.push_back({"began", t->getLocation()});
            rec.touchIds.push_back(t->getID());
            // Returning true claims the touch; a one-by-one listener that returns false gets no
            // moved, ended or cancelled for it.
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) {
            rec.touches.push_back({"moved", t->getLocation()});
        };
        touch->onTouchEnded = [this](Touch* t, Event*) {
            rec.touches.push_back({"ended", t->getLocation()});
        };
        touch->onTouchCancelled = [this](Touch* t, Event*) {
            rec.touches.push_back({"cancelled", t->getLocation()});
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) { rec.keys.push_back(code); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);

        auto* mouse = EventListenerMouse::create();
        mouse->onMouseScroll = [this](Event* e) {
            auto* m = static_cast<EventMouse*>(e);
            rec.scrolls.push_back(Vec2(m->getScrollX(), m->getScrollY()));
            rec.scrollAt = m->getLocation();
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, layer);

        director->runWithScene(scene);
        // runWithScene only queues the scene. Drawing one frame makes it the running scene, and
        // listeners tied to a node by scene graph priority stay paused until that node has
        // entered.
        director->drawScene(1.0f / 60);
        // Creating the window can queue events of its own, such as shown or focus changes;
        // dropping them leaves pollEvents with just what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The director is purged while its view is still set, then detached, and only then is the view
    // ended and released. Destroying the instance last gives the next test's open a new director.
    // view is null when no window could be made.
    void TearDown() override {
        Director* director = Director::getInstance();
        director->purgeDirector();
        director->setOpenGLView(nullptr);
        if (view) {
            view->end();
            view->release();
        }
        Director::destroyInstance();
    }

    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        // SDL copies the event into its queue, so the local may go out of scope before pollEvents
        // runs.
        SDL_PushEvent(&e);
    }

    // The event's button mask stays 0 even in a drag, so a test that expects a moved touch must
    // push the press first.
    void mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    GLViewImpl* view = nullptr;
    Scene* scene = nullptr;
    Recorded rec;
};

// Window pixel -> design point through the SHOW_ALL viewport, computed independently of the view.
Vec2 expectedDesign(int w, int h, float dw, float dh, int x, int y) {
    // The smaller ratio makes the whole design fit. For an 800x600 window and a 1366x768 design
    // the ratios are 0.586 and 0.781, so s is 0.586, ox is 0 and oy is about 75. Pixel (400, 300)
    // then gives (683, 384).
    float s = std::min(w / dw, h / dh);
    float ox = (w - dw * s) / 2, oy = (h - dh * s) / 2;
    // Window rows run down and design points run up, hence the subtraction from dh.
    return Vec2((x - ox) / s, dh - (y - oy) / s);
}

struct WindowCase {
    int w, h;
    float designW, designH;
};

class InputAtWindowSize : public Input, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(InputAtWindowSize, LeftButtonIsTouchZeroInDesignPoints) {
    const WindowCase c = GetParam();
    open(c.w, c.h, c.designW, c.designH);
    // Three different points, so each phase must carry its own event's position. In the
    // pillarboxed case the bars are 171 pixels wide, so x = 10 lies in the left one and maps to
    // -161: touches in the bars are still expected, outside the design area.
    const int points[][2] = {{c.w / 2, c.h / 2}, {10, c.h / 2 - 20}, {c.w - 7, c.h / 2 + 30}};
    mouseButton(SDL_MOUSEBUTTONDOWN, points[0][0], points[0][1]);
    mouseMotion(points[1][0], points[1][1]);
    mouseButton(SDL_MOUSEBUTTONUP, points[2][0], points[2][1]);
    view->pollEvents();

    ASSERT_EQ(rec.touches.size(), 3u);
    const char* phases[] = {"began", "moved", "ended"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(phases[i]);
        EXPECT_EQ(rec.touches[i].first, phases[i]);
        Vec2 want = expectedDesign(c.w, c.h, c.designW, c.designH, points[i][0], points[i][1]);
        EXPECT_NEAR(rec.touches[i].second.x, want.x, 0.01f);
        EXPECT_NEAR(rec.touches[i].second.y, want.y, 0.01f);
    }
    ASSERT_EQ(rec.touchIds.size(), 1u);
    EXPECT_EQ(rec.touchIds[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, InputAtWindowSize,
                         ::testing::Values(WindowCase{1366, 768, 1366, 768},  // the game's rule: exact
                                           WindowCase{800, 600, 1024, 768},   // the game's rule: 1024 wide
                                           WindowCase{800, 600, 1366, 768},   // letterboxed: bars above/below
                                           WindowCase{1366, 768, 1024, 768}   // pillarboxed: bars left/right
                                           ),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. 800x600 occurs twice, so the design width tells them
                             // apart, as in 800x600_design1024.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                    "_design" + std::to_string(static_cast<int>(info.param.designW));
                         });

TEST_F(Input, MotionWithoutButtonIsNoTouchAndOtherButtonsAreNoTouch) {
    open(800, 600, 1024, 768);
    mouseMotion(100, 100);
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT);
    view->pollEvents();
    EXPECT_TRUE(rec.touches.empty());
}

TEST_F(Input, FocusLossCancelsTheHeldTouch) {
    open(800, 600, 1024, 768);
    mouseButton(SDL_MOUSEBUTTONDOWN, 200, 200);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    mouseButton(SDL_MOUSEBUTTONUP, 210, 210);  // the release after the loss is no longer a touch
    view->pollEvents();
    // Exactly two entries: the later release adds neither an ended nor a second cancelled.
    ASSERT_EQ(rec.touches.size(), 2u);
    EXPECT_EQ(rec.touches[0].first, "began");
    EXPECT_EQ(rec.touches[1].first, "cancelled");
}

TEST_F(Input, WheelScrollsWithTheEngineSignAtTheCursor) {
    open(800, 600, 1366, 768);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;  // a notch away from the user
    // Set to agree with the whole-notch field, so the expected -1 holds whichever of the two is
    // read.
    e.wheel.preciseY = 1.0f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = 400;
    e.wheel.mouseY = 300;
    SDL_PushEvent(&e);
    view->pollEvents();
    ASSERT_EQ(rec.scrolls.size(), 1u);
    EXPECT_FLOAT_EQ(rec.scrolls[0].y, -1.0f);
    // The mouse event's location is measured from the top of the design area.
    Vec2 at = expectedDesign(800, 600, 1366, 768, 400, 300);
    EXPECT_NEAR(rec.scrollAt.x, at.x, 0.01f);
    EXPECT_NEAR(rec.scrollAt.y, 768 - at.y, 0.01f);
}

TEST_F(Input, EscapeArrivesAsKeyCodeSix) {
    open(800, 600, 1024, 768);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    // The queue already holds a copy of the first press, so changing e affects only the second
    // push.
    e.key.repeat = 1;  // auto-repeat is no new press
    SDL_PushEvent(&e);
    view->pollEvents();
    ASSERT_EQ(rec.keys.size(), 1u);
    EXPECT_EQ(static_cast<int>(rec.keys[0]), 6);
}

class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

TEST_F(Input, MinimiseAndRestoreAreBackgroundAndForeground) {
    open(800, 600, 1024, 768);
    // Nothing hands app to the view, so it must exist before pollEvents runs.
    RecordingApp app;
    window(SDL_WINDOWEVENT_FOCUS_LOST);  // focus alone changes nothing
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Each state change is sent twice and must be reported once: five events in, two calls out.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);
    view->pollEvents();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(Input, CloseEndsTheLoop) {
    open(800, 600, 1024, 768);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    view->pollEvents();
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_TRUE(Director::getInstance()->isEndRequested());
}

}  // namespace
