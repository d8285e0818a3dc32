// The SDL back end on the software renderer: batching, blend mapping, the design-to-window
// mapping under letterboxing, clipping and tiled textures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"
#include "renderer/Texture2D.h"

// Renders small scenes into an offscreen window and checks either the pixels read back or the
// number of batches the renderer reports. Each test calls open() first, builds quads whose
// commands go through draw(), then samples the captured frame with at(). The quads and custom
// commands are locals whose addresses are handed to the renderer, so they have to outlive the
// draw() call. Textures, view and renderer belong to the fixture, which takes them down after each
// test.
USING_NS_CC;

namespace {

struct Pixel {
    int r, g, b, a;
};

// A quad of design-space corners with one colour, two triangles.
struct Quad {
    V2F_C4B_T2F v[4];
    // The two triangles share the diagonal 1-2: bottom-left, bottom-right, top-left, then
    // top-right, top-left, bottom-right.
    unsigned short idx[6] = {0, 1, 2, 3, 2, 1};
    TrianglesCommand cmd;

    Quad(float x, float y, float w, float h, Color4B c, Texture2D* texture = nullptr,
         const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED, float z = 0) {
        // Design y points up while texture rows run downwards, so the bottom corners take v = 1
        // and the first texture row ends up at the top of the quad.
        v[0] = {x, y, c, 0, 1};
        v[1] = {x + w, y, c, 1, 1};
        v[2] = {x, y + h, c, 0, 0};
        v[3] = {x + w, y + h, c, 1, 0};
        cmd.init(z, texture, blend, v, 4, idx, 6);
    }
};

class Backend : public ::testing::Test {
protected:
    void open(int frameW, int frameH, float designW, float designH) {
        view = GLViewImpl::createOffscreen("backend test", frameW, frameH);
        // A failed ASSERT leaves only open(), not the calling test. TearDown therefore checks both
        // view and renderer for null.
        ASSERT_NE(view, nullptr);
        view->retain();
        view->setDesignResolutionSize(designW, designH, ResolutionPolicy::SHOW_ALL);
        renderer = std::make_unique<Renderer>();
        renderer->setBackend(view->getBackend());
        Director::getInstance()->setOpenGLView(view);
    }

    void TearDown() override {
        // Runs while the view object still exists, though a test may already have called end() on
        // it. The renderer then drops its back-end pointer before the view that supplied it is
        // ended and released.
        for (auto* t : textures)
            t->release();
        if (renderer) renderer->setBackend(nullptr);
        Director::getInstance()->setOpenGLView(nullptr);
        if (view) {
            view->end();
            view->release();
        }
    }

    Pixel at(int x, int y) {
        // The capture is taken once and reused until draw() clears it, so several samples cost one
        // read-back. Pixels are four bytes each, row by row from the top: in a 32-wide frame, (16,
        // 16) starts at byte (16 * 32 + 16) * 4 = 2112.
        if (frame.empty()) frame = view->captureFrame(&fw, &fh);
        const unsigned char* p = frame.data() + (static_cast<size_t>(y) * fw + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    void draw(std::vector<RenderCommand*> commands) {
        for (auto* c : commands)
            renderer->addCommand(c);
        renderer->render();
        frame.clear();
    }

    Texture2D* solid(int w, int h, Color4B c) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        auto* t = new Texture2D();
        t->initWithData(px.data(), w, h);
        t->setAliasTexParameters();
        // The list keeps the reference from new, and TearDown releases it. A test that releases a
        // texture itself must take it out of the list first.
        textures.push_back(t);
        return t;
    }

    GLViewImpl* view = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<Texture2D*> textures;
    std::vector<unsigned char> frame;
    int fw = 0, fh = 0;
};

// Evaluates p once and allows a difference of 2 per channel for rounding in scaling and blending.
// Alpha is not compared.
#define EXPECT_PIXEL(p, R, G, B)  \
    do {                          \
        Pixel px_ = (p);          \
        EXPECT_NEAR(px_.r, R, 2); \
        EXPECT_NEAR(px_.g, G, 2); \
        EXPECT_NEAR(px_.b, B, 2); \
    } while (0)

TEST_F(Backend, RunsOfOneTextureAndBlendBecomeOneDrawCall) {
    open(64, 64, 64, 64);
    Texture2D* a = solid(4, 4, Color4B::RED);
    Texture2D* b = solid(4, 4, Color4B::GREEN);
    Quad q1(0, 0, 8, 8, Color4B::WHITE, a), q2(10, 0, 8, 8, Color4B::WHITE, a),
        q3(20, 0, 8, 8, Color4B::WHITE, a);
    draw({&q1.cmd, &q2.cmd, &q3.cmd});
    EXPECT_EQ(renderer->getDrawnBatches(), 1);

    // The same texture at both ends must not be merged across the middle quad, as that would
    // change the drawing order. The expected 3 also shows that the count starts afresh with each
    // render.
    Quad r1(0, 0, 8, 8, Color4B::WHITE, a), r2(10, 0, 8, 8, Color4B::WHITE, b),
        r3(20, 0, 8, 8, Color4B::WHITE, a);
    draw({&r1.cmd, &r2.cmd, &r3.cmd});
    EXPECT_EQ(renderer->getDrawnBatches(), 3);

    Quad s1(0, 0, 8, 8, Color4B::WHITE, a), s2(10, 0, 8, 8, Color4B::WHITE, a, BlendFunc::ADDITIVE);
    draw({&s1.cmd, &s2.cmd});
    EXPECT_EQ(renderer->getDrawnBatches(), 2);

    // A custom command splits the run so it lands between the draws around it.
    Quad t1(0, 0, 8, 8, Color4B::WHITE, a), t2(10, 0, 8, 8, Color4B::WHITE, a);
    CustomCommand between;
    between.init(0);
    between.func = [] {};
    draw({&t1.cmd, &between, &t2.cmd});
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

TEST_F(Backend, DesignPointsLandInTheLetterboxedViewport) {
    // 1366x768 design in an 800x600 frame: scale 800/1366, bars above and below.
    open(800, 600, 1366, 768);
    const float scale = 800.0f / 1366.0f;
    // SHOW_ALL takes the smaller ratio, 800/1366 = 0.586 rather than 600/768 = 0.781. The design
    // area is then about 449.8 pixels high, which leaves bars of 75.
    const int bar = static_cast<int>((600 - 768 * scale) / 2);
    Quad whole(-100, -100, 1600, 1000, Color4B::WHITE);  // spills past the design area
    Quad corner(0, 0, 100, 100, Color4B::RED);           // bottom-left of the design area
    draw({&whole.cmd, &corner.cmd});
    EXPECT_PIXEL(at(400, bar / 2), 0, 0, 0);        // top bar stays black
    EXPECT_PIXEL(at(400, 600 - bar / 2), 0, 0, 0);  // bottom bar stays black
    EXPECT_PIXEL(at(400, 300), 255, 255, 255);      // inside the viewport
    EXPECT_PIXEL(at(5, 600 - bar - 5), 255, 0, 0);  // design (0,0) is the viewport's bottom-left
    // The red square is 58 pixels wide after scaling, so the samples 3 pixels either side of that
    // edge catch a wrong scale or offset.
    int edge = static_cast<int>(100 * scale);
    EXPECT_PIXEL(at(edge + 3, 600 - bar - 5), 255, 255, 255);
    EXPECT_PIXEL(at(edge - 3, 600 - bar - edge + 3), 255, 0, 0);
}

TEST_F(Backend, BlendFunctionsMapToSDLModes) {
    open(32, 32, 32, 32);
    struct Case {
        BlendFunc blend;
        Color4B src;
        Pixel want;
    } cases[] = {
        {BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(255, 0, 0, 128), {128, 0, 64, 0}},
        {BlendFunc::ALPHA_PREMULTIPLIED, Color4B(255, 0, 0, 128), {128, 0, 64, 0}},
        {BlendFunc::ADDITIVE, Color4B(255, 0, 0, 128), {128, 0, 128, 0}},
        {BlendFunc::DISABLE, Color4B(255, 0, 0, 128), {255, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blend.src << "," << c.blend.dst);
        Texture2D* white = solid(2, 2, Color4B::WHITE);
        // Opaque and frame-filling, so the result of the previous case can't leak into this one.
        Quad background(0, 0, 32, 32, Color4B(0, 0, 128, 255));
        Quad top(0, 0, 32, 32, c.src, white, c.blend);
        draw({&background.cmd, &top.cmd});
        EXPECT_PIXEL(at(16, 16), c.want.r, c.want.g, c.want.b);
    }
}

TEST_F(Backend, ScissorClipsInDesignPointsAndFlushesFirst) {
    open(200, 100, 400, 200);  // scale 0.5
    Texture2D* white = solid(2, 2, Color4B::WHITE);
    // All three quads share texture and blend mode and could form one batch. Only the custom
    // commands between them keep the clip from applying to the wrong quads.
    Quad before(0, 0, 400, 200, Color4B(0, 0, 255, 255), white);
    Quad clipped(0, 0, 400, 200, Color4B(255, 0, 0, 255), white);
    Quad after(0, 0, 40, 40, Color4B(0, 255, 0, 255), white);
    CustomCommand on, off;
    on.init(0);
    on.func = [this] {
        glEnable(GL_SCISSOR_TEST);
        // At scale 0.5 this covers window x 50 to 150 and, with y flipped, rows 25 to 75.
        view->setScissorInPoints(100, 50, 200, 100);  // design, y-up
    };
    off.init(0);
    off.func = [] { glDisable(GL_SCISSOR_TEST); };
    draw({&before.cmd, &on, &clipped.cmd, &off, &after.cmd});
    EXPECT_PIXEL(at(100, 50), 255, 0, 0);  // centre: inside the clip
    EXPECT_PIXEL(at(45, 50), 0, 0, 255);   // left of the clip: the earlier draw shows
    EXPECT_PIXEL(at(100, 20), 0, 0, 255);  // above the clip (window y-down)
    EXPECT_PIXEL(at(52, 73), 255, 0, 0);   // just inside the clip's bottom-left (design 104,54)
    EXPECT_PIXEL(at(5, 95), 0, 255, 0);    // after the clip is off, drawing reaches everywhere
}

TEST_F(Backend, EmptyScissorDrawsNothing) {
    open(50, 50, 50, 50);
    Quad q(0, 0, 50, 50, Color4B::RED);
    CustomCommand on;
    on.init(0);
    on.func = [this] {
        glEnable(GL_SCISSOR_TEST);
        // A zero-sized clip has to hide everything rather than count as no clip. The first sample
        // below sits at its origin, since design y 10 is row 50 - 10 = 40.
        view->setScissorInPoints(10, 10, 0, 0);
    };
    draw({&on, &q.cmd});
    glDisable(GL_SCISSOR_TEST);
    EXPECT_PIXEL(at(10, 40), 0, 0, 0);
    EXPECT_PIXEL(at(25, 25), 0, 0, 0);
}

TEST_F(Backend, LargeTexturesAreTiledSeamlessly) {
    open(120, 60, 120, 60);
    // A texture with a distinct colour per 10-pixel column and row.
    const int w = 120, h = 60;
    std::vector<unsigned char> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(y * w + x) * 4];
            // Red grows by 2 per column and green by 4 per row, so misplaced tiles show up as
            // colour differences. Constant blue exposes gaps, where it would drop from 77 to 0.
            p[0] = static_cast<unsigned char>(x * 2), p[1] = static_cast<unsigned char>(y * 4), p[2] = 77,
            p[3] = 255;
        }
    auto* texture = new Texture2D();
    texture->initWithData(px.data(), w, h);
    texture->setAliasTexParameters();
    textures.push_back(texture);

    Quad q(0, 0, 120, 60, Color4B::WHITE, texture);
    draw({&q.cmd});
    std::vector<unsigned char> whole = view->captureFrame();

    // Drops the copies uploaded for the first draw, so the second has to upload again under the
    // smaller limit.
    view->getBackend()->releaseTextures();
    view->getBackend()->setMaxTextureSize(32);  // 4 x 2 tiles
    draw({&q.cmd});
    // Proves that tiling took place; otherwise the comparison would only match two identical
    // draws.
    EXPECT_GT(renderer->getDrawnBatches(), 1);
    std::vector<unsigned char> tiled = view->captureFrame();
    ASSERT_EQ(whole.size(), tiled.size());
    int worst = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        worst = std::max(worst, std::abs(whole[i] - tiled[i]));
    EXPECT_LE(worst, 8);
    if (worst > 8) {
        Image a, b;
        a.initWithRawData(whole.data(), 120, 60);
        b.initWithRawData(tiled.data(), 120, 60);
        a.saveToFile("tiles-whole.png");
        b.saveToFile("tiles-tiled.png");
    }
}

TEST_F(Backend, TexturesMayDieBeforeOrAfterTheBackend) {
    open(16, 16, 16, 16);
    Texture2D* early = solid(2, 2, Color4B::RED);
    Texture2D* late = solid(2, 2, Color4B::GREEN);
    Quad a(0, 0, 8, 8, Color4B::WHITE, early), b(8, 0, 8, 8, Color4B::WHITE, late);
    draw({&a.cmd, &b.cmd});
    // solid() added early first, so this removes its entry and TearDown won't release it a second
    // time.
    textures.erase(textures.begin());
    early->release();  // while the back end holds its GPU copy
    view->end();       // the renderer goes away; `late` still lives and is released in TearDown
    // There is nothing to compare: the test passes if both orders of destruction, including
    // TearDown's second end(), run without crashing.
    SUCCEED();
}

TEST_F(Backend, UpdatedPixelsReachTheNextFrame) {
    open(8, 8, 8, 8);
    Texture2D* t = solid(2, 2, Color4B::RED);
    Quad q(0, 0, 8, 8, Color4B::WHITE, t);
    draw({&q.cmd});
    EXPECT_PIXEL(at(4, 4), 255, 0, 0);
    const unsigned char blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // The first draw has already used the red pixels, so a stale uploaded copy would still show
    // red after this update.
    ASSERT_TRUE(t->updateWithData(blue, 0, 0, 2, 2));
    draw({&q.cmd});
    EXPECT_PIXEL(at(4, 4), 0, 0, 255);
}

}  // namespace
