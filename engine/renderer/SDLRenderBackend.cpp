#include "renderer/SDLRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "base/Console.h"
#include "desktop/GLView.h"
#include "renderer/BandWorkers.h"
#include "renderer/SoftwareCopies.h"
#include "renderer/SoftwareTriangles.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCallbacks.h"

NS_CC_BEGIN

static_assert(sizeof(V2F_C4B_T2F) == sizeof(SDL_Vertex), "vertices are handed to SDL as they are");
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "colours are handed to SDL as they are");

SDLRenderBackend* SDLRenderBackend::s_current = nullptr;

namespace {
// Every live back end: each holds GPU copies keyed by texture, so each hears of a texture's end.
std::vector<SDLRenderBackend*>& liveBackends() {
    static std::vector<SDLRenderBackend*> all;
    return all;
}
// One crew for every back end: made on first need, again only when another size is asked for (after
// the job it may still be drawing).
std::unique_ptr<BandWorkers>& crew() {
    static std::unique_ptr<BandWorkers> workers;
    return workers;
}
BandWorkers& drawWorkers(int threads) {
    std::unique_ptr<BandWorkers>& workers = crew();
    if (!workers || workers->threads() != threads) {
        if (workers) workers->wait();
        workers = std::make_unique<BandWorkers>(threads);
    }
    return *workers;
}

// Bands a thread: narrow enough that threads held up elsewhere leave little for the rest to wait on.
constexpr int kBandsEachThread = 3;

int defaultDrawThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

// Below this many pixels, waking the crew costs more than it saves.
constexpr int64_t kAreaWorthBands = 40000;

// The rows and columns of a tile of the frame, kept or drawn again as one: the smaller, the less a
// small change redraws, the more keys each frame. A tile is as wide as many rows, so that a change
// redraws about as many pixels beside it as above and below, and its rows stay long enough to blend
// four pixels at a time.
constexpr int kKeyRows = 8;
constexpr int kKeyColumns = 64;
constexpr int kWholeSpan = 1 << 30;

uint64_t s_textureSerial = 0;

// Keys of what is drawn: 64-bit words mixed in order, so that the same draws in another order differ.
struct KeyMixer {
    uint64_t key = 0x9E3779B97F4A7C15ull;
    void word(uint64_t value) {
        key ^= value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
    }
    void bytes(const void* data, size_t size) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, at += 8) {
            uint64_t value;
            std::memcpy(&value, at, 8);
            word(value);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, at, size);
        word(rest ^ (static_cast<uint64_t>(size) << 56));
    }
    template <class T>
    void plain(const T& value) {
        bytes(&value, sizeof(value));
    }
};
}  // namespace

namespace {
SDL_BlendFactor toSDLFactor(GLenum factor) {
    switch (factor) {
        case GL_ZERO:
            return SDL_BLENDFACTOR_ZERO;
        case GL_ONE:
            return SDL_BLENDFACTOR_ONE;
        case GL_SRC_COLOR:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case GL_ONE_MINUS_SRC_COLOR:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case GL_SRC_ALPHA:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case GL_ONE_MINUS_SRC_ALPHA:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case GL_DST_COLOR:
            return SDL_BLENDFACTOR_DST_COLOR;
        case GL_ONE_MINUS_DST_COLOR:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case GL_DST_ALPHA:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case GL_ONE_MINUS_DST_ALPHA:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        default:
            return SDL_BLENDFACTOR_ONE;
    }
}

// Textures hold non-premultiplied colour, so both alpha forms blend the ordinary way.
SDL_BlendMode toSDLBlend(const BlendFunc& blend) {
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED || blend == BlendFunc::ALPHA_PREMULTIPLIED)
        return SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    SDL_BlendFactor src = toSDLFactor(blend.src), dst = toSDLFactor(blend.dst);
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
}

// Sutherland-Hodgman clipping of a polygon against one texture-coordinate half plane.
template <class Inside, class Cross>
void clipPolygon(std::vector<V2F_C4B_T2F>& poly, Inside inside, Cross crossing) {
    std::vector<V2F_C4B_T2F> out;
    out.reserve(poly.size() + 2);
    for (size_t i = 0; i < poly.size(); ++i) {
        const V2F_C4B_T2F& a = poly[i];
        const V2F_C4B_T2F& b = poly[(i + 1) % poly.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            float t = crossing(a, b);
            V2F_C4B_T2F v;
            v.x = a.x + (b.x - a.x) * t;
            v.y = a.y + (b.y - a.y) * t;
            v.u = a.u + (b.u - a.u) * t;
            v.v = a.v + (b.v - a.v) * t;
            v.color.r = static_cast<GLubyte>(a.color.r + (b.color.r - a.color.r) * t);
            v.color.g = static_cast<GLubyte>(a.color.g + (b.color.g - a.color.g) * t);
            v.color.b = static_cast<GLubyte>(a.color.b + (b.color.b - a.color.b) * t);
            v.color.a = static_cast<GLubyte>(a.color.a + (b.color.a - a.color.a) * t);
            out.push_back(v);
        }
    }
    poly.swap(out);
}
}  // namespace

SDLRenderBackend::SDLRenderBackend(SDL_Renderer* renderer, GLView* view) : _renderer(renderer), _view(view) {
    SDL_RendererInfo info;
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        _maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    _vertices.reserve(4096);
    _indices.reserve(6144);
    _ownDraws.reserve(4096);
    _drawThreads = defaultDrawThreads();
    s_current = this;
    liveBackends().push_back(this);
    Texture2D::setDestroyListener(&SDLRenderBackend::onTextureDestroyed);
    Texture2D::setChangeListener(&SDLRenderBackend::onTextureChanging);
    setScissorChangedHandler([](GLView* changed) {
        SDLRenderBackend* backend = SDLRenderBackend::current();
        if (!backend || changed != backend->_view) return;
        backend->flush();
        backend->applyClip();
    });
}

SDLRenderBackend::~SDLRenderBackend() {
    releaseTextures();
    auto& all = liveBackends();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (all.empty()) {
        Texture2D::setDestroyListener(nullptr);
        Texture2D::setChangeListener(nullptr);
    }
    if (s_current == this) {
        s_current = all.empty() ? nullptr : all.back();
        if (!s_current) setScissorChangedHandler(nullptr);
    }
}

void SDLRenderBackend::onTextureDestroyed(const Texture2D* texture) {
    for (SDLRenderBackend* backend : liveBackends())
        backend->forget(texture);
}

void SDLRenderBackend::onTextureChanging(const Texture2D* /*texture*/) {
    // The crew may still be reading its texels for the last frame.
    for (SDLRenderBackend* backend : liveBackends())
        backend->waitForCrew();
}

void SDLRenderBackend::waitForCrew() {
    if (!_crewDrawing) return;
    _crewDrawing = false;
    if (crew()) crew()->wait();
    _ownDraws.clear();
    _ownArea = 0;
}

void SDLRenderBackend::forget(const Texture2D* texture) {
    // Kept draws may read its texels: they are drawn before it goes.
    settleOwnPixels();
    if (_batchTexture == texture) {
        // Destroyed while batched (it cannot be drawn any more): drop the batch.
        _vertices.clear();
        _indices.clear();
        _batchOpen = false;
        _batchTexture = nullptr;
    }
    auto it = _textures.find(texture);
    if (it == _textures.end()) return;
    destroyGpu(it->second);
    _textures.erase(it);
}

void SDLRenderBackend::destroyGpu(GpuTexture& gpu) {
    for (Tile& tile : gpu.tiles)
        if (tile.texture) SDL_DestroyTexture(tile.texture);
    gpu.tiles.clear();
}

void SDLRenderBackend::releaseTextures() {
    settleOwnPixels();
    for (auto& kv : _textures)
        destroyGpu(kv.second);
    _textures.clear();
}

void SDLRenderBackend::uploadTiles(Texture2D* texture, GpuTexture& gpu) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const int edge = _maxTextureSize > 0 ? _maxTextureSize : std::max(w, h);
    bool sameLayout = !gpu.tiles.empty();
    if (sameLayout) {
        int covered = 0;
        for (const Tile& t : gpu.tiles)
            covered += t.w * t.h;
        sameLayout = covered == w * h && gpu.tiles.front().w == std::min(w, edge) &&
                     gpu.tiles.front().h == std::min(h, edge);
    }
    if (!sameLayout) {
        destroyGpu(gpu);
        for (int y = 0; y < h; y += edge) {
            for (int x = 0; x < w; x += edge) {
                Tile tile;
                tile.x = x, tile.y = y, tile.w = std::min(edge, w - x), tile.h = std::min(edge, h - y);
                tile.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 tile.w, tile.h);
                if (!tile.texture) {
                    log("Renderer: cannot create a texture of [%dx%d]: %s", tile.w, tile.h, SDL_GetError());
                    continue;
                }
                gpu.tiles.push_back(tile);
            }
        }
    }
    const unsigned char* pixels = texture->getPixels().data();
    for (Tile& tile : gpu.tiles) {
        SDL_Rect area{0, 0, tile.w, tile.h};
        SDL_UpdateTexture(tile.texture, &area, pixels + (static_cast<size_t>(tile.y) * w + tile.x) * 4,
                          w * 4);
        SDL_SetTextureScaleMode(tile.texture,
                                texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    gpu.revision = texture->getRevision();
}

const SDLRenderBackend::GpuTexture* SDLRenderBackend::gpuTextureFor(Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return nullptr;
    GpuTexture& gpu = _textures[texture];
    if (gpu.serial == 0) gpu.serial = ++s_textureSerial;
    if (gpu.revision != texture->getRevision() || gpu.tiles.empty()) uploadTiles(texture, gpu);
    return gpu.tiles.empty() ? nullptr : &gpu;
}

void SDLRenderBackend::setBlend(SDL_Texture* texture, const BlendFunc& blend) {
    SDL_BlendMode mode = toSDLBlend(blend);
    if (texture) {
        if (SDL_SetTextureBlendMode(texture, mode) != 0)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(_renderer, mode) != 0) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
}

void SDLRenderBackend::beginFrame() {
    s_current = this;  // the scissor hook goes to the back end drawing, of any view
    waitForCrew();
    _drawCalls = 0;
    _vertices.clear();
    _indices.clear();
    _batchOpen = false;
    _batchTexture = nullptr;
    if (!_renderer) return;
    if (_view) {
        _scaleX = _view->getScaleX();
        _scaleY = _view->getScaleY();
        _offsetX = _view->getViewPortRect().origin.x;
        _offsetY = _view->getViewPortRect().origin.y;
        _designHeight = _view->getDesignResolutionSize().height;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipSet = false;
    if (drawsOwnFrame()) {
        _frameCleared = false;
        _tilesOpen.assign(static_cast<size_t>(tilesAcross()) * tilesDown(), 0);
        _drawnUpTo = 0;
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
        SDL_RenderClear(_renderer);
        _frameCleared = true;
        markAllChanged();
    }
    applyClip();
}

void SDLRenderBackend::applyClip() {
    if (!_renderer || !_view) return;
    // Nothing shows outside the viewport (the letterbox bars); a scissor narrows it further.
    const Rect& vp = _view->getViewPortRect();
    float x0 = vp.origin.x, y0 = vp.origin.y, x1 = vp.origin.x + vp.size.width,
          y1 = vp.origin.y + vp.size.height;
    if (_view->isScissorEnabled()) {
        Rect r = _view->getScissorRect();
        float sx0 = r.origin.x * _scaleX + _offsetX;
        float sx1 = (r.origin.x + r.size.width) * _scaleX + _offsetX;
        float sy0 = (_designHeight - (r.origin.y + r.size.height)) * _scaleY + _offsetY;
        float sy1 = (_designHeight - r.origin.y) * _scaleY + _offsetY;
        x0 = std::max(x0, sx0), x1 = std::min(x1, sx1);
        y0 = std::max(y0, sy0), y1 = std::min(y1, sy1);
    }
    SDL_Rect clip;
    clip.x = static_cast<int>(std::lround(x0));
    clip.y = static_cast<int>(std::lround(y0));
    clip.w = std::max(0, static_cast<int>(std::lround(x1)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::lround(y1)) - clip.y);
    _clipEmpty = clip.w == 0 || clip.h == 0;
    SDL_RenderSetClipRect(_renderer, _clipEmpty ? nullptr : &clip);
    _clipSet = !_clipEmpty;
    _clipX = clip.x, _clipY = clip.y, _clipW = clip.w, _clipH = clip.h;
}

void SDLRenderBackend::drawTriangles(const TrianglesCommand& command) {
    const int count = command.getVertexCount();
    if (count <= 0) return;
    Texture2D* texture = command.getTexture();
    if (_batchOpen && (texture != _batchTexture || command.getBlendFunc() != _batchBlend)) flush();
    if (!_batchOpen) {
        _batchOpen = true;
        _batchTexture = texture;
        _batchBlend = command.getBlendFunc();
    }
    const int base = static_cast<int>(_vertices.size());
    const V2F_C4B_T2F* src = command.getVertices();
    _vertices.resize(base + count);
    V2F_C4B_T2F* dst = _vertices.data() + base;
    const float sx = _scaleX, sy = _scaleY, ox = _offsetX, oy = _offsetY + _designHeight * _scaleY;
    for (int i = 0; i < count; ++i) {
        dst[i].x = src[i].x * sx + ox;
        dst[i].y = oy - src[i].y * sy;
        dst[i].color = src[i].color;
        // SDL refuses a whole batch over one coordinate outside [0, 1].
        dst[i].u = std::clamp(src[i].u, 0.0f, 1.0f);
        dst[i].v = std::clamp(src[i].v, 0.0f, 1.0f);
    }
    const unsigned short* indices = command.getIndices();
    const int indexCount = command.getIndexCount();
    if (indices && indexCount > 0) {
        const size_t at = _indices.size();
        _indices.resize(at + indexCount);
        int* out = _indices.data() + at;
        for (int i = 0; i < indexCount; ++i)
            out[i] = base + indices[i];
    } else {
        const size_t at = _indices.size();
        _indices.resize(at + count);
        int* out = _indices.data() + at;
        for (int i = 0; i < count; ++i)
            out[i] = base + i;
    }
    if (_software)
        splitTransposedTriangles(_indices.size() - (indices && indexCount > 0 ? indexCount : count));
}

// SDL's software renderer draws two triangles that form an on-screen rectangle as one blit, and
// that blit mirrors texture rectangles stored turned by 90 degrees (rotated sheet frames). Such
// triangles are cut in two so that no pair looks like a rectangle; everything else is left alone.
void SDLRenderBackend::splitTransposedTriangles(size_t firstIndex) {
    const size_t end = _indices.size();
    for (size_t i = firstIndex; i + 2 < end; i += 3) {
        const V2F_C4B_T2F a = _vertices[_indices[i]];
        const V2F_C4B_T2F b = _vertices[_indices[i + 1]];
        const V2F_C4B_T2F c = _vertices[_indices[i + 2]];
        float dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
        float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
        // u along x and v along y vanish when the texture runs across the screen axes.
        float uAlongX = du1 * dy2 - du2 * dy1, vAlongY = dv2 * dx1 - dv1 * dx2;
        float span = std::fabs(dx1) + std::fabs(dx2) + std::fabs(dy1) + std::fabs(dy2);
        float scaleU = (std::fabs(du1) + std::fabs(du2)) * span,
              scaleV = (std::fabs(dv1) + std::fabs(dv2)) * span;
        if (scaleU == 0 || scaleV == 0) continue;
        if (std::fabs(uAlongX) > 1e-5f * scaleU || std::fabs(vAlongY) > 1e-5f * scaleV) continue;
        V2F_C4B_T2F m;
        m.x = (b.x + c.x) / 2, m.y = (b.y + c.y) / 2, m.u = (b.u + c.u) / 2, m.v = (b.v + c.v) / 2;
        m.color.r = static_cast<GLubyte>((b.color.r + c.color.r) / 2);
        m.color.g = static_cast<GLubyte>((b.color.g + c.color.g) / 2);
        m.color.b = static_cast<GLubyte>((b.color.b + c.color.b) / 2);
        m.color.a = static_cast<GLubyte>((b.color.a + c.color.a) / 2);
        int mi = static_cast<int>(_vertices.size());
        _vertices.push_back(m);
        int ia = _indices[i], ic = _indices[i + 2];
        _indices[i + 2] = mi;
        _indices.push_back(ia);
        _indices.push_back(mi);
        _indices.push_back(ic);
    }
}

void SDLRenderBackend::flush() {
    if (!_batchOpen) return;
    waitForCrew();
    _batchOpen = false;
    if (_renderer && !_clipEmpty && !_vertices.empty() && !_indices.empty()) {
        const GpuTexture* gpu = gpuTextureFor(_batchTexture);
        _batchTextureKey = gpu ? gpu->serial * 0x100000001B3ull ^ _batchTexture->getRevision() : 0;
        if (_batchTexture && !gpu) {
            // A texture that cannot be uploaded draws nothing rather than a coloured box.
        } else if (!gpu || gpu->tiles.size() == 1) {
            SDL_Texture* sdlTexture = gpu ? gpu->tiles.front().texture : nullptr;
            setBlend(sdlTexture, _batchBlend);
            SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
            if (drawsOwnFrame() && sdlTexture && SDL_GetTextureBlendMode(sdlTexture, &mode) == 0 &&
                mode == SDL_BLENDMODE_BLEND) {
                drawBatchWithOwnPixels(sdlTexture);
                _vertices.clear();
                _indices.clear();
                _batchTexture = nullptr;
                return;
            }
            beforeSDLDraws(_indices.data(), _indices.size());
            _sdlPending = true;
            const auto* v = _vertices.data();
            int rc = SDL_RenderGeometryRaw(_renderer, sdlTexture, &v->x, sizeof(V2F_C4B_T2F),
                                           reinterpret_cast<const SDL_Color*>(&v->color), sizeof(V2F_C4B_T2F),
                                           &v->u, sizeof(V2F_C4B_T2F), static_cast<int>(_vertices.size()),
                                           _indices.data(), static_cast<int>(_indices.size()), sizeof(int));
            if (rc != 0 && !_reportedFailure) {
                _reportedFailure = true;
                log("Renderer: a batch of [%d] vertices was refused: %s", static_cast<int>(_vertices.size()),
                    SDL_GetError());
            }
            ++_drawCalls;
        } else {
            beforeSDLDraws(_indices.data(), _indices.size());
            _sdlPending = true;
            drawTiled(*gpu, _batchTexture->getPixelsWide(), _batchTexture->getPixelsHigh());
        }
    }
    _vertices.clear();
    _indices.clear();
    _batchTexture = nullptr;
}

void SDLRenderBackend::setSoftwareFrame(SDL_Surface* frame) {
    finish();
    _frame = frame && frame->format && frame->format->format == SDL_PIXELFORMAT_RGBA32 ? frame : nullptr;
    _tilesKnown = false;
    markAllChanged();
}

// Whether SDL, handed the two triangles as neighbours, would draw them as one rectangle blit. Only
// the cases known to go to SDL's rasteriser answer no: not an axis-aligned rectangle, corners of
// different colours, or a sprite quad seen mirrored on screen. Anything else is left to SDL.
bool SDLRenderBackend::sdlBlitsPair(size_t first, size_t second) const {
    const int* p = &_indices[first];
    const int* q = &_indices[second];
    const V2F_C4B_T2F* corner[6];
    for (int i = 0; i < 3; ++i)
        corner[i] = &_vertices[p[i]], corner[3 + i] = &_vertices[q[i]];
    for (const V2F_C4B_T2F* c : corner)
        if (std::memcmp(&c->color, &corner[0]->color, sizeof(Color4B)) != 0) return false;
    float xs[2] = {corner[0]->x, corner[0]->x}, ys[2] = {corner[0]->y, corner[0]->y};
    int xCount = 1, yCount = 1;
    for (const V2F_C4B_T2F* c : corner) {
        if (c->x != xs[0] && (xCount == 1 || c->x != xs[1])) {
            if (xCount == 2) return false;
            xs[xCount++] = c->x;
        }
        if (c->y != ys[0] && (yCount == 1 || c->y != ys[1])) {
            if (yCount == 2) return false;
            ys[yCount++] = c->y;
        }
    }
    if (xCount != 2 || yCount != 2) return false;
    // A sprite quad, corners bottom-left, bottom-right, top-left, top-right and indices 0 1 2 3 2 1.
    if (q[1] == p[2] && q[2] == p[1]) {
        const V2F_C4B_T2F &a = *corner[0], &b = *corner[1], &c = *corner[2], &d = *corner[3];
        if (a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x && (b.x - a.x) * (a.y - c.y) < 0)
            return false;
    }
    return true;
}

// The pair as SDL's software renderer turns it into a copy: the corners it takes for top-left and
// bottom-right, the texel and pixel rectangles it truncates them to, the colour it modulates by, and
// whether the texture runs against the screen (a copy turned over: `flip`, the source rectangle then
// given upright, as SDL takes it). False where SDL would not copy the pair.
bool SDLRenderBackend::copyOf(size_t first, size_t second, SoftwareRect& source, SoftwareRect& target,
                              Color4B& colour, int& flip) const {
    const int* p = &_indices[first];
    const int* k = &_indices[second];
    const V2F_C4B_T2F* v = _vertices.data();
    const float x0 = v[k[0]].x, y0 = v[k[0]].y, x1 = v[k[1]].x, y1 = v[k[1]].y, x2 = v[k[2]].x,
                y2 = v[k[2]].y;
    int a, b;
    if (x0 <= x1 && y0 <= y1)
        a = x0 <= x2 && y0 <= y2 ? k[0] : k[2];
    else
        a = x1 <= x2 && y1 <= y2 ? k[1] : k[2];
    if (x0 >= x1 && y0 >= y1)
        b = x0 >= x2 && y0 >= y2 ? k[0] : k[2];
    else
        b = x1 >= x2 && y1 >= y2 ? k[1] : k[2];
    const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    const int c2 = p[0] != a && p[0] != b ? p[0] : p[1] != a && p[1] != b ? p[1] : p[2];
    const V2F_C4B_T2F &A = v[a], &B = v[b];
    for (int third : {c, c2}) {
        const V2F_C4B_T2F& C = v[third];
        if (!((A.x == C.x && B.y == C.y) || (A.y == C.y && B.x == C.x))) return false;
    }
    for (int corner : {b, c, c2})
        if (std::memcmp(&v[corner].color, &A.color, sizeof(Color4B)) != 0) return false;
    const int texW = _batchTexture->getPixelsWide(), texH = _batchTexture->getPixelsHigh();
    source.x = static_cast<int>(A.u * texW);
    source.y = static_cast<int>(A.v * texH);
    source.w = static_cast<int>(B.u * texW - source.x);
    source.h = static_cast<int>(B.v * texH - source.y);
    if (source.w == 0 || source.h == 0) return false;
    flip = 0;
    if (source.w < 0) flip |= kFlipAcross, source.w = -source.w, source.x -= source.w;
    if (source.h < 0) flip |= kFlipDown, source.h = -source.h, source.y -= source.h;
    target.x = static_cast<int>(A.x);
    target.y = static_cast<int>(A.y);
    target.w = static_cast<int>(B.x - A.x);
    target.h = static_cast<int>(B.y - A.y);
    colour = A.color;
    return true;
}

// Walks the batch's triangles as SDL's software renderer does (two neighbours that share an edge may
// make one rectangle, copied), hands SDL what only it can draw, in runs, and keeps the rest to be
// drawn here, into the frame, in the same order.
void SDLRenderBackend::drawBatchWithOwnPixels(SDL_Texture* texture) {
    const V2F_C4B_T2F* v = _vertices.data();
    size_t runStart = 0, runEnd = 0;  // a run of indices for SDL
    auto sendRun = [&] {
        if (runEnd > runStart) {
            beforeSDLDraws(_indices.data() + runStart, runEnd - runStart);
            SDL_RenderGeometryRaw(
                _renderer, texture, &v->x, sizeof(V2F_C4B_T2F), reinterpret_cast<const SDL_Color*>(&v->color),
                sizeof(V2F_C4B_T2F), &v->u, sizeof(V2F_C4B_T2F), static_cast<int>(_vertices.size()),
                _indices.data() + runStart, static_cast<int>(runEnd - runStart), sizeof(int));
            _sdlPending = true;
        }
        runStart = runEnd = 0;
    };
    auto addToRun = [&](size_t first, size_t count) {
        if (runEnd != first) {
            sendRun();
            runStart = first;
        }
        runEnd = first + count;
    };
    SoftwareFrame frame = ownFrame();
    SoftwareTexture source;
    source.pixels = _batchTexture->getPixels().data();
    source.width = _batchTexture->getPixelsWide(), source.height = _batchTexture->getPixelsHigh();
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scaleMode);
    const bool linear = scaleMode != SDL_ScaleModeNearest;
    // What SDL was handed before must be in the frame before anything is drawn here.
    auto beforeOwn = [&] {
        sendRun();
        if (_sdlPending) {
            SDL_RenderFlush(_renderer);
            _sdlPending = false;
        }
    };
    auto drawOwn = [&](size_t first) {
        const V2F_C4B_T2F &a = v[_indices[first]], &b = v[_indices[first + 1]], &c = v[_indices[first + 2]];
        if (!canBlendTexturedTriangle(source, a, b, c)) {
            addToRun(first, 3);
            return;
        }
        beforeOwn();
        OwnDraw& draw = _ownDraws.emplace_back();
        draw.copy = false;
        draw.frame = frame;
        draw.texture = source;
        draw.corners[0] = a, draw.corners[1] = b, draw.corners[2] = c;
        draw.textureKey = _batchTextureKey;
        // The rows it may touch, a row more each way than the corners' truncated ones.
        draw.rowFrom = static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))) - 1;
        draw.rowTo = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))) + 1;
        draw.colFrom = static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))) - 1;
        draw.colTo = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))) + 1;
        _ownArea +=
            static_cast<int64_t>(std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2);
    };
    auto shareEdge = [&](size_t first, size_t second) {
        int shared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (_indices[first + i] == _indices[second + j]) {
                    ++shared;
                    break;
                }
        return shared == 2;
    };
    const size_t end = _indices.size() - _indices.size() % 3;
    size_t prev = SIZE_MAX;
    for (size_t t = 0; t < end; t += 3) {
        if (prev != SIZE_MAX && shareEdge(prev, t) && sdlBlitsPair(prev, t)) {
            SoftwareRect from, to;
            Color4B colour;
            int flip = 0;
            if (copyOf(prev, t, from, to, colour, flip) &&
                (flip ? canBlendFlippedCopy(frame, source, from, to)
                      : canBlendTextureCopy(frame, source, from, to))) {
                beforeOwn();
                OwnDraw& draw = _ownDraws.emplace_back();
                draw.copy = true;
                draw.frame = frame;
                draw.texture = source;
                draw.source = from, draw.target = to, draw.colour = colour, draw.linear = linear;
                draw.flip = flip;
                draw.textureKey = _batchTextureKey;
                draw.rowFrom = to.y, draw.rowTo = to.y + to.h;
                draw.colFrom = to.x, draw.colTo = to.x + to.w;
                _ownArea += static_cast<int64_t>(to.w) * to.h;
            } else {
                if (runEnd != prev) sendRun(), runStart = prev;
                runEnd = t + 3;
            }
            prev = SIZE_MAX;
            continue;
        }
        if (prev != SIZE_MAX) drawOwn(prev);
        prev = t;
    }
    if (prev != SIZE_MAX) drawOwn(prev);
    sendRun();
    ++_drawCalls;  // one batch, however it was split
}

SoftwareFrame SDLRenderBackend::ownFrame() const {
    SoftwareFrame frame;
    frame.pixels = static_cast<unsigned char*>(_frame->pixels);
    frame.width = _frame->w, frame.height = _frame->h, frame.pitch = _frame->pitch;
    frame.clipX = _clipSet ? _clipX : 0, frame.clipY = _clipSet ? _clipY : 0;
    frame.clipW = _clipSet ? _clipW : _frame->w, frame.clipH = _clipSet ? _clipH : _frame->h;
    return frame;
}

void SDLRenderBackend::setDrawThreads(int threads) {
    settleOwnPixels();
    _drawThreads = threads > 0 ? std::min(threads, 16) : defaultDrawThreads();
}

// Draws what was kept, in order. With a crew, the frame is cut into bands of rows, one a thread, and
// each band replays every draw clipped to itself: every pixel still meets the draws in their order,
// and a draw clipped to a band gives those rows exactly as drawn whole. Unless asked to wait, the crew
// draws on while the caller goes on; whatever next reads or changes the frame, the kept draws or a
// texture waits for it first (waitForCrew).
void SDLRenderBackend::drawOwnPixels(bool wait) {
    waitForCrew();
    if (_ownDraws.empty()) return;
    const int threads = _frame && _ownArea >= kAreaWorthBands ? _drawThreads : 1;
    const int height = _frame ? _frame->h : 0;
    const int bands = threads > 1 ? std::min(threads * kBandsEachThread, std::max(height, 1)) : 1;
    if (threads <= 1) {
        replayArea(0, 0, kWholeSpan, 0, kWholeSpan);
        _ownDraws.clear();
        _ownArea = 0;
        return;
    }
    _crewDrawing = true;
    drawWorkers(threads).start(bands, [this, height, bands](int band) {
        replayArea(0, static_cast<int>(static_cast<int64_t>(height) * band / bands),
                   static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands), 0, kWholeSpan);
    });
    if (wait) waitForCrew();
}

// Every pixel of an area is drawn as the whole draw gives it, whatever the area.
void SDLRenderBackend::replayArea(size_t firstDraw, int rowFrom, int rowTo, int colFrom, int colTo) const {
    for (size_t i = firstDraw; i < _ownDraws.size(); ++i) {
        const OwnDraw& draw = _ownDraws[i];
        if (draw.sdl || draw.rowTo <= rowFrom || draw.rowFrom >= rowTo || draw.colTo <= colFrom ||
            draw.colFrom >= colTo)
            continue;
        if (draw.copy) {
            if (draw.flip)
                blendFlippedCopy(draw.frame, draw.texture, draw.source, draw.target, draw.colour, draw.flip,
                                 rowFrom, rowTo, colFrom, colTo);
            else
                blendTextureCopy(draw.frame, draw.texture, draw.source, draw.target, draw.colour, draw.linear,
                                 rowFrom, rowTo, colFrom, colTo);
            continue;
        }
        SoftwareFrame frame = draw.frame;
        const int y0 = std::max(frame.clipY, rowFrom), y1 = std::min(frame.clipY + frame.clipH, rowTo);
        const int x0 = std::max(frame.clipX, colFrom), x1 = std::min(frame.clipX + frame.clipW, colTo);
        if (y1 <= y0 || x1 <= x0) continue;
        frame.clipY = y0, frame.clipH = y1 - y0;
        frame.clipX = x0, frame.clipW = x1 - x0;
        blendTexturedTriangle(frame, draw.texture, draw.corners[0], draw.corners[1], draw.corners[2]);
    }
}

void SDLRenderBackend::settleOwnPixels() {
    if (!_frameCleared) {
        // Every kept draw must be in the frame now: every tile is opened, and the rest of the frame is
        // drawn as a whole one (the next frame too, its tiles' keys being unknown).
        openTiles(0, _frame ? _frame->h : 0, 0, _frame ? _frame->w : 0);
        _frameCleared = true;
        _tilesKnown = false;
        markAllChanged();
        _ownDraws.clear();
        _ownArea = 0;
        _drawnUpTo = 0;
        return;
    }
    drawOwnPixels(true);
}

// SDL is about to draw these triangles of the batch into the frame. Drawing the frame tile by tile,
// the tiles they may touch are opened first, and what they draw is kept as a key, in its place.
void SDLRenderBackend::beforeSDLDraws(const int* indices, size_t count) {
    if (_frameCleared || !_frame || count == 0) {
        settleOwnPixels();
        return;
    }
    float top = _vertices[indices[0]].y, bottom = top, left = _vertices[indices[0]].x, right = left;
    KeyMixer key;
    key.word(_batchTextureKey);
    key.word((static_cast<uint64_t>(_batchBlend.src) << 32) | _batchBlend.dst);
    key.word(_clipSet ? (static_cast<uint64_t>(_clipX) << 48 ^ static_cast<uint64_t>(_clipY) << 32 ^
                         static_cast<uint64_t>(_clipW) << 16 ^ static_cast<uint64_t>(_clipH))
                      : ~0ull);
    for (size_t i = 0; i < count; ++i) {
        const V2F_C4B_T2F& v = _vertices[indices[i]];
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        left = std::min(left, v.x), right = std::max(right, v.x);
        key.plain(v);
    }
    int from = static_cast<int>(std::floor(top)) - 1, to = static_cast<int>(std::ceil(bottom)) + 2;
    int colFrom = static_cast<int>(std::floor(left)) - 1, colTo = static_cast<int>(std::ceil(right)) + 2;
    if (_clipSet) {
        from = std::max(from, _clipY), to = std::min(to, _clipY + _clipH);
        colFrom = std::max(colFrom, _clipX), colTo = std::min(colTo, _clipX + _clipW);
    }
    OwnDraw& mark = _ownDraws.emplace_back();
    mark.sdl = true;
    mark.textureKey = key.key;
    mark.rowFrom = from, mark.rowTo = std::max(to, from);
    mark.colFrom = colFrom, mark.colTo = std::max(colTo, colFrom);
    openTiles(from, to, colFrom, colTo);
}

// Areas of tiles, handed over row of tiles after row, each left to right: a tile joins the one on its
// left when they are alike (the same clear, the same first draw), and a run of them the run above it
// when alike and as wide, so that a still frame's changes are drawn as a few rectangles.
class SDLRenderBackend::SpanJoiner {
public:
    explicit SpanJoiner(std::vector<Span>& out) : _out(out) {}
    void add(const Span& tile) {
        if (tile.from != _rowFrom) endRow(), _rowFrom = tile.from;
        if (!_runs.empty() && _runs.back().colTo == tile.colFrom && alike(_runs.back(), tile))
            _runs.back().colTo = tile.colTo;
        else
            _runs.push_back(tile);
    }
    // After the last tile.
    void finish() { endRow(); }

private:
    static bool alike(const Span& a, const Span& b) {
        return a.firstDraw == b.firstDraw && a.clear == b.clear;
    }
    void endRow() {
        _below.clear();
        for (const Span& run : _runs) {
            auto up = std::find_if(_above.begin(), _above.end(), [&](size_t i) {
                const Span& span = _out[i];
                return span.to == run.from && span.colFrom == run.colFrom && span.colTo == run.colTo &&
                       alike(span, run);
            });
            if (up != _above.end()) {
                _out[*up].to = run.to;
                _below.push_back(*up);
            } else {
                _below.push_back(_out.size());
                _out.push_back(run);
            }
        }
        _above.swap(_below);
        _runs.clear();
    }

    std::vector<Span>& _out;
    std::vector<Span> _runs;  // the row's runs of tiles, left to right
    std::vector<size_t> _above, _below;
    int _rowFrom = -1;
};

int SDLRenderBackend::tilesAcross() const {
    return _frame ? (_frame->w + kKeyColumns - 1) / kKeyColumns : 0;
}

int SDLRenderBackend::tilesDown() const {
    return _frame ? (_frame->h + kKeyRows - 1) / kKeyRows : 0;
}

SDLRenderBackend::Span SDLRenderBackend::tileSpan(int band, int column) const {
    Span span;
    span.from = band * kKeyRows, span.to = std::min(span.from + kKeyRows, _frame->h);
    span.colFrom = column * kKeyColumns, span.colTo = std::min(span.colFrom + kKeyColumns, _frame->w);
    return span;
}

// Brings every open tile up to the kept draws, and opens the tiles of this area: cleared and given
// every draw of the frame so far. SDL may then draw there.
void SDLRenderBackend::openTiles(int rowFrom, int rowTo, int colFrom, int colTo) {
    const int height = _frame ? _frame->h : 0, width = _frame ? _frame->w : 0;
    const bool any =
        rowTo > rowFrom && rowTo > 0 && rowFrom < height && colTo > colFrom && colTo > 0 && colFrom < width;
    const int firstBand = std::max(rowFrom, 0) / kKeyRows,
              lastBand = (std::min(rowTo, height) - 1) / kKeyRows;
    const int firstColumn = std::max(colFrom, 0) / kKeyColumns,
              lastColumn = (std::min(colTo, width) - 1) / kKeyColumns;
    const int across = tilesAcross(), down = tilesDown();
    _spans.clear();
    SpanJoiner joiner(_spans);
    for (int band = 0; band < down; ++band) {
        for (int column = 0; column < across; ++column) {
            unsigned char& open = _tilesOpen[static_cast<size_t>(band) * across + column];
            Span span = tileSpan(band, column);
            if (open) {
                if (_drawnUpTo == _ownDraws.size()) continue;
                span.firstDraw = _drawnUpTo;
            } else if (any && band >= firstBand && band <= lastBand && column >= firstColumn &&
                       column <= lastColumn) {
                span.clear = true;
                open = 1;
            } else {
                continue;
            }
            joiner.add(span);
        }
    }
    joiner.finish();
    _drawnUpTo = _ownDraws.size();
    drawSpans(true);
}

// Draws the spans, on the caller alone when they are little, else cut into shares for the crew, which
// either is waited for or draws on while the caller goes on (see waitForCrew).
void SDLRenderBackend::drawSpans(bool wait) {
    const int64_t framePixels = _frame ? static_cast<int64_t>(_frame->w) * _frame->h : 0;
    int64_t pixels = 0;
    for (const Span& span : _spans)
        pixels += static_cast<int64_t>(span.to - span.from) * (span.colTo - span.colFrom);
    const int64_t area = framePixels > 0 ? _ownArea * pixels / framePixels : 0;
    const int threads = area >= kAreaWorthBands ? _drawThreads : 1;
    auto draw = [this](const Span& span) {
        if (span.clear) fillArea(span.from, span.to, span.colFrom, span.colTo);
        replayArea(span.firstDraw, span.from, span.to, span.colFrom, span.colTo);
    };
    if (threads <= 1) {
        for (const Span& span : _spans)
            draw(span);
        return;
    }
    // Shares of about the same pixels, whole rows of their area.
    const int64_t share = std::max<int64_t>(1, pixels / (threads * kBandsEachThread));
    std::vector<Span> whole;
    whole.swap(_spans);
    for (const Span& span : whole) {
        const int rows =
            static_cast<int>(std::max<int64_t>(kKeyRows, share / std::max(1, span.colTo - span.colFrom)));
        for (int at = span.from; at < span.to; at += rows) {
            Span part = span;
            part.from = at, part.to = std::min(at + rows, span.to);
            _spans.push_back(part);
        }
    }
    auto job = [this, draw](int part) { draw(_spans[part]); };
    if (wait) {
        drawWorkers(threads).run(static_cast<int>(_spans.size()), job);
        return;
    }
    _crewDrawing = true;
    drawWorkers(threads).start(static_cast<int>(_spans.size()), job);
}

// As SDL clears the frame: every pixel the clear colour, whatever the clip.
void SDLRenderBackend::fillArea(int rowFrom, int rowTo, int colFrom, int colTo) const {
    if (!_frame) return;
    uint32_t value;
    const unsigned char bytes[4] = {_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a};
    std::memcpy(&value, bytes, 4);
    const int y0 = std::max(rowFrom, 0), y1 = std::min(rowTo, _frame->h);
    const int x0 = std::max(colFrom, 0), x1 = std::min(colTo, _frame->w);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(_frame->pixels) +
                                                static_cast<size_t>(y) * _frame->pitch);
        std::fill(row + x0, row + x1, value);
    }
}

void SDLRenderBackend::markAllChanged() {
    _tilesChanged.assign(static_cast<size_t>(tilesAcross()) * tilesDown(), 1);
}

void SDLRenderBackend::takeChangedAreas(std::vector<SoftwareRect>& areas) {
    areas.clear();
    const int across = tilesAcross(), down = tilesDown();
    if (_tilesChanged.size() != static_cast<size_t>(across) * down) return;
    std::vector<Span> spans;
    SpanJoiner joiner(spans);
    for (int band = 0; band < down; ++band)
        for (int column = 0; column < across; ++column) {
            unsigned char& changed = _tilesChanged[static_cast<size_t>(band) * across + column];
            if (!changed) continue;
            changed = 0;
            joiner.add(tileSpan(band, column));
        }
    joiner.finish();
    for (const Span& span : spans)
        areas.push_back({span.colFrom, span.from, span.colTo - span.colFrom, span.to - span.from});
}

// The frame's draws, all kept: each tile gets a key of the clear and of every draw that may touch it,
// in order (what SDL drew, by the key of all it drew). A tile whose key is the one it had last frame
// already holds these very pixels (every draw gives a tile's pixels exactly as drawn whole); the others
// are cleared and drawn again, and the tiles SDL drew on are finished.
void SDLRenderBackend::redrawChangedTiles() {
    _frameCleared = true;
    const int height = _frame->h, width = _frame->w;
    const int across = tilesAcross(), down = tilesDown();
    const size_t tiles = static_cast<size_t>(across) * down;
    KeyMixer frameKey;
    frameKey.plain(_clearColor);
    frameKey.word(reinterpret_cast<uintptr_t>(_frame->pixels));
    frameKey.word((static_cast<uint64_t>(_frame->w) << 32) | static_cast<uint32_t>(_frame->pitch));
    _newTileKeys.assign(tiles, frameKey.key);
    for (const OwnDraw& draw : _ownDraws) {
        if (draw.rowTo <= 0 || draw.rowFrom >= height || draw.rowTo <= draw.rowFrom) continue;
        if (draw.colTo <= 0 || draw.colFrom >= width || draw.colTo <= draw.colFrom) continue;
        KeyMixer key;
        key.word(static_cast<uint64_t>(draw.copy) | static_cast<uint64_t>(draw.linear) << 1 |
                 static_cast<uint64_t>(draw.flip) << 2 | static_cast<uint64_t>(draw.sdl) << 4);
        key.word(draw.textureKey);
        if (!draw.sdl) {
            key.plain(draw.frame.clipX), key.plain(draw.frame.clipY);
            key.plain(draw.frame.clipW), key.plain(draw.frame.clipH);
            if (draw.copy)
                key.plain(draw.source), key.plain(draw.target), key.plain(draw.colour);
            else
                key.bytes(draw.corners, sizeof(draw.corners));
        }
        const int firstBand = std::max(draw.rowFrom, 0) / kKeyRows;
        const int lastBand = (std::min(draw.rowTo, height) - 1) / kKeyRows;
        const int firstColumn = std::max(draw.colFrom, 0) / kKeyColumns;
        const int lastColumn = (std::min(draw.colTo, width) - 1) / kKeyColumns;
        for (int band = firstBand; band <= lastBand; ++band) {
            uint64_t* row = _newTileKeys.data() + static_cast<size_t>(band) * across;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                KeyMixer mixed;
                mixed.key = row[column];
                mixed.word(key.key);
                row[column] = mixed.key;
            }
        }
    }
    if (_tilesChanged.size() != tiles) _tilesChanged.assign(tiles, 1);
    if (_tilesOpen.size() != tiles) _tilesOpen.assign(tiles, 0);
    const bool known = _tilesKnown && _redrawChangedOnly && _tileKeys.size() == tiles;
    _spans.clear();
    SpanJoiner joiner(_spans);
    for (int band = 0; band < down; ++band) {
        for (int column = 0; column < across; ++column) {
            const size_t tile = static_cast<size_t>(band) * across + column;
            Span span = tileSpan(band, column);
            if (_tilesOpen[tile])
                span.firstDraw = _drawnUpTo;
            else if (known && _newTileKeys[tile] == _tileKeys[tile])
                continue;
            else
                span.clear = true;
            _tilesChanged[tile] = 1;
            joiner.add(span);
        }
    }
    joiner.finish();
    _tileKeys.swap(_newTileKeys);
    _tilesKnown = _redrawChangedOnly;
    drawSpans(false);
    if (!_crewDrawing) {
        _ownDraws.clear();
        _ownArea = 0;
    }
}

void SDLRenderBackend::finish() {
    flush();
    settleOwnPixels();
}

void SDLRenderBackend::drawTiled(const GpuTexture& gpu, int texW, int texH) {
    // Each tile draws the parts of the triangles whose texture coordinates fall inside it.
    std::vector<V2F_C4B_T2F> out;
    std::vector<V2F_C4B_T2F> poly;
    for (const Tile& tile : gpu.tiles) {
        const float u0 = static_cast<float>(tile.x) / texW, u1 = static_cast<float>(tile.x + tile.w) / texW;
        const float v0 = static_cast<float>(tile.y) / texH, v1 = static_cast<float>(tile.y + tile.h) / texH;
        out.clear();
        for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
            const V2F_C4B_T2F& a = _vertices[_indices[i]];
            const V2F_C4B_T2F& b = _vertices[_indices[i + 1]];
            const V2F_C4B_T2F& c = _vertices[_indices[i + 2]];
            if (std::max({a.u, b.u, c.u}) <= u0 || std::min({a.u, b.u, c.u}) >= u1 ||
                std::max({a.v, b.v, c.v}) <= v0 || std::min({a.v, b.v, c.v}) >= v1)
                continue;
            poly.assign({a, b, c});
            clipPolygon(
                poly, [u0](const V2F_C4B_T2F& p) { return p.u >= u0; },
                [u0](const V2F_C4B_T2F& p, const V2F_C4B_T2F& q) { return (u0 - p.u) / (q.u - p.u); });
            clipPolygon(
                poly, [u1](const V2F_C4B_T2F& p) { return p.u <= u1; },
                [u1](const V2F_C4B_T2F& p, const V2F_C4B_T2F& q) { return (u1 - p.u) / (q.u - p.u); });
            clipPolygon(
                poly, [v0](const V2F_C4B_T2F& p) { return p.v >= v0; },
                [v0](const V2F_C4B_T2F& p, const V2F_C4B_T2F& q) { return (v0 - p.v) / (q.v - p.v); });
            clipPolygon(
                poly, [v1](const V2F_C4B_T2F& p) { return p.v <= v1; },
                [v1](const V2F_C4B_T2F& p, const V2F_C4B_T2F& q) { return (v1 - p.v) / (q.v - p.v); });
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                for (const V2F_C4B_T2F* p : {&poly[0], &poly[k], &poly[k + 1]}) {
                    V2F_C4B_T2F v = *p;
                    v.u = std::clamp((v.u * texW - tile.x) / tile.w, 0.0f, 1.0f);
                    v.v = std::clamp((v.v * texH - tile.y) / tile.h, 0.0f, 1.0f);
                    out.push_back(v);
                }
            }
        }
        if (out.empty()) continue;
        setBlend(tile.texture, _batchBlend);
        SDL_RenderGeometry(_renderer, tile.texture, reinterpret_cast<const SDL_Vertex*>(out.data()),
                           static_cast<int>(out.size()), nullptr, 0);
        ++_drawCalls;
    }
}

void SDLRenderBackend::endFrame() {
    // The frame's last own pixels are drawn while the caller goes on to the next frame's update and
    // visit; the next frame, a capture or a present waits for them.
    flush();
    if (!_frameCleared && _frame) {
        redrawChangedTiles();
        return;
    }
    _frameCleared = true;
    drawOwnPixels(false);
}

NS_CC_END
