// The SDL view: window kinds, the icon, frame capture, and what happens when a view cannot be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Console.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"

USING_NS_CC;
namespace fs = std::filesystem;

namespace {

class View : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        for (auto* v : views) {
            v->end();
            v->release();
        }
        Director::destroyInstance();
    }
    GLViewImpl* keep(GLViewImpl* v) {
        if (v) {
            v->retain();
            views.push_back(v);
        }
        return v;
    }
    bool logged(const std::string& text) const {
        for (auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<GLViewImpl*> views;
    std::vector<std::string> logLines;
};

TEST_F(View, FullScreenTakesTheDesktopSize) {
    GLViewImpl* v = keep(GLViewImpl::createWithFullScreen("full"));
    if (!v) GTEST_SKIP() << "no video driver";
    EXPECT_TRUE(v->isFullscreen());
    EXPECT_GT(v->getFrameSize().width, 0);
    EXPECT_GT(v->getFrameSize().height, 0);
}

TEST_F(View, WindowedFrameIsTheRequestedSize) {
    GLViewImpl* v = keep(GLViewImpl::createWithRect("win", Rect(0, 0, 1024, 768)));
    if (!v) GTEST_SKIP() << "no video driver";
    EXPECT_FALSE(v->isFullscreen());
    EXPECT_EQ(v->getFrameSize(), Size(1024, 768));
    EXPECT_TRUE(v->isOpenGLReady());
    v->end();
    EXPECT_FALSE(v->isOpenGLReady());
    EXPECT_TRUE(v->windowShouldClose());
}

TEST_F(View, IconComesFromAnImageFile) {
    GLViewImpl* v = keep(GLViewImpl::createWithRect("icon", Rect(0, 0, 320, 200)));
    if (!v) GTEST_SKIP() << "no video driver";
    std::string path = (fs::temp_directory_path() / "kav_icon_test.png").string();
    std::vector<unsigned char> px(32 * 32 * 4, 200);
    Image icon;
    icon.initWithRawData(px.data(), 32, 32);
    ASSERT_TRUE(icon.saveToFile(path));
    EXPECT_TRUE(v->setIcon(path));
    EXPECT_FALSE(v->setIcon("/no/such/icon.png"));
    EXPECT_TRUE(logged("[/no/such/icon.png]"));
    fs::remove(path);
}

TEST_F(View, OffscreenFrameIsCapturedAndSaved) {
    GLViewImpl* v = keep(GLViewImpl::createOffscreen("capture", 40, 30));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isOffscreen());
    v->setDesignResolutionSize(40, 30, ResolutionPolicy::SHOW_ALL);
    v->setClearColor(Color4B(10, 20, 30, 255));
    Renderer renderer;
    renderer.setBackend(v->getBackend());
    renderer.render();
    int w = 0, h = 0;
    std::vector<unsigned char> frame = v->captureFrame(&w, &h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    EXPECT_EQ(frame[0], 10);
    EXPECT_EQ(frame[1], 20);
    EXPECT_EQ(frame[2], 30);
    std::string path = (fs::temp_directory_path() / "kav_capture_test.png").string();
    ASSERT_TRUE(v->saveFramePNG(path));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getWidth(), 40);
    EXPECT_EQ(back.getData()[2], 30);
    fs::remove(path);
}

TEST_F(View, BadSizesGiveNoView) {
    EXPECT_EQ(GLViewImpl::createOffscreen("bad", 0, 10), nullptr);
    EXPECT_TRUE(logged("[0x10]"));
}

}  // namespace
