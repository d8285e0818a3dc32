// The real start-up, headless: a program folder whose Resources/ holds the staged game data (and a
// "pc" folder of the test's own, first on the search path), a temporary save folder, and an offscreen
// view made first, so no window opens. Every start-up runs in a child process of its own: the game's
// singletons live until the process ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/support/ProgramFolder.h"
#include "framework/support/WaitFor.h"
#include "shell/AppDelegate.h"

namespace shelltest {

class StartedGame {
public:
    static constexpr float kFrame = 1.0f / 30.0f;

    // frame: the offscreen view's size in pixels. beforeStart runs once the folder is ready.
    explicit StartedGame(int frameWidth = 683, int frameHeight = 384,
                         const std::function<void()>& beforeStart = {})
        : launchDirectory(std::filesystem::current_path()),
          folder("startup", {.enter = true, .savesInside = true}) {
        namespace fs = std::filesystem;
        const fs::path staged = KAV_RESOURCES_DIR;
        if (!folder.ok() || !fs::is_directory(staged / "images")) return;
        for (const fs::directory_entry& entry : fs::directory_iterator(staged))
            if (entry.path().filename() != "pc")
                fs::create_symlink(entry.path(), folder.root() / "Resources" / entry.path().filename());
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        if (beforeStart) beforeStart();
        if (frameWidth > 0) {
            view = cocos2d::GLViewImpl::createOffscreen("startup", frameWidth, frameHeight);
            cocos2d::Director::getInstance()->setOpenGLView(view);
        }
        app = std::make_unique<cocos2d::AppDelegate>();
        started = app->applicationDidFinishLaunching();
    }

    ~StartedGame() {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->purgeDirector();
        director->setOpenGLView(nullptr);
        app.reset();
    }

    cocos2d::Director* director() const { return cocos2d::Director::getInstance(); }

    // Frames of fixed length until `seconds` have passed since the start.
    void runUntil(float seconds) {
        while (elapsed + kFrame / 2 < seconds) {
            director()->drawScene(kFrame);
            elapsed += kFrame;
        }
    }

    // Frames that take no time, until the condition holds or the texture thread had plenty of time:
    // what the game shows afterwards does not depend on how long the thread took.
    bool waitFor(const std::function<bool()>& condition) {
        return kavtest::stepUntil(condition, [this] { director()->drawScene(0); });
    }

    // The frame against its reference in tests/shell/reference/; a differing frame is written under
    // the test's own working directory, not the program folder that goes with the test.
    ::testing::AssertionResult matchesReference(const std::string& name) const {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(launchDirectory);
        ::testing::AssertionResult result = kavtest::matchesReference(view, "../shell", name);
        std::filesystem::current_path(here);
        return result;
    }

    // Frames until the condition holds, at most `seconds` of them.
    bool runFramesUntil(const std::function<bool()>& condition, float seconds) {
        for (float waited = 0; waited < seconds; waited += kFrame) {
            if (condition()) return true;
            director()->drawScene(kFrame);
            elapsed += kFrame;
        }
        return condition();
    }

    std::filesystem::path launchDirectory;
    kavtest::ProgramFolder folder;
    cocos2d::GLViewImpl* view = nullptr;
    std::unique_ptr<cocos2d::AppDelegate> app;
    bool started = false;
    float elapsed = 0;
};

// Runs body in a child process; the test passes when the child's checks all held. With
// KAV_STARTUP_IN_PROCESS=1 (and one test chosen by --gtest_filter) it runs in the test process itself,
// so its failures are reported one by one.
inline void inChildProcess(const std::function<void()>& body) {
    const char* inProcess = std::getenv("KAV_STARTUP_IN_PROCESS");
    if (inProcess && std::string(inProcess) == "1") {
        body();
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace shelltest
