// The software back end draws the triangles SDL would rasterise itself: every scene here is drawn
// twice, once so and once with every triangle handed to SDL, and the frames must be the same byte for
// byte, over noisy textures and backgrounds, in every sprite orientation, mirrored, rotated, faded,
// tinted, clipped, letterboxed and off the frame's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCallbacks.h"

USING_NS_CC;

namespace {

// Corners, indices and command of one piece of geometry, in design points.
struct Piece {
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<unsigned short> indices;
    TrianglesCommand command;
};

class OwnPixels : public ::testing::Test {
protected:
    void open(int frameW, int frameH, float designW, float designH) {
        view = GLViewImpl::createOffscreen("own triangles test", frameW, frameH);
        ASSERT_NE(view, nullptr);
        view->retain();
        view->setDesignResolutionSize(designW, designH, ResolutionPolicy::SHOW_ALL);
        renderer = std::make_unique<Renderer>();
        renderer->setBackend(view->getBackend());
        Director::getInstance()->setOpenGLView(view);
        backend = dynamic_cast<SDLRenderBackend*>(view->getBackend());
        ASSERT_NE(backend, nullptr);
        design = Size(designW, designH);
    }

    void TearDown() override {
        pieces.clear();
        for (auto* t : textures)
            t->release();
        if (renderer) renderer->setBackend(nullptr);
        Director::getInstance()->setOpenGLView(nullptr);
        if (view) {
            view->end();
            view->release();
        }
    }

    // Random colours, a third of the texels clear, a third opaque, the rest in between.
    Texture2D* noise(int w, int h, bool linear) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = byte(), px[i + 1] = byte(), px[i + 2] = byte();
            const int kind = static_cast<int>(random() % 3);
            px[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
        }
        auto* t = new Texture2D();
        t->initWithData(px.data(), w, h);
        if (!linear) t->setAliasTexParameters();
        textures.push_back(t);
        return t;
    }

    // An opaque noisy backdrop over the whole design area, so that blending meets varied pixels.
    void backdrop() {
        Texture2D* t = noise(64, 32, true);
        std::vector<unsigned char> px(t->getPixelData(), t->getPixelData() + t->getPixelBytes());
        for (size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
        t->initWithData(px.data(), 64, 32);
        addSprite(t, {0, 0, design.width, design.height}, {0, 0, 1, 1}, Color4B::WHITE);
    }

    // A sprite quad: corners bottom-left, bottom-right, top-left, top-right in design points, with
    // texture coordinates left/right/top/bottom (swapped for a mirrored texture rectangle).
    Piece& addSprite(Texture2D* texture, Rect where, Rect uv, Color4B colour, bool transposed = false,
                     float degrees = 0, const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        auto& p = *pieces.emplace_back(std::make_unique<Piece>());
        const float l = where.origin.x, r = where.origin.x + where.size.width, b = where.origin.y,
                    t = where.origin.y + where.size.height;
        const float ul = uv.origin.x, ur = uv.origin.x + uv.size.width, vt = uv.origin.y,
                    vb = uv.origin.y + uv.size.height;
        p.vertices = {
            {l, b, colour, ul, vb}, {r, b, colour, ur, vb}, {l, t, colour, ul, vt}, {r, t, colour, ur, vt}};
        if (transposed) {
            p.vertices[0].u = ul, p.vertices[0].v = vt;
            p.vertices[1].u = ul, p.vertices[1].v = vb;
            p.vertices[2].u = ur, p.vertices[2].v = vt;
            p.vertices[3].u = ur, p.vertices[3].v = vb;
        }
        if (degrees != 0) {
            const float a = degrees * 3.14159265f / 180, cx = (l + r) / 2, cy = (b + t) / 2;
            for (V2F_C4B_T2F& v : p.vertices) {
                const float dx = v.x - cx, dy = v.y - cy;
                v.x = cx + dx * std::cos(a) - dy * std::sin(a);
                v.y = cy + dx * std::sin(a) + dy * std::cos(a);
            }
        }
        p.indices = {0, 1, 2, 3, 2, 1};
        p.command.init(0, texture, blend, p.vertices.data(), 4, p.indices.data(), 6);
        return p;
    }

    // A lone triangle with a colour on each corner.
    void addTriangle(Texture2D* texture, bool sameColour) {
        auto& p = *pieces.emplace_back(std::make_unique<Piece>());
        const Color4B one(byte(), byte(), byte(), byte());
        for (int i = 0; i < 3; ++i)
            p.vertices.push_back({coordinate(-0.2f, 1.2f) * design.width,
                                  coordinate(-0.2f, 1.2f) * design.height,
                                  sameColour ? one : Color4B(byte(), byte(), byte(), byte()),
                                  coordinate(0, 1), coordinate(0, 1)});
        p.indices = {0, 1, 2};
        p.command.init(0, texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, p.vertices.data(), 3, p.indices.data(),
                       3);
    }

    // Draws every piece, with and without the back end's own pixels; true when the frames agree.
    ::testing::AssertionResult sameBothWays(const std::vector<RenderCommand*>& extra = {}) {
        std::vector<unsigned char> frames[2];
        for (int own = 0; own < 2; ++own) {
            backend->setOwnPixels(own == 1);
            for (auto& p : pieces)
                renderer->addCommand(&p->command);
            for (RenderCommand* c : extra)
                renderer->addCommand(c);
            renderer->render();
            int w = 0, h = 0;
            frames[own] = view->captureFrame(&w, &h);
        }
        backend->setOwnPixels(true);
        if (frames[0].empty()) return ::testing::AssertionFailure() << "no frame";
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (frames[0][i] != frames[1][i] && differing++ == 0) first = i;
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " bytes differ, the first at pixel " << first / 4;
    }

    unsigned char byte() { return static_cast<unsigned char>(random() % 256); }
    float coordinate(float from, float to) {
        return from + (to - from) * static_cast<float>(random() % 10000) / 10000.0f;
    }

    // Twelve 50x40 pieces of the sheet's middle scattered over a 300x190 field, the i-th drawn with
    // `blendOf(i)`.
    template <typename BlendOf>
    void scatterTwelve(Texture2D* sheet, BlendOf blendOf) {
        for (int i = 0; i < 12; ++i)
            addSprite(sheet, Rect(std::floor(coordinate(0, 250)), std::floor(coordinate(0, 150)), 50, 40),
                      Rect(0.25f, 0.3f, 0.25f, 0.4f), Color4B::WHITE, false, 0, blendOf(i));
    }

    GLViewImpl* view = nullptr;
    SDLRenderBackend* backend = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<Texture2D*> textures;
    std::vector<std::unique_ptr<Piece>> pieces;
    Size design;
    std::mt19937 random{7};
};

// Sprites of every orientation: mirrored on screen (flipped by a negative scale) and upright, the
// texture rectangle mirrored or stored turned, at their own size or scaled, at whole and fractional
// points, faded and tinted, rotated by any angle, partly off the frame, on linear and nearest textures.
TEST_F(OwnPixels, SpritesInEveryOrientationMatchSDL) {
    open(320, 200, 320, 200);
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear texture" : "nearest texture");
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(256, 128, linear);
        for (int i = 0; i < 150; ++i) {
            // A third upright and unmirrored, the rest in any of the 32 orientations.
            const int kind = i % 3 == 0 ? 0 : static_cast<int>(random() % 32);
            const float w = static_cast<float>(6 + random() % 60), h = static_cast<float>(6 + random() % 60);
            float x = coordinate(-30, 320), y = coordinate(-30, 200);
            if (i % 5 < 2) x = std::floor(x), y = std::floor(y);
            float tw = static_cast<float>(4 + random() % 60), th = static_cast<float>(4 + random() % 60);
            if (i % 2 == 0) tw = w, th = h;  // at its own size: a plain blit when upright and untinted
            const float tx = static_cast<float>(random() % 190), ty = static_cast<float>(random() % 60);
            Rect uv(tx / 256, ty / 128, tw / 256, th / 128);
            if (kind & 1) uv.origin.x += uv.size.width, uv.size.width = -uv.size.width;  // texture mirrored
            if (kind & 2) uv.origin.y += uv.size.height, uv.size.height = -uv.size.height;
            Rect where(x, y, w, h);
            if (kind & 4) where.origin.x += w, where.size.width = -w;  // mirrored on screen
            if (kind & 8) where.origin.y += h, where.size.height = -h;
            const Color4B colour = i % 5 == 0   ? Color4B(255, 255, 255, byte())
                                   : i % 7 == 0 ? Color4B(byte(), byte(), byte(), 255)
                                                : Color4B::WHITE;
            const float degrees = i % 11 == 0 ? coordinate(0, 360) : i % 13 == 0 ? 90.0f : 0.0f;
            addSprite(sheet, where, uv, colour, (kind & 16) != 0, degrees);
        }
        EXPECT_TRUE(sameBothWays());
    }
}

// Lone triangles anywhere, with one colour or a colour on each corner, some of them past the frame.
TEST_F(OwnPixels, LoneTrianglesMatchSDL) {
    open(300, 220, 300, 220);
    backdrop();
    Texture2D* sheet = noise(128, 64, true);
    for (int i = 0; i < 120; ++i)
        addTriangle(sheet, i % 2 == 0);
    EXPECT_TRUE(sameBothWays());
}

// Letterboxed (design points scaled into a frame of another shape) and under a scissor, with a
// triangle over the whole frame from a wide texture, past what SDL computes in 32 bits.
TEST_F(OwnPixels, ClippedLetterboxedAndLargeMatchSDL) {
    open(400, 300, 1366, 768);
    backdrop();
    Texture2D* wide = noise(2048, 16, true);
    for (int i = 0; i < 40; ++i) {
        Rect where(coordinate(-100, 1366), coordinate(-100, 768), coordinate(-200, 200),
                   coordinate(-200, 200));
        addSprite(wide, where, Rect(coordinate(0, 0.9f), 0, 0.1f, 1), Color4B::WHITE, i % 2 == 0,
                  i % 3 == 0 ? coordinate(0, 360) : 0);
    }
    auto& big = *pieces.emplace_back(std::make_unique<Piece>());
    big.vertices = {{-500, -500, Color4B::WHITE, 0, 0},
                    {3000, -400, Color4B(200, 180, 255, 160), 1, 0},
                    {600, 2500, Color4B::WHITE, 1, 1}};
    big.indices = {0, 1, 2};
    big.command.init(1, wide, BlendFunc::ALPHA_NON_PREMULTIPLIED, big.vertices.data(), 3, big.indices.data(),
                     3);
    EXPECT_TRUE(sameBothWays());

    // The same under a scissor set between the draws.
    CustomCommand on, off;
    on.init(0.5f);
    on.func = [this] {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(200, 100, 700, 400);
    };
    off.init(2);
    off.func = [] { glDisable(GL_SCISSOR_TEST); };
    for (auto& p : pieces)
        if (&p->command != &pieces.front()->command)
            p->command.init(1, p->command.getTexture(), p->command.getBlendFunc(), p->command.getVertices(),
                            p->command.getVertexCount(), p->command.getIndices(), p->command.getIndexCount());
    EXPECT_TRUE(sameBothWays({&on, &off}));
}

// Quads SDL copies as rectangles, scaled far up and down (shadows, bars from a one-texel texture) or
// turned over at their own size, tinted and faded, at fractional points, some across the scissor's or
// the frame's edge (backdrops far past it on every side); and the frame drawn by one thread and cut
// into bands for several, every band count the same as SDL.
TEST_F(OwnPixels, CopiesScaledTintedAndCutIntoBandsMatchSDL) {
    open(360, 240, 360, 240);
    struct Case {
        const char* name;
        int threads;
    } const cases[] = {{"one thread", 1}, {"two bands", 2}, {"five bands", 5}, {"eight bands", 8}};
    for (bool linear : {true, false}) {
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(128, 96, linear);
        Texture2D* dot = noise(1, 1, linear);
        Texture2D* bar = noise(1, 6, linear);
        // Backdrops scaled past the frame on every side, as a scrolled and zoomed map's.
        for (int i = 0; i < 4; ++i) {
            const Rect where(coordinate(-300, -1), coordinate(-200, 60), coordinate(400, 900),
                             coordinate(250, 600));
            const Color4B colour = i == 1   ? Color4B(byte(), byte(), byte(), 255)
                                   : i == 2 ? Color4B(255, 255, 255, byte())
                                            : Color4B::WHITE;
            addSprite(sheet, where, Rect(coordinate(0, 0.3f), coordinate(0, 0.3f), 0.7f, 0.7f), colour);
        }
        for (int i = 0; i < 160; ++i) {
            Texture2D* t = i % 9 == 0 ? dot : i % 9 == 1 ? bar : sheet;
            float w = coordinate(0.5f, 140), h = coordinate(0.5f, 100);
            const float x = coordinate(-20, 350), y = coordinate(-20, 230);
            const float tw = t == sheet ? static_cast<float>(1 + random() % 64) / 128 : 1.0f;
            const float th = t == sheet ? static_cast<float>(1 + random() % 48) / 96 : 1.0f;
            Rect uv(t == sheet ? coordinate(0, 1 - tw) : 0, t == sheet ? coordinate(0, 1 - th) : 0, tw, th);
            if (t == sheet && i % 4 == 3) {
                // At its own size with the texture running against the screen: a copy turned over
                // across, down or both (a bolt flying left).
                const int flip = 1 + (i / 4) % 3;
                w = tw * 128, h = th * 96;
                if (flip & 1) uv.origin.x += uv.size.width, uv.size.width = -uv.size.width;
                if (flip & 2) uv.origin.y += uv.size.height, uv.size.height = -uv.size.height;
            }
            const Color4B colour = i % 3 == 0   ? Color4B(byte(), byte(), byte(), byte())
                                   : i % 3 == 1 ? Color4B(255, 255, 255, byte())
                                                : Color4B::WHITE;
            addSprite(t, Rect(x, y, w, h), uv, colour);
        }
        CustomCommand on, off;
        on.init(0.5f);
        on.func = [this] {
            glEnable(GL_SCISSOR_TEST);
            view->setScissorInPoints(30, 20, 250, 170);
        };
        off.init(0.7f);
        off.func = [] { glDisable(GL_SCISSOR_TEST); };
        // Half the copies under the scissor, the rest after it.
        for (size_t i = 1; i < pieces.size(); ++i) {
            TrianglesCommand& c = pieces[i]->command;
            c.init(i % 2 == 0 ? 0.6f : 1.0f, c.getTexture(), c.getBlendFunc(), c.getVertices(),
                   c.getVertexCount(), c.getIndices(), c.getIndexCount());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(linear ? "linear, " : "nearest, ") + c.name);
            backend->setDrawThreads(c.threads);
            EXPECT_TRUE(sameBothWays({&on, &off}));
        }
    }
    backend->setDrawThreads(0);
}

// Scaled copies reaching past a scissor inside the frame, on every side and wholly outside it, up and
// down in size, as a scrolling map's road dots meet its edge: cut as SDL cuts them, byte for byte, and
// kept, so that a still frame of them is drawn again nowhere.
TEST_F(OwnPixels, ScaledCopiesPastTheScissorMatchSDLAndAreKeptWhenStill) {
    open(360, 240, 360, 240);
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "nearest");
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(96, 64, linear);
        for (int i = 0; i < 120; ++i) {
            const float w = coordinate(3, 90), h = coordinate(3, 70);
            // About the scissor's edges, so that most of them cross one.
            const float x = i % 2 == 0 ? coordinate(40 - w, 60) : coordinate(250 - w, 270);
            const float y = i % 3 == 0 ? coordinate(30 - h, 50) : coordinate(180 - h, 200);
            const float tw = static_cast<float>(1 + random() % 40) / 96,
                        th = static_cast<float>(1 + random() % 30) / 64;
            const Color4B colour = i % 3 == 0   ? Color4B(255, 255, 255, byte())
                                   : i % 3 == 1 ? Color4B(byte(), byte(), byte(), 255)
                                                : Color4B::WHITE;
            addSprite(sheet, Rect(x, y, w, h), Rect(coordinate(0, 1 - tw), coordinate(0, 1 - th), tw, th),
                      colour);
        }
        CustomCommand on, off;
        on.init(0.5f);
        on.func = [this] {
            glEnable(GL_SCISSOR_TEST);
            view->setScissorInPoints(40, 30, 210, 150);
        };
        off.init(2.0f);
        off.func = [] { glDisable(GL_SCISSOR_TEST); };
        for (size_t i = 1; i < pieces.size(); ++i) {
            TrianglesCommand& c = pieces[i]->command;
            c.init(1.0f, c.getTexture(), c.getBlendFunc(), c.getVertices(), c.getVertexCount(),
                   c.getIndices(), c.getIndexCount());
        }
        EXPECT_TRUE(sameBothWays({&on, &off}));
        std::vector<SoftwareRect> changed;
        for (int frame = 0; frame < 2; ++frame) {
            for (auto& p : pieces)
                renderer->addCommand(&p->command);
            renderer->addCommand(&on);
            renderer->addCommand(&off);
            renderer->render();
            backend->finish();
            backend->takeChangedAreas(changed);
        }
        EXPECT_TRUE(changed.empty()) << changed.size() << " areas drawn again in a still frame";
    }
}

// What shows of a large linear stretch (a backdrop scaled to the window) is kept and read again by
// the small redraws over it: when its texture's texels change, or the texture goes and another comes,
// the frame shows the new texels.
TEST_F(OwnPixels, AKeptStretchFollowsItsTexture) {
    open(360, 240, 360, 240);
    Texture2D* sheet = noise(96, 64, true);
    Texture2D* dotTexture = noise(8, 8, false);
    // Inside the frame and past it, each large enough to be kept.
    addSprite(sheet, Rect(8, 6, 340, 226), Rect(0.1f, 0.05f, 0.8f, 0.9f), Color4B::WHITE);
    addSprite(sheet, Rect(-40, -30, 450, 300), Rect(0, 0, 1, 1), Color4B(255, 255, 255, 128));
    Piece& dot = addSprite(dotTexture, Rect(100, 100, 8, 8), Rect(0, 0, 1, 1), Color4B::WHITE);
    auto drawn = [&] {
        for (auto& p : pieces)
            renderer->addCommand(&p->command);
        renderer->render();
        return view->captureFrame();
    };
    // After a frame drawn whole, the dot moves: only about it is drawn again.
    auto movedDotMatchesSDL = [&] {
        drawn();
        for (V2F_C4B_T2F& v : dot.vertices)
            v.x += 3, v.y += 2;
        const std::vector<unsigned char> own = drawn();
        backend->setOwnPixels(false);
        const std::vector<unsigned char> bySDL = drawn();
        backend->setOwnPixels(true);
        return !own.empty() && own == bySDL;
    };
    EXPECT_TRUE(movedDotMatchesSDL());
    EXPECT_TRUE(movedDotMatchesSDL()) << "kept";
    std::vector<unsigned char> other(96 * 64 * 4, 90);
    sheet->updateWithData(other.data(), 0, 0, 40, 30);
    EXPECT_TRUE(movedDotMatchesSDL()) << "its texels changed";
    Texture2D* again = noise(96, 64, true);
    for (auto& p : pieces)
        if (p->command.getTexture() == sheet)
            p->command.init(0, again, p->command.getBlendFunc(), p->vertices.data(), 4, p->indices.data(), 6);
    textures.erase(std::find(textures.begin(), textures.end(), sheet));
    sheet->release();
    EXPECT_TRUE(movedDotMatchesSDL()) << "another texture";
}

// A texture drawn only with own pixels is held once, in its own pixels: SDL's copy of it is made when SDL
// draws some of it, and then the frame is still the one SDL draws.
TEST_F(OwnPixels, SDLsCopyOfATextureIsMadeOnlyWhenSDLDrawsIt) {
    open(320, 200, 320, 200);
    struct Case {
        const char* name;
        bool ownPixels;
        BlendFunc blend;
        bool copied;
    } const cases[] = {
        {"own pixels", true, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"added light, which SDL draws", true, BlendFunc::ADDITIVE, true},
        {"everything through SDL", false, BlendFunc::ALPHA_NON_PREMULTIPLIED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(200, 100, true);
        scatterTwelve(sheet, [&](int) { return c.blend; });
        const int64_t before = backend->sdlCopyBytes();
        backend->setOwnPixels(c.ownPixels);
        for (auto& p : pieces)
            renderer->addCommand(&p->command);
        renderer->render();
        view->captureFrame();
        backend->setOwnPixels(true);
        const int64_t sheetBytes = 200 * 100 * 4;
        // The backdrop was drawn as the case draws, too.
        EXPECT_EQ(backend->sdlCopyBytes() - before >= sheetBytes, c.copied)
            << backend->sdlCopyBytes() - before;
        EXPECT_TRUE(sameBothWays());
    }
}

// A texture SDL draws is held once, in SDL's copy, from the frame after its first: drawn there by SDL and
// by own pixels alike, changed there in place, and given back its own pixels when the renderer goes.
TEST_F(OwnPixels, ATextureSDLDrawsIsHeldOnceInSDLsCopy) {
    open(320, 200, 320, 200);
    struct Case {
        const char* name;
        bool someOwn;  // some of its sprites drawn with own pixels, the rest added light (SDL's)
    } const cases[] = {{"drawn by SDL alone", false}, {"drawn by SDL and with own pixels", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(200, 100, true);
        scatterTwelve(sheet, [&](int i) {
            return c.someOwn && i % 2 ? BlendFunc::ALPHA_NON_PREMULTIPLIED : BlendFunc::ADDITIVE;
        });
        Texture2D* drawn = sheet;
        auto drawnWith = [&](Texture2D* texture) {
            for (auto& p : pieces) {
                if (p->command.getTexture() == drawn)
                    p->command.init(0, texture, p->command.getBlendFunc(), p->vertices.data(), 4,
                                    p->indices.data(), 6);
                renderer->addCommand(&p->command);
            }
            drawn = texture;
            renderer->render();
            return view->captureFrame();
        };
        const std::vector<unsigned char> first = drawnWith(sheet);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(drawnWith(sheet), first);
        EXPECT_NE(sheet->lentTo(), nullptr);
        EXPECT_EQ(backend->heldTwiceBytes(), 0);

        std::vector<unsigned char> pixels(sheet->getPixelData(),
                                          sheet->getPixelData() + sheet->getPixelBytes());
        std::vector<unsigned char> patch(60 * 40 * 4);
        for (unsigned char& b : patch)
            b = byte();
        ASSERT_TRUE(sheet->updateWithData(patch.data(), 40, 20, 60, 40));
        for (int row = 0; row < 40; ++row)
            std::copy_n(patch.begin() + row * 60 * 4, 60 * 4, pixels.begin() + ((20 + row) * 200 + 40) * 4);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), sheet->getPixelData()));
        const std::vector<unsigned char> changed = drawnWith(sheet);
        EXPECT_NE(changed, first);
        Texture2D* fresh = new Texture2D();
        fresh->initWithData(pixels.data(), 200, 100);
        textures.push_back(fresh);
        EXPECT_EQ(drawnWith(fresh), changed) << "as a texture made with those pixels";

        backend->releaseTextures();
        EXPECT_EQ(sheet->lentTo(), nullptr);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), sheet->getPixelData()));
        EXPECT_EQ(drawnWith(sheet), changed) << "after the renderer's copies went";
    }
}

// A texture prepared ahead, a slice of rows at a time, is drawn as one its draw handed to SDL whole, and
// that draw hands nothing over; one drawn or changed while being prepared is drawn with all its pixels,
// as they are then. Also in tiles, where the renderer takes no texture as large.
TEST_F(OwnPixels, ATexturePreparedInSlicesDrawsAsOneItsDrawUploaded) {
    open(320, 200, 320, 200);
    struct Case {
        const char* name;
        int slices;            // prepare calls before the draw, each of about a fifth of the texture
        bool changedMidway;    // its pixels changed after the first slice
        int maxTextureSize;    // 0: no limit
        int uploadsByTheDraw;  // the draw's hand-overs
    } const cases[] = {
        {"prepared whole", 6, false, 0, 0},
        {"drawn half prepared", 2, false, 0, 1},
        {"changed while being prepared", 7, true, 0, 0},
        {"in tiles", 6, false, 64, 0},
        {"in tiles, drawn half prepared", 2, false, 64, 1},
    };
    const int w = 200, h = 100;
    const int64_t fifth = static_cast<int64_t>(w) * h * 4 / 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->setMaxTextureSize(c.maxTextureSize);
        Texture2D* sheet = noise(w, h, true);
        std::vector<unsigned char> patch(60 * 40 * 4);
        for (unsigned char& b : patch)
            b = byte();
        bool ready = false;
        for (int slice = 0; slice < c.slices; ++slice) {
            // The first call makes SDL's copy, which spends a slice's bytes and more.
            int64_t bytes = slice == 0 ? static_cast<int64_t>(w) * h * 4 : fifth;
            ready = backend->prepare(sheet, bytes);
            if (slice == 0 && c.changedMidway) {
                ASSERT_TRUE(sheet->updateWithData(patch.data(), 40, 50, 60, 40));
            }
        }
        EXPECT_EQ(ready, c.uploadsByTheDraw == 0);
        // The reference: a texture of the same pixels, not prepared, drawn by SDL first as it is drawn.
        Texture2D* fresh = new Texture2D();
        fresh->initWithData(sheet->getPixelData(), w, h);
        textures.push_back(fresh);
        pieces.clear();
        backdrop();
        scatterTwelve(fresh,
                      [](int i) { return i % 2 ? BlendFunc::ALPHA_NON_PREMULTIPLIED : BlendFunc::ADDITIVE; });
        auto frameOf = [&](Texture2D* texture) {
            for (auto& p : pieces) {
                if (p->command.getTexture() == fresh || p->command.getTexture() == sheet)
                    p->command.init(0, texture, p->command.getBlendFunc(), p->vertices.data(), 4,
                                    p->indices.data(), 6);
                renderer->addCommand(&p->command);
            }
            renderer->render();
            return view->captureFrame();
        };
        const std::vector<unsigned char> expected = frameOf(fresh);
        ASSERT_FALSE(expected.empty());
        const int64_t uploads = backend->drawUploads();
        EXPECT_EQ(frameOf(sheet), expected);
        EXPECT_EQ(backend->drawUploads() - uploads, c.uploadsByTheDraw);
        int64_t more = fifth;
        EXPECT_TRUE(backend->prepare(sheet, more));
        EXPECT_EQ(more, fifth) << "a texture SDL holds costs nothing more";
        if (c.maxTextureSize == 0) {
            // Held once from the next frame on, as if its draw had made SDL's copy.
            EXPECT_EQ(frameOf(sheet), expected);
            EXPECT_NE(sheet->lentTo(), nullptr);
        }
    }
    backend->setMaxTextureSize(0);
}

// The crew draws a frame's last draws while the caller goes on to the next frame: a texture changed or
// destroyed right after the frame is still drawn as it was, and a capture shows the finished frame.
TEST_F(OwnPixels, AFrameStillBeingDrawnSeesItsTexturesAsTheyWere) {
    open(360, 240, 360, 240);
    backdrop();
    Texture2D* changed = noise(128, 96, true);
    Texture2D* destroyed = noise(64, 64, false);
    for (int i = 0; i < 120; ++i)
        addSprite(i % 2 ? changed : destroyed, Rect(coordinate(-20, 340), coordinate(-20, 220), 60, 50),
                  Rect(coordinate(0, 0.5f), coordinate(0, 0.4f), 0.45f, 0.5f), Color4B::WHITE, false,
                  i % 3 == 0 ? coordinate(0, 360) : 0);
    backend->setDrawThreads(8);
    backend->setOwnPixels(false);
    for (auto& p : pieces)
        renderer->addCommand(&p->command);
    renderer->render();
    const std::vector<unsigned char> expected = view->captureFrame();
    backend->setOwnPixels(true);
    for (auto& p : pieces)
        renderer->addCommand(&p->command);
    renderer->render();
    std::vector<unsigned char> other(128 * 96 * 4, 90);
    changed->initWithData(other.data(), 128, 96);
    textures.erase(std::find(textures.begin(), textures.end(), destroyed));
    destroyed->release();
    EXPECT_TRUE(view->captureFrame() == expected);
    pieces.clear();
    backend->setDrawThreads(0);
}

// A texture changed between two of its draws in one frame (a command run in between) is drawn, before the
// change, as it was and after it as it is, as SDL draws it: the draws kept before the change read neither
// its new texels nor the buffer its old ones went with. Held in its own pixels or lent to SDL's copy,
// given new pixels whole or a patch written in place.
TEST_F(OwnPixels, ATextureChangedWithinAFrameIsDrawnAsItWasUpToTheChange) {
    open(320, 200, 320, 200);
    struct Case {
        const char* name;
        bool lent;      // drawn by SDL the frame before, so that its pixels live in SDL's copy
        bool replaced;  // initWithData; else updateWithData
    } const cases[] = {
        {"its own pixels replaced", false, true},
        {"its own pixels patched", false, false},
        {"lent pixels replaced", true, true},
        {"lent pixels patched", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces.clear();
        backdrop();
        Texture2D* sheet = noise(200, 100, true);
        const std::vector<unsigned char> before(sheet->getPixelData(),
                                                sheet->getPixelData() + sheet->getPixelBytes());
        std::vector<unsigned char> patch(120 * 60 * 4);
        for (unsigned char& b : patch)
            b = byte();
        std::vector<unsigned char> after = before;
        for (int row = 0; row < 60; ++row)
            std::copy_n(patch.begin() + row * 120 * 4, 120 * 4, after.begin() + ((20 + row) * 200 + 40) * 4);
        // Each kind of kept draw: a copy at its own size and turned triangles, before the change and after.
        const size_t firstBefore = pieces.size();
        addSprite(sheet, Rect(10, 10, 120, 60), Rect(0.2f, 0.2f, 0.6f, 0.6f), Color4B::WHITE);
        addSprite(sheet, Rect(150, 20, 120, 60), Rect(0.2f, 0.2f, 0.6f, 0.6f), Color4B::WHITE, false, 30);
        const size_t firstAfter = pieces.size();
        addSprite(sheet, Rect(10, 110, 120, 60), Rect(0.2f, 0.2f, 0.6f, 0.6f), Color4B::WHITE);
        addSprite(sheet, Rect(170, 110, 120, 60), Rect(0.2f, 0.2f, 0.6f, 0.6f), Color4B::WHITE, false, -30);
        auto drawnWith = [&](Texture2D* first, Texture2D* second, const std::function<void()>& between) {
            CustomCommand change;
            change.func = between;
            for (size_t i = 0; i < pieces.size(); ++i) {
                Piece& p = *pieces[i];
                if (i == firstAfter) renderer->addCommand(&change);
                Texture2D* texture = i >= firstAfter    ? second
                                     : i >= firstBefore ? first
                                                        : p.command.getTexture();
                p.command.init(0, texture, p.command.getBlendFunc(), p.vertices.data(), 4, p.indices.data(),
                               6);
                renderer->addCommand(&p.command);
            }
            renderer->render();
            return view->captureFrame();
        };
        // As SDL draws the two pictures, each a texture of its own.
        Texture2D* old = new Texture2D();
        old->initWithData(before.data(), 200, 100);
        Texture2D* fresh = new Texture2D();
        fresh->initWithData(after.data(), 200, 100);
        textures.push_back(old), textures.push_back(fresh);
        backend->setOwnPixels(false);
        const std::vector<unsigned char> expected = drawnWith(old, fresh, [] {});
        backend->setOwnPixels(true);
        ASSERT_FALSE(expected.empty());

        if (c.lent) {
            Piece glow;
            glow.vertices = pieces[firstBefore]->vertices;
            glow.indices = pieces[firstBefore]->indices;
            glow.command.init(0, sheet, BlendFunc::ADDITIVE, glow.vertices.data(), 4, glow.indices.data(), 6);
            renderer->addCommand(&glow.command);
            renderer->render();
            view->captureFrame();
        }
        const std::vector<unsigned char> drawn = drawnWith(sheet, sheet, [&] {
            EXPECT_EQ(sheet->lentTo() != nullptr, c.lent);
            if (c.replaced)
                sheet->initWithData(after.data(), 200, 100);
            else
                sheet->updateWithData(patch.data(), 40, 20, 120, 60);
        });
        EXPECT_TRUE(drawn == expected);
    }
}

// Frame after frame, only the tiles whose draws changed are drawn again: every frame must be the very
// frame drawn whole (a second view draws each one whole), a tile left as it was must hold what the
// whole frame has there, and the areas said to have changed must cover the change and little more.
TEST_F(OwnPixels, AFrameLikeTheLastIsDrawnAgainOnlyWhereItDiffers) {
    open(360, 240, 360, 240);
    GLViewImpl* whole = GLViewImpl::createOffscreen("frames drawn whole", 360, 240);
    ASSERT_NE(whole, nullptr);
    whole->retain();
    whole->setDesignResolutionSize(360, 240, ResolutionPolicy::SHOW_ALL);
    auto* wholeBackend = dynamic_cast<SDLRenderBackend*>(whole->getBackend());
    ASSERT_NE(wholeBackend, nullptr);
    wholeBackend->setRedrawChangedOnly(false);
    Renderer wholeRenderer;
    wholeRenderer.setBackend(wholeBackend);

    backdrop();
    Texture2D* sheet = noise(128, 96, true);
    Texture2D* glyphs = noise(64, 32, false);
    CustomCommand clipOn, clipOff;
    clipOn.func = [] {
        glEnable(GL_SCISSOR_TEST);
        Director::getInstance()->getOpenGLView()->setScissorInPoints(150, 10, 200, 100);
    };
    clipOff.func = [] { glDisable(GL_SCISSOR_TEST); };
    for (int i = 0; i < 60; ++i)
        addSprite(sheet, Rect(coordinate(-20, 340), coordinate(-20, 220), 40, 30),
                  Rect(coordinate(0, 0.5f), coordinate(0, 0.4f), 0.45f, 0.5f), Color4B::WHITE, false,
                  i % 7 == 0 ? coordinate(0, 360) : 0);
    // The glyphs under a scissor, as a scrolling view draws: setting it finishes nothing.
    const size_t clipFrom = pieces.size(), clipTo = clipFrom + 1;
    addSprite(glyphs, Rect(200, 30, 60, 20), Rect(0, 0, 1, 1), Color4B::WHITE);
    Piece& flag = addSprite(sheet, Rect(100, 100, 30, 20), Rect(0.1f, 0.1f, 0.3f, 0.3f), Color4B::WHITE);
    Piece& glow = addSprite(sheet, Rect(40, 150, 50, 40), Rect(0, 0, 0.5f, 0.5f), Color4B(255, 255, 255, 128),
                            false, 0, BlendFunc::ADDITIVE);
    // Drawn over the glow, and over what lies beside it.
    for (int i = 0; i < 10; ++i)
        addSprite(sheet, Rect(coordinate(0, 120), coordinate(130, 190), 30, 20), Rect(0.5f, 0.5f, 0.2f, 0.2f),
                  Color4B(255, 255, 255, 200));
    bool glowShown = false;
    // Design points run up, frame rows down.
    auto areaOf = [](float left, float bottom, float width, float height) {
        return SoftwareRect{static_cast<int>(left), static_cast<int>(240 - bottom - height),
                            static_cast<int>(width), static_cast<int>(height)};
    };
    auto moveFlag = [&](float dx, float dy) {
        for (V2F_C4B_T2F& v : flag.vertices)
            v.x += dx, v.y += dy;
    };

    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<SoftwareRect> areas;  // the areas that must be said changed, as well as may be
        bool whole;                       // the whole frame drawn again
        int most = 0;                     // at most this many pixels said changed (0: no bound)
    };
    const std::vector<Step> steps = {
        {"the first frame", [] {}, {}, true},
        {"nothing changes", [] {}, {}, false},
        // Only where the moved draw was and is, not the whole tiles it reaches.
        {"one sprite moves", [&] { moveFlag(0, 9); }, {areaOf(100, 100, 30, 29)}, false, 2 * 30 * 29},
        // What it leaves is drawn again too, though no draw is there any more.
        {"and moves on to other columns",
         [&] { moveFlag(75, 0); },
         {areaOf(100, 109, 30, 20), areaOf(175, 109, 30, 20)},
         false,
         2 * 2 * 30 * 20},
        {"and back", [&] { moveFlag(-75, 0); }, {areaOf(100, 109, 30, 20), areaOf(175, 109, 30, 20)}, false},
        {"its texture's pixels change",
         [&] {
             std::vector<unsigned char> grey(16 * 16 * 4, 120);
             glyphs->updateWithData(grey.data(), 0, 0, 16, 16);
         },
         {areaOf(200, 30, 60, 20)},
         false},
        {"a texture goes and another takes its place",
         [&] {
             Texture2D* again = noise(64, 32, false);
             for (auto& p : pieces)
                 if (p->command.getTexture() == glyphs)
                     p->command.init(0, again, p->command.getBlendFunc(), p->vertices.data(), 4,
                                     p->indices.data(), 6);
             textures.erase(std::find(textures.begin(), textures.end(), glyphs));
             glyphs->release();
             glyphs = again;
         },
         {areaOf(200, 30, 60, 20)},
         false},
        {"a glow SDL draws appears", [&] { glowShown = true; }, {areaOf(40, 150, 50, 40)}, false},
        {"and stays while a sprite moves",
         [&] { moveFlag(0, -9); },
         {areaOf(40, 150, 50, 40), areaOf(100, 100, 30, 29)},
         false},
        {"and goes", [&] { glowShown = false; }, {areaOf(40, 150, 50, 40)}, false},
        {"still again", [] {}, {}, false},
        {"the clear colour changes",
         [&] {
             view->setClearColor(Color4B(10, 20, 30, 255));
             whole->setClearColor(Color4B(10, 20, 30, 255));
         },
         {},
         true},
    };
    std::vector<SoftwareRect> changed;
    view->captureFrame();
    backend->takeChangedAreas(changed);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        std::vector<unsigned char> frames[2];
        for (int which = 0; which < 2; ++which) {
            Renderer& r = which == 0 ? *renderer : wholeRenderer;
            GLViewImpl* v = which == 0 ? view : whole;
            Director::getInstance()->setOpenGLView(v);
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i == clipFrom) r.addCommand(&clipOn);
                if (i == clipTo) r.addCommand(&clipOff);
                if (&pieces[i]->command != &glow.command || glowShown) r.addCommand(&pieces[i]->command);
            }
            r.render();
            frames[which] = v->captureFrame();
        }
        Director::getInstance()->setOpenGLView(view);
        ASSERT_FALSE(frames[0].empty());
        EXPECT_TRUE(frames[0] == frames[1]);
        backend->takeChangedAreas(changed);
        // Said changed: each pixel at most once.
        std::vector<int> said(360 * 240, 0);
        int total = 0;
        for (const SoftwareRect& area : changed) {
            for (int y = area.y; y < area.y + area.h; ++y)
                for (int x = area.x; x < area.x + area.w; ++x)
                    ++said[static_cast<size_t>(y) * 360 + x];
            total += area.w * area.h;
        }
        EXPECT_EQ(std::count_if(said.begin(), said.end(), [](int n) { return n > 1; }), 0);
        if (step.whole) {
            EXPECT_EQ(total, 360 * 240);
            continue;
        }
        EXPECT_LT(total, 360 * 240 / 4);
        if (step.most > 0) {
            EXPECT_LE(total, step.most);
        }
        for (const SoftwareRect& area : changed)
            EXPECT_LT(area.w, 360) << "a change redraws whole rows";
        for (const SoftwareRect& area : step.areas)
            for (int y = area.y; y < area.y + area.h; ++y)
                for (int x = area.x; x < area.x + area.w; ++x)
                    ASSERT_EQ(said[static_cast<size_t>(y) * 360 + x], 1) << "pixel " << x << ", " << y;
        if (std::string(step.name) == "nothing changes" || std::string(step.name) == "still again")
            EXPECT_EQ(total, 0);
        else
            EXPECT_GT(total, 0);
    }
    wholeRenderer.setBackend(nullptr);
    whole->end();
    whole->release();
}

}  // namespace
