// The SDL view: window kinds, the icon, frame capture, and what happens when a view cannot be made.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"
#include "renderer/Texture2D.h"

// These tests create real SDL views, draw through their back ends and read the pixels back. Each
// view goes through keep, which holds it until the teardown ends and releases it. Window tests
// skip when no window can be made, while offscreen views are required to work. A frame needs a
// design size, a clear colour and a renderer attached to the view's back end before it is rendered
// and captured.
USING_NS_CC;
namespace fs = std::filesystem;

namespace {

class View : public ::testing::Test {
protected:
    void SetUp() override {
        // Applies just when the environment names no driver, so a run can still choose a real one.
        // It has to come before the first view, because SDL reads the variable when its video part
        // starts.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    // Views are ended and released before the director goes. A test may already have ended its
    // view, as the windowed one does, so end() runs a second time here.
    void TearDown() override {
        setLogSink(nullptr);
        for (auto* v : views) {
            v->end();
            v->release();
        }
        Director::destroyInstance();
    }
    // Takes a reference that TearDown gives back. Null passes straight through and isn't stored,
    // so callers can wrap the create call and test the result.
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
    // The desktop size depends on the driver, so the test asks just for a positive one.
    EXPECT_GT(v->getFrameSize().width, 0);
    EXPECT_GT(v->getFrameSize().height, 0);
}

TEST_F(View, WindowedFrameIsTheRequestedSize) {
    GLViewImpl* v = keep(GLViewImpl::createWithRect("win", Rect(0, 0, 1024, 768)));
    if (!v) GTEST_SKIP() << "no video driver";
    EXPECT_FALSE(v->isFullscreen());
    EXPECT_EQ(v->getFrameSize(), Size(1024, 768));
    EXPECT_TRUE(v->isOpenGLReady());
    // Ending the view has to change both answers: it is no longer ready, and a main loop asking
    // windowShouldClose() gets told to stop.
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
    // A file that can't be read gives false and a log line with its path in brackets, rather than
    // ending the view.
    EXPECT_FALSE(v->setIcon("/no/such/icon.png"));
    EXPECT_TRUE(logged("[/no/such/icon.png]"));
    fs::remove(path);
}

TEST_F(View, OffscreenFrameIsCapturedAndSaved) {
    GLViewImpl* v = keep(GLViewImpl::createOffscreen("capture", 40, 30));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isOffscreen());
    // Design size and frame size are equal, so the scale is 1 and no border takes the corner pixel
    // read below.
    v->setDesignResolutionSize(40, 30, ResolutionPolicy::SHOW_ALL);
    v->setClearColor(Color4B(10, 20, 30, 255));
    Renderer renderer;
    renderer.setBackend(v->getBackend());
    // With no commands queued, the frame is just the clear colour, so the first pixel must be 10,
    // 20, 30.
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
    // Loading the saved file again checks the channel order: byte 2 is still blue, 30, after the
    // round trip.
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getWidth(), 40);
    EXPECT_EQ(back.getData()[2], 30);
    fs::remove(path);
}

// A window whose renderer draws on the CPU (as the tests' software renderer does) is drawn in memory
// by the back end and shown once a frame through the window's surface: the same picture, byte for
// byte, as an offscreen view's; turned off, SDL draws the window itself.
TEST_F(View, AWindowDrawnOnTheCPUShowsTheOffscreenPicture) {
    // A pattern that differs from byte to byte, alpha included, so a shifted texel or swapped
    // channel shows up. The second term adds 11 every half row of 64 bytes: byte 64 is (2368 + 11)
    // % 256 = 75.
    std::vector<unsigned char> texels(32 * 16 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<unsigned char>((i * 37 + i / 64 * 11) % 256);
    // The test owns this reference until the release at its end, so the texture outlives the
    // draws.
    auto* texture = new Texture2D();
    texture->initWithData(texels.data(), 32, 16);
    // Sprites at their size, scaled past the window's edge, and turned, half of them see-through.
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<unsigned short> indices;
    for (int i = 0; i < 12; ++i) {
        // x runs from -30 to 157 and y from -10 to 89 in a 160 x 120 frame. The first sprite ends
        // at x = 2 and the last reaches 247, so clipping is exercised on both sides.
        const float x = static_cast<float>(i * 17 - 30), y = static_cast<float>(i * 9 - 10);
        const float w = i % 3 == 0 ? 32.0f : 90.0f, h = i % 3 == 0 ? 16.0f : 60.0f,
                    lean = i % 4 == 1 ? 9.0f : 0;
        const Color4B c = i % 2 ? Color4B(255, 200, 160, 150) : Color4B::WHITE;
        const auto at = static_cast<unsigned short>(vertices.size());
        // The corners form a parallelogram with edges (w, lean) and (-lean, h), which for a lean
        // of 9 is a slight turn. With a lean of 0 it is an upright rectangle.
        vertices.push_back({x, y, c, 0, 1});
        vertices.push_back({x + w, y + lean, c, 1, 1});
        vertices.push_back({x - lean, y + h, c, 0, 0});
        vertices.push_back({x + w - lean, y + h + lean, c, 1, 0});
        // Two triangles that share the edge between corners 1 and 2. The indices stay small: 12
        // sprites make 48 vertices and 72 indices.
        for (int k : {0, 1, 2, 3, 2, 1})
            indices.push_back(static_cast<unsigned short>(at + k));
    }
    // Draws the same scene into whichever view it gets and returns the pixels. The command is
    // added by pointer and refers to the vertex and index arrays, so all of them must stay alive
    // and unchanged until render() is done. The director gets the view for the length of the draw
    // and is then cleared.
    auto draw = [&](GLViewImpl* v) {
        v->setDesignResolutionSize(160, 120, ResolutionPolicy::SHOW_ALL);
        v->setClearColor(Color4B(30, 60, 90, 255));
        Renderer renderer;
        renderer.setBackend(v->getBackend());
        Director::getInstance()->setOpenGLView(v);
        TrianglesCommand command;
        command.init(0, texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, vertices.data(),
                     static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
        renderer.addCommand(&command);
        renderer.render();
        v->swapBuffers();
        Director::getInstance()->setOpenGLView(nullptr);
        return v->captureFrame();
    };
    GLViewImpl* offscreen = keep(GLViewImpl::createOffscreen("picture", 160, 120));
    ASSERT_NE(offscreen, nullptr);
    const std::vector<unsigned char> expected = draw(offscreen);
    GLViewImpl* window = keep(GLViewImpl::createWithRect("own frame", Rect(0, 0, 160, 120)));
    if (!window) GTEST_SKIP() << "no video driver";
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    // When the software driver was asked for, a window without its own frame isn't skipped but
    // fails the next check.
    if (!window->hasOwnWindowFrame() && !(driver && std::string(driver) == "software"))
        GTEST_SKIP() << "the window draws on a GPU";
    EXPECT_TRUE(window->hasOwnWindowFrame());
    EXPECT_TRUE(window->getBackend()->hasOwnPixels());
    EXPECT_EQ(window->getFrameSize(), Size(160, 120));
    const std::vector<unsigned char> shown = draw(window);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected);
    // The window's surface shows the frame whole, also after a frame that drew a few rows again.
    auto sameColours = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        // Empty counts as different, so a window that wasn't found can't pass as a match.
        if (a.size() != b.size() || a.empty()) return false;
        // Every fourth byte is alpha and is left out, since a window's surface need not keep it.
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3 && a[i] != b[i]) return false;
        return true;
    };
    auto onScreen = [] {
        std::vector<unsigned char> pixels;
        // The window is looked up by its title among the low SDL ids; the loop stops at 63.
        for (Uint32 id = 1; id < 64; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (!w || std::string(SDL_GetWindowTitle(w)) != "own frame") continue;
            if (SDL_Surface* s = SDL_GetWindowSurface(w)) {
                // Rows in the surface may be padded to its pitch; the copy is packed to w * 4
                // bytes a row, as a captured frame is.
                pixels.resize(static_cast<size_t>(s->w) * s->h * 4);
                SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                                  pixels.data(), s->w * 4);
            }
        }
        return pixels;
    };
    EXPECT_TRUE(sameColours(onScreen(), shown));
    // The first four vertices are sprite 0. It moves from y -10..6 to -3..13 and reaches in just
    // to x = 2, so a small part of the picture changes while the window must still show the rest.
    for (int k = 0; k < 4; ++k)
        vertices[k].y += 7;
    const std::vector<unsigned char> moved = draw(window);
    EXPECT_FALSE(sameColours(moved, shown));
    EXPECT_TRUE(sameColours(onScreen(), moved));
    for (int k = 0; k < 4; ++k)
        vertices[k].y -= 7;

    // The switch is shared by all views and read for windows made later, so it is turned back on
    // right after this one is created.
    GLViewImpl::setOwnWindowFrame(false);
    GLViewImpl* sdlWindow = keep(GLViewImpl::createWithRect("SDL's frame", Rect(0, 0, 160, 120)));
    GLViewImpl::setOwnWindowFrame(true);
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_FALSE(sdlWindow->hasOwnWindowFrame());
    // Just the size is compared, as SDL's own drawing may round pixels differently.
    EXPECT_EQ(draw(sdlWindow).size(), expected.size());
    texture->release();
}

TEST_F(View, BadSizesGiveNoView) {
    EXPECT_EQ(GLViewImpl::createOffscreen("bad", 0, 10), nullptr);
    EXPECT_TRUE(logged("[0x10]"));
}

}  // namespace
