// A private program folder for the resource services: files written by the test are found under
// "Resources/", the save goes to its own folder, the director has a view with a known design resolution,
// and the log is captured. Sprite sheets and sounds are made on the spot.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/GraphicsConvert.h"
#include "framework/ImageManager.h"
#include "framework/mlUserData.h"

namespace restest {

class ResourcesTest : public ::testing::Test {
protected:
    static constexpr float W = 1000.0f;
    static constexpr float H = 800.0f;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = std::filesystem::path(pattern);
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(root);

        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        files->setWritablePath(root.string() + "/save/");
        cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        cocos2d::mlUserData::unload();

        struct DesignView : cocos2d::GLView {};
        auto* view = new DesignView();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H, cocos2d::ResolutionPolicy::SHOW_ALL);
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::ImageManager::getInstance()->reset();
    }

    void TearDown() override {
        cocos2d::ImageManager::getInstance()->reset();
        cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::mlUserData::unload();
        cocos2d::setLogSink({});
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        std::filesystem::current_path(previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Under Resources/.
    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }

    // A plain opaque image of the given size.
    void writePng(const std::string& relative, int width, int height) const {
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 200);
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), width, height));
        ASSERT_TRUE(image.saveToFile(target.string()));
    }

    // A sheet "<stem>.plist" with its texture "<stem>.png": 8x8 frames side by side, named as given.
    void writeSheet(const std::string& stem, const std::vector<std::string>& frames) const {
        std::string texture = std::filesystem::path(stem).filename().string() + ".png";
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>";
        for (size_t i = 0; i < frames.size(); ++i) {
            std::string x = std::to_string(i * 8);
            plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + x +
                     ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{8,8}</string></dict>";
        }
        plist +=
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            "<string>" +
            texture + "</string></dict></dict></plist>\n";
        writeFile(stem + ".plist", plist);
        writePng(stem + ".png", static_cast<int>(frames.size() > 0 ? frames.size() * 8 : 8), 8);
    }

    // A mono 16-bit PCM WAV of `ms` milliseconds of a quiet square wave.
    void writeWav(const std::string& relative, int ms) const {
        const uint32_t rate = 22050;
        const uint32_t samples = rate * ms / 1000;
        std::vector<int16_t> pcm(samples);
        for (uint32_t i = 0; i < samples; ++i)
            pcm[i] = (i / 50) % 2 ? 2000 : -2000;
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream o(target, std::ios::binary);
        auto put32 = [&o](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&o](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        o.write("RIFF", 4);
        put32(36 + samples * 2);
        o.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        o.write("data", 4);
        put32(samples * 2);
        o.write(reinterpret_cast<const char*>(pcm.data()), samples * 2);
    }

    // One frame of the director's scheduler: timers, per-frame callbacks and main-loop tasks.
    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::filesystem::path previousDirectory;
    std::string previousRoot;
    std::vector<std::string> logLines;
};

}  // namespace restest
