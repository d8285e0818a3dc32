// Drawing N sprites from one sheet on the software renderer: through the engine (visit + render)
// and as the same quads handed to SDL_RenderGeometry directly. The raw path samples and blends as the
// engine does, and its frame is checked to equal the engine's, still and after moving, before anything
// is timed. Every sprite moves each frame, as in a battle, so that both sides draw every pixel the
// sprites cover, every frame: the engine's tiles all change, the raw path draws the frame whole anyway.
// BM_SpritesEngineOverRaw runs both in one loop and reports their ratio, the engine on its own threads
// (second argument 0) and on the calling thread alone (1), as SDL draws. BM_SpritesEngineStill is the
// still frame on its own: the same sprites unmoved, which the engine draws again nowhere.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/SDLRenderBackend.h"
#include "renderer/Texture2D.h"

USING_NS_CC;

namespace {

const int kFrameW = 1366, kFrameH = 768;
const int kCell = 32, kAtlas = 256;  // 64 frames of 32x32 on one 256x256 sheet

struct Placed {
    float x, y;
    int frame;
    float dx, dy;  // points a frame, turned back at the frame's edges
};

// The sheet, the sprites and the same quads for the raw path.
class SpriteField {
public:
    explicit SpriteField(int count) {
        view = GLViewImpl::createOffscreen("render bench", kFrameW, kFrameH);
        view->retain();
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(kFrameW, kFrameH, ResolutionPolicy::SHOW_ALL);

        std::vector<unsigned char> px(kAtlas * kAtlas * 4);
        for (int y = 0; y < kAtlas; ++y)
            for (int x = 0; x < kAtlas; ++x) {
                unsigned char* p = &px[(y * kAtlas + x) * 4];
                int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
                bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
                p[0] = static_cast<unsigned char>(x), p[1] = static_cast<unsigned char>(y), p[2] = 160;
                p[3] = inside ? 255 : 0;
            }
        texture = new Texture2D();
        texture->initWithData(px.data(), kAtlas, kAtlas);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xs(kCell, kFrameW - kCell), ys(kCell, kFrameH - kCell);
        std::uniform_int_distribution<int> frames(0, (kAtlas / kCell) * (kAtlas / kCell) - 1);
        std::uniform_int_distribution<int> steps(-3, 3);
        scene = Scene::create();
        scene->retain();
        for (int i = 0; i < count; ++i) {
            Placed p{xs(rng), ys(rng), frames(rng), 0, 0};
            // Never still: at least a point a frame across or down.
            while (p.dx == 0 && p.dy == 0)
                p.dx = static_cast<float>(steps(rng)), p.dy = static_cast<float>(steps(rng));
            placed.push_back(p);
            Rect r = frameRect(p.frame);
            Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, r));
            s->setPosition(p.x, p.y);
            scene->addChild(s);
            sprites.push_back(s);
        }
        sdl = view->getBackend()->getSDLRenderer();
        // The raw path draws the same texture the engine uploads, filtered and blended as the engine
        // does for it: linear for an anti-aliased texture, alpha blending for non-premultiplied pixels.
        SDL_Texture* rawTexture =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
        SDL_UpdateTexture(rawTexture, nullptr, px.data(), kAtlas * 4);
        SDL_SetTextureScaleMode(rawTexture,
                                texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(rawTexture, SDL_BLENDMODE_BLEND);
        raw = rawTexture;
    }

    ~SpriteField() {
        SDL_DestroyTexture(raw);
        scene->release();
        texture->release();
        Director::getInstance()->setOpenGLView(nullptr);
        view->end();
        view->release();
        Director::destroyInstance();
    }

    static Rect frameRect(int frame) {
        int perRow = kAtlas / kCell;
        return Rect(static_cast<float>(frame % perRow * kCell), static_cast<float>(frame / perRow * kCell),
                    kCell, kCell);
    }

    // Every sprite a step on, for both sides: the game's update, timed on neither.
    void move() {
        for (size_t i = 0; i < placed.size(); ++i) {
            Placed& p = placed[i];
            if (p.x + p.dx < kCell || p.x + p.dx > kFrameW - kCell) p.dx = -p.dx;
            if (p.y + p.dy < kCell || p.y + p.dy > kFrameH - kCell) p.dy = -p.dy;
            p.x += p.dx, p.y += p.dy;
            sprites[i]->setPosition(p.x, p.y);
        }
    }

    void engineFrame() {
        Renderer* renderer = Director::getInstance()->getRenderer();
        scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        view->getBackend()->finish();  // every pixel of the frame drawn, as the raw path's
        SDL_RenderFlush(sdl);
    }

    // What a hand-written renderer does each frame: fill one vertex array and submit it.
    void rawFrame() {
        vertices.resize(placed.size() * 4);
        indices.resize(placed.size() * 6);
        const float half = kCell / 2.0f;
        for (size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            Rect r = frameRect(p.frame);
            float u0 = r.origin.x / kAtlas, u1 = (r.origin.x + kCell) / kAtlas;
            float v0 = r.origin.y / kAtlas, v1 = (r.origin.y + kCell) / kAtlas;
            float x0 = p.x - half, x1 = p.x + half, y0 = kFrameH - (p.y + half), y1 = kFrameH - (p.y - half);
            SDL_Color c{255, 255, 255, 255};
            SDL_Vertex* v = &vertices[i * 4];
            v[0] = {{x0, y1}, c, {u0, v1}};
            v[1] = {{x1, y1}, c, {u1, v1}};
            v[2] = {{x0, y0}, c, {u0, v0}};
            v[3] = {{x1, y0}, c, {u1, v0}};
            int* k = &indices[i * 6];
            int b = static_cast<int>(i * 4);
            k[0] = b, k[1] = b + 1, k[2] = b + 2, k[3] = b + 3, k[4] = b + 2, k[5] = b + 1;
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, raw, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderFlush(sdl);
    }

    std::vector<uint32_t> readFrame() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(kFrameW) * kFrameH);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kFrameW * 4);
        return pixels;
    }

    // Draws a frame each way, still and then moved; false (with the number of differing pixels on
    // stderr) when they differ.
    bool bothDrawTheSame() { return sameFrame() && (move(), sameFrame()); }

    bool sameFrame() {
        engineFrame();
        const std::vector<uint32_t> engine = readFrame();
        rawFrame();
        const std::vector<uint32_t> rawPixels = readFrame();
        size_t differing = 0;
        for (size_t i = 0; i < engine.size(); ++i)
            differing += engine[i] != rawPixels[i];
        if (differing)
            std::fprintf(stderr,
                         "RenderBench: the raw frame differs from the engine's in %zu of %zu pixels\n",
                         differing, engine.size());
        return differing == 0;
    }

    GLViewImpl* view = nullptr;
    Texture2D* texture = nullptr;
    Scene* scene = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* raw = nullptr;
    std::vector<Placed> placed;
    std::vector<Sprite*> sprites;  // the scene's, one a placed sprite
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// The engine drawing the moving sprites (their moves untimed).
void BM_SpritesEngine(benchmark::State& state) {
    SpriteField field(static_cast<int>(state.range(0)));
    field.engineFrame();
    for (auto _ : state) {
        state.PauseTiming();
        field.move();
        state.ResumeTiming();
        field.engineFrame();
    }
    state.counters["draw_calls"] = Director::getInstance()->getRenderer()->getDrawnBatches();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpritesEngine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same sprites left still: after the first frame the engine draws nothing again.
void BM_SpritesEngineStill(benchmark::State& state) {
    SpriteField field(static_cast<int>(state.range(0)));
    field.engineFrame();
    for (auto _ : state)
        field.engineFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpritesEngineStill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// SDL drawing the moving sprites (their moves untimed).
void BM_SpritesRaw(benchmark::State& state) {
    SpriteField field(static_cast<int>(state.range(0)));
    if (!field.bothDrawTheSame()) return state.SkipWithError("the raw frame is not the engine's");
    for (auto _ : state) {
        state.PauseTiming();
        field.move();
        state.ResumeTiming();
        field.rawFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpritesRaw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both sides in one loop over the same moving sprites: the engine's frame, every tile a sprite left or
// reached drawn again (cleared, then every sprite over it), and SDL's, cleared and drawn whole;
// engine/raw is the ratio of their times, the sprites' moves timed on neither.
void BM_SpritesEngineOverRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SpriteField field(static_cast<int>(state.range(0)));
    if (!field.bothDrawTheSame()) return state.SkipWithError("the raw frame is not the engine's");
    // The engine's own threads (0: one a core), or the calling thread alone, as SDL draws.
    field.view->getBackend()->setDrawThreads(static_cast<int>(state.range(1)));
    double engine = 0, raw = 0;
    for (auto _ : state) {
        field.move();
        auto t0 = Clock::now();
        field.engineFrame();
        auto t1 = Clock::now();
        field.rawFrame();
        auto t2 = Clock::now();
        engine += std::chrono::duration<double, std::milli>(t1 - t0).count();
        raw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engine / n;
    state.counters["raw_ms"] = raw / n;
    state.counters["engine/raw"] = raw > 0 ? engine / raw : 0;
    state.counters["threads"] = field.view->getBackend()->getDrawThreads();
    field.view->getBackend()->setDrawThreads(0);
}
BENCHMARK(BM_SpritesEngineOverRaw)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
