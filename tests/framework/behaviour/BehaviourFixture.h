// A private resource folder and a director with a known design resolution, running frames headless with
// a fixed dt; log lines are captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/GraphicsConvert.h"

namespace behaviourtest {

class BehaviourTest : public ::testing::Test {
protected:
    static constexpr float W = 1000.0f;
    static constexpr float H = 800.0f;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-behaviour-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        files->purgeCachedEntries();

        cocos2d::Director::destroyInstance();
        director = cocos2d::Director::getInstance();
        struct DesignView : cocos2d::GLView {};
        auto* view = new DesignView();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release();
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        cocos2d::setLogSink({});
        cocos2d::Director::destroyInstance();
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }

    void writeImage(const std::string& relative, int w, int h) const {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 255);
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), w, h);
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        image->saveToFile(target.string());
        image->release();
    }

    void frame(float dt = 0.05f) { director->drawScene(dt); }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::string previousRoot;
    std::vector<std::string> logLines;
    cocos2d::Director* director = nullptr;
};

}  // namespace behaviourtest
