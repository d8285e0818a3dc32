// Application::run: the order of the start-up calls, the frame loop until the director ends, the
// purge, and the ways start-up can fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "desktop/Application.h"
#include "desktop/GLViewImpl.h"

USING_NS_CC;

namespace {

// An application that logs its start-up calls and can take one of three courses: a normal start
// with a short run, a launch that reports failure, and a launch that reports success without
// setting a view.
class ScriptedApp : public Application {
public:
    enum class Start { Normal, Fails, NoView };
    explicit ScriptedApp(Start start) : _start(start) {}

    void initGLContextAttrs() override { calls.push_back("initGLContextAttrs"); }
    bool applicationDidFinishLaunching() override {
        calls.push_back("applicationDidFinishLaunching");
        if (_start == Start::Fails) return false;
        // Success is reported, but the director has no view, so run() has to find that out itself.
        if (_start == Start::NoView) return true;
        Director* director = Director::getInstance();
        // Draws offscreen, so the test opens no window.
        auto* view = GLViewImpl::createOffscreen("app test", 64, 48);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(64, 48, ResolutionPolicy::SHOW_ALL);
        // One millisecond a frame keeps the five frames short.
        director->setAnimationInterval(1.0 / 1000);
        Scene* scene = Scene::create();
        // Runs during the purge inside run(), while the app and its log still exist.
        scene->setOnExitCallback([this] { calls.push_back("scene exit"); });
        director->runWithScene(scene);
        director->getScheduler()->schedulePerFrame(
            [this](float) {
                // Ends the director from within a frame. The count must then stay at 5, so no
                // sixth frame may follow.
                if (++frames == 5) Director::getInstance()->end();
            },
            this, 0, false);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<std::string> calls;
    int frames = 0;

private:
    Start _start;
};

class ApplicationRun : public ::testing::Test {
protected:
    // Removes the director so that the next test starts with a new one. The app is a local of the
    // test and already gone here.
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(ApplicationRun, RunsFramesUntilTheDirectorEndsThenPurges) {
    ScriptedApp app(ScriptedApp::Start::Normal);
    // Constructing the app is enough to register it as the current one.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 5);
    // The scene exit comes last, after the frame loop, as part of the purge.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"initGLContextAttrs", "applicationDidFinishLaunching",
                                                   "scene exit"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(ApplicationRun, FailedStartReturnsAtOnce) {
    ScriptedApp fails(ScriptedApp::Start::Fails);
    EXPECT_NE(fails.run(), 0);
    EXPECT_EQ(fails.frames, 0);
    ScriptedApp noView(ScriptedApp::Start::NoView);
    EXPECT_NE(noView.run(), 0);
}

TEST_F(ApplicationRun, LanguageComesAsOneOfTheKnownValues) {
    ScriptedApp app(ScriptedApp::Start::Normal);
    int language = static_cast<int>(app.getCurrentLanguage());
    EXPECT_GE(language, 0);
    // Uses BULGARIAN as the upper end of the range, so a language added behind it needs a new
    // bound here.
    EXPECT_LE(language, static_cast<int>(LanguageType::BULGARIAN));
    // Fixes the number itself: inserting a language before this one would shift it.
    EXPECT_EQ(static_cast<int>(LanguageType::UKRAINIAN), 16);
    EXPECT_FALSE(std::string(app.getCurrentLanguageCode()).empty());
}

}  // namespace
