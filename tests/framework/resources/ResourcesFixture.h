// A private program folder for the resource services: files written by the test are found under
// "Resources/", the save goes to its own folder, the director has a view with a known design resolution,
// and the log is captured. Sprite sheets and sounds are made on the spot.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/GeneratedArt.h"
#include "../support/ProgramTest.h"
#include "../support/WaitFor.h"
#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/ImageManager.h"
#include "framework/documents/mlUserData.h"

namespace restest {

class ResourcesTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("resources", {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
        showDesignView(DirectorUse::Current);
        cocos2d::ImageManager::getInstance()->reset();
    }

    void TearDown() override {
        cocos2d::ImageManager::getInstance()->reset();
        cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
        ProgramTest::TearDown();
    }

    // Under Resources/.
    void writeFile(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }

    // A plain opaque image of the given size.
    void writePng(const std::string& relative, int width, int height) const {
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources" / relative, width, height, 200));
    }

    // A sheet "<stem>.plist" with its texture "<stem>.png": 8x8 frames side by side, named as given.
    void writeSheet(const std::string& stem, const std::vector<std::string>& frames) const {
        ASSERT_TRUE(kavtest::writeSheet(root / "Resources" / stem, frames, 200));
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

    // Frames until the condition holds or the loader thread had plenty of time.
    static bool tickUntil(const std::function<bool()>& condition) {
        return kavtest::stepUntil(condition, [] { tick(); });
    }
};

}  // namespace restest
