// Headless image tests: an offscreen view on the director, N frames of fixed dt, and a comparison
// of the frame against a reference PNG in tests/engine/<area>/reference/.
//
//   kavtest::OffscreenStage stage(1024, 768);          // frame size; design 1024x768 SHOW_ALL
//   stage.run(scene, 3);                                // runWithScene + 3 frames of 1/60 s
//   EXPECT_TRUE(kavtest::matchesReference(stage.view(), "render", "sprites"));
//
// A missing or differing reference fails the test and writes the frame to
// <build>/image-test-output/<area>/<name>.png (and <name>-diff.png) for a person to look at.
// With KAV_UPDATE_REFERENCES=1 in the environment the frame becomes the new reference instead; with
// KAV_SAVE_FRAMES=1 every frame is written to the output folder, matching or not, so that two builds
// of the renderer can be compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Image.h"

namespace kavtest {

class OffscreenStage {
public:
    OffscreenStage(int frameWidth, int frameHeight, float designWidth = 0, float designHeight = 0,
                   cocos2d::ResolutionPolicy policy = cocos2d::ResolutionPolicy::SHOW_ALL) {
        using namespace cocos2d;
        Director* director = Director::getInstance();
        _view = GLViewImpl::createOffscreen("image test", frameWidth, frameHeight);
        if (!_view) return;
        _view->retain();
        director->setOpenGLView(_view);
        _view->setDesignResolutionSize(designWidth > 0 ? designWidth : static_cast<float>(frameWidth),
                                       designHeight > 0 ? designHeight : static_cast<float>(frameHeight),
                                       policy);
    }

    ~OffscreenStage() {
        using namespace cocos2d;
        Director* director = Director::getInstance();
        director->purgeDirector();
        director->setOpenGLView(nullptr);
        if (_view) {
            _view->end();
            _view->release();
        }
        Director::destroyInstance();
    }

    OffscreenStage(const OffscreenStage&) = delete;
    OffscreenStage& operator=(const OffscreenStage&) = delete;

    cocos2d::GLViewImpl* view() const { return _view; }

    // Runs the scene (first call) or replaces the running one, then draws frames of fixed dt.
    void run(cocos2d::Scene* scene, int frames, float dt = 1.0f / 60.0f) {
        using namespace cocos2d;
        Director* director = Director::getInstance();
        if (scene) {
            if (director->getRunningScene() || _started)
                director->replaceScene(scene);
            else
                director->runWithScene(scene);
            _started = true;
        }
        for (int i = 0; i < frames; ++i)
            director->drawScene(dt);
    }

private:
    cocos2d::GLViewImpl* _view = nullptr;
    bool _started = false;
};

inline std::string referencePath(const std::string& area, const std::string& name) {
    return std::string(KAV_TESTS_DIR) + "/engine/" + area + "/reference/" + name + ".png";
}

inline std::string outputPath(const std::string& area, const std::string& name,
                              const std::string& suffix = "") {
    // The build's folder, not the working one: many tests work in a program folder they remove. Areas of
    // other suites are named relative to the engine's ("../framework/widgets"); their frames still land
    // under the output folder.
    std::filesystem::path dir = KAV_IMAGE_OUTPUT_DIR;
    for (const std::filesystem::path& part : std::filesystem::path(area).lexically_normal())
        if (part != ".." && part != ".") dir /= part;
    std::filesystem::create_directories(dir);
    return (dir / (name + suffix + ".png")).string();
}

// Compares RGBA frames: a pixel differs when a channel is off by more than `tolerance`; the images
// match when at most `maxDifferingFraction` of the pixels differ.
inline ::testing::AssertionResult compareFrames(const std::vector<unsigned char>& actual,
                                                const std::vector<unsigned char>& expected, int width,
                                                int height, int tolerance, double maxDifferingFraction,
                                                std::vector<unsigned char>* diff = nullptr) {
    if (actual.size() != expected.size() || actual.size() != static_cast<size_t>(width) * height * 4)
        return ::testing::AssertionFailure() << "frame sizes differ";
    size_t differing = 0;
    int worst = 0;
    if (diff) diff->assign(actual.size(), 0);
    for (size_t i = 0; i < actual.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(actual[i + c]) - int(expected[i + c])));
        worst = std::max(worst, d);
        if (d > tolerance) {
            ++differing;
            if (diff) (*diff)[i] = 255, (*diff)[i + 3] = 255;
        } else if (diff) {
            // Faint copy of the expected image so the differing pixels can be placed.
            (*diff)[i] = (*diff)[i + 1] = (*diff)[i + 2] = expected[i + 1] / 4;
            (*diff)[i + 3] = 255;
        }
    }
    double fraction = static_cast<double>(differing) / (static_cast<double>(width) * height);
    if (fraction > maxDifferingFraction)
        return ::testing::AssertionFailure()
               << differing << " pixels (" << fraction * 100 << " %) differ by more than " << tolerance
               << ", worst " << worst;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult matchesReference(cocos2d::GLViewImpl* view, const std::string& area,
                                                   const std::string& name, int tolerance = 8,
                                                   double maxDifferingFraction = 0.001) {
    using namespace cocos2d;
    if (!view) return ::testing::AssertionFailure() << "no offscreen view";
    int w = 0, h = 0;
    std::vector<unsigned char> frame = view->captureFrame(&w, &h);
    if (frame.empty()) return ::testing::AssertionFailure() << "the frame could not be read";
    Image actual;
    actual.initWithRawData(frame.data(), w, h);

    std::string reference = referencePath(area, name);
    const char* update = std::getenv("KAV_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        if (!actual.saveToFile(reference))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "reference written: " << reference;
    }
    Image expected;
    if (!std::filesystem::exists(reference) || !expected.initWithImageFile(reference)) {
        std::string out = outputPath(area, name);
        actual.saveToFile(out);
        return ::testing::AssertionFailure() << "no reference " << reference << "; the frame is in " << out;
    }
    if (expected.getWidth() != w || expected.getHeight() != h) {
        std::string out = outputPath(area, name);
        actual.saveToFile(out);
        return ::testing::AssertionFailure()
               << "reference is " << expected.getWidth() << "x" << expected.getHeight() << ", frame is " << w
               << "x" << h << "; the frame is in " << out;
    }
    const char* save = std::getenv("KAV_SAVE_FRAMES");
    if (save && std::string(save) == "1") actual.saveToFile(outputPath(area, name));
    std::vector<unsigned char> want(expected.getData(), expected.getData() + expected.getDataLen());
    std::vector<unsigned char> diff;
    ::testing::AssertionResult result =
        compareFrames(frame, want, w, h, tolerance, maxDifferingFraction, &diff);
    if (!result) {
        std::string out = outputPath(area, name);
        actual.saveToFile(out);
        Image diffImage;
        diffImage.initWithRawData(diff.data(), w, h);
        diffImage.saveToFile(outputPath(area, name, "-diff"));
        result << "; the frame is in " << out;
    }
    return result;
}

}  // namespace kavtest
