// The base of the framework's area fixtures. An area's SetUp picks the pieces it needs (a program folder,
// a screen, the log), in its own order; TearDown undoes all that was picked, so an area's own TearDown only
// undoes its own extras before calling this one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DesignScreen.h"
#include "LogLines.h"
#include "ProgramFolder.h"
#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/documents/mlUserData.h"

namespace kavtest {

class ProgramTest : public ::testing::Test {
protected:
    // The design resolution of showDesignView().
    static constexpr float W = 1000.0f;
    static constexpr float H = 800.0f;

    enum class DirectorUse { Current, Fresh };

    // A program folder named after the area (see ProgramFolder); its path is `root`. Wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void openProgramFolder(const std::string& area, ProgramFolder::Options options) {
        _folder = std::make_unique<ProgramFolder>(area, options);
        ASSERT_TRUE(_folder->ok()) << "no temporary folder for " << area;
        root = _folder->root();
    }

    // The W x H design view on the current director, or on a new one destroyed again by TearDown.
    void showDesignView(DirectorUse use) {
        if (use == DirectorUse::Fresh) {
            cocos2d::Director::destroyInstance();
            _freshDirector = true;
        }
        director = cocos2d::Director::getInstance();
        kavtest::showDesignView(director, W, H);
        _screenShown = true;
    }

    // From here on the log lines land in `logLines`.
    void captureLog() {
        recordLog(logLines);
        _logCaptured = true;
    }

    // The save store is read anew from the program folder, and forgotten again at the end.
    void freshUserData() {
        cocos2d::mlUserData::unload();
        _userDataUsed = true;
    }

    void TearDown() override {
        if (_userDataUsed) cocos2d::mlUserData::unload();
        if (_logCaptured) stopLog();
        if (_freshDirector) cocos2d::Director::destroyInstance();
        if (_screenShown) cocos2d::resetScreenSizeOfPoints();
        _folder.reset();
    }

    bool logged(const std::string& text) const { return anyLineHas(logLines, text); }

    const ProgramFolder& folder() const { return *_folder; }

    std::filesystem::path root;
    std::vector<std::string> logLines;
    cocos2d::Director* director = nullptr;

private:
    std::unique_ptr<ProgramFolder> _folder;
    bool _freshDirector = false;
    bool _screenShown = false;
    bool _logCaptured = false;
    bool _userDataUsed = false;
};

}  // namespace kavtest
