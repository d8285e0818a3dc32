#include "renderer/SDLRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Console.h"
#include "desktop/GLView.h"
#include "renderer/SDLRenderBands.h"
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

uint64_t s_textureSerial = 0;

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
    // Textures that go after the last back end are not waited for: no worker may still read them.
    waitForCrew();
    waitForLateWorkers();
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

void SDLRenderBackend::onTextureChanging(const Texture2D* texture) {
    // The crew may still be reading its texels for the last frame, a worker set aside even after it.
    for (SDLRenderBackend* backend : liveBackends()) {
        backend->waitForCrew();
        // This frame's kept draws of it read its pixels where they are now: drawn before they change, or
        // before the buffer holding them goes, as SDL draws what it was handed before a texture changes.
        if (texture && backend->keptDrawsRead(texture->getPixelData())) backend->settleOwnPixels();
        // Lent pixels are SDL's copy itself, changed in place: what SDL was handed of them is drawn first.
        if (texture && texture->lentTo() && backend->_sdlPending && backend->_renderer) {
            SDL_RenderFlush(backend->_renderer);
            backend->_sdlPending = false;
        }
    }
    waitForLateWorkers();
}

bool SDLRenderBackend::keptDrawsRead(const unsigned char* pixels) const {
    if (!pixels) return false;
    for (const OwnDraw& draw : _ownDraws)
        if (!draw.sdl && draw.texture.pixels == pixels) return true;
    return false;
}

void SDLRenderBackend::forget(const Texture2D* texture) {
    // Kept draws may read its texels: they are drawn before it goes, and no worker set aside still reads
    // them.
    settleOwnPixels();
    waitForLateWorkers();
    if (_batchTexture == texture) {
        // Destroyed while batched (it cannot be drawn any more): drop the batch.
        _vertices.clear();
        _indices.clear();
        _batchOpen = false;
        _batchTexture = nullptr;
    }
    auto it = _textures.find(texture);
    if (it == _textures.end()) return;
    forgetKeptStretches(it->second.serial);
    destroyGpu(it->second, false);
    _textures.erase(it);
}

void SDLRenderBackend::destroyGpu(GpuTexture& gpu, bool ownerLives) {
    if (gpu.home && ownerLives && gpu.owner && gpu.owner->lentTo() == gpu.home) gpu.owner->reclaimPixels();
    gpu.home = nullptr;
    gpu.lendDue = false;
    for (Tile& tile : gpu.tiles)
        if (tile.texture) SDL_DestroyTexture(tile.texture);
    gpu.tiles.clear();
}

void SDLRenderBackend::releaseTextures() {
    settleOwnPixels();
    waitForLateWorkers();  // lent pixels move back and their copies go
    if (_probe) SDL_DestroyTexture(_probe);
    _probe = nullptr;
    _blendsMet.clear();
    for (auto& kv : _textures) {
        forgetKeptStretches(kv.second.serial);
        destroyGpu(kv.second);
    }
    _textures.clear();
}

bool SDLRenderBackend::uploadTiles(Texture2D* texture, GpuTexture& gpu, int64_t* bytes) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const int edge = _maxTextureSize > 0 ? _maxTextureSize : std::max(w, h);
    // SDL's software renderer keeps a streaming texture's pixels in a surface of its own, plain memory
    // that lasts as long as the texture, and its lock hands out that very memory: a texture in one tile
    // can lend its pixels there (lendDuePixels), held once. It draws from it as from a static one.
    const bool canLend = _software && w <= edge && h <= edge;
    // A preparation of these very pixels goes on where it stopped; anything else starts at the top.
    const bool goOn = gpu.uploading && gpu.revision == texture->getRevision();
    if (!goOn) {
        bool sameLayout = !gpu.tiles.empty();
        if (sameLayout) {
            int covered = 0;
            for (const Tile& t : gpu.tiles)
                covered += t.w * t.h;
            sameLayout = covered == w * h && gpu.tiles.front().w == std::min(w, edge) &&
                         gpu.tiles.front().h == std::min(h, edge);
        }
        if (!sameLayout) {
            if (gpu.home && texture->lentTo() == gpu.home) {
                // Its pixels move back out of the copy that goes: nothing may read them there any more.
                settleOwnPixels();
                waitForLateWorkers();
            }
            destroyGpu(gpu);
            for (int y = 0; y < h; y += edge) {
                for (int x = 0; x < w; x += edge) {
                    Tile tile;
                    tile.x = x, tile.y = y, tile.w = std::min(edge, w - x), tile.h = std::min(edge, h - y);
                    tile.texture = SDL_CreateTexture(
                        _renderer, SDL_PIXELFORMAT_RGBA32,
                        canLend ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, tile.w, tile.h);
                    if (!tile.texture) {
                        log("Renderer: cannot create a texture of [%dx%d]: %s", tile.w, tile.h,
                            SDL_GetError());
                        continue;
                    }
                    gpu.tiles.push_back(tile);
                }
            }
            // SDL clears what it makes: that counts as much as filling it.
            if (bytes) *bytes -= static_cast<int64_t>(w) * h * 4;
        }
        for (Tile& tile : gpu.tiles)
            SDL_SetTextureScaleMode(tile.texture,
                                    texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        gpu.rowsUploaded = 0;
    }
    const unsigned char* pixels = texture->getPixelData();
    // Pixels lent here were changed where SDL reads them.
    const bool inPlace = gpu.home && pixels == gpu.home;
    int rowTo = h;
    if (bytes && !inPlace) {
        const int64_t row = static_cast<int64_t>(w) * 4;
        rowTo = static_cast<int>(std::min<int64_t>(h, gpu.rowsUploaded + std::max<int64_t>(*bytes, 0) / row));
        *bytes -= (rowTo - gpu.rowsUploaded) * row;
    }
    for (Tile& tile : gpu.tiles) {
        const int from = std::max(gpu.rowsUploaded, tile.y), to = std::min(rowTo, tile.y + tile.h);
        if (inPlace || to <= from) continue;
        SDL_Rect area{0, from - tile.y, tile.w, to - from};
        SDL_UpdateTexture(tile.texture, &area, pixels + (static_cast<size_t>(from) * w + tile.x) * 4, w * 4);
    }
    gpu.revision = texture->getRevision();
    gpu.rowsUploaded = rowTo;
    gpu.uploading = rowTo < h;
    if (gpu.uploading) return false;
    if (!inPlace) gpu.home = nullptr;
    if (canLend && !inPlace && gpu.tiles.size() == 1 && !texture->lentTo()) {
        gpu.lendDue = true;
        _lendsDue = true;
    }
    return true;
}

bool SDLRenderBackend::prepare(Texture2D* texture, int64_t& bytes) {
    if (!_renderer || !texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return true;
    auto it = _textures.find(texture);
    if (it != _textures.end() && (it->second.refused || (!it->second.tiles.empty() && !it->second.uploading)))
        return true;
    if (bytes <= 0) return false;
    // The tiles are new and no draw has named them yet: SDL queues nothing of them and the crew reads
    // only the texture's own pixels, so nothing here waits for either.
    GpuTexture& gpu = entryFor(texture);
    const bool ready = uploadTiles(texture, gpu, &bytes);
    if (gpu.tiles.empty()) gpu.refused = true, gpu.uploading = false;
    return ready || gpu.refused;
}

// The textures uploaded whole last frame give their pixels over to SDL's copy, now that no kept draw
// and no worker reads their own any more; a texture another back end holds, or that changed since, does
// not.
void SDLRenderBackend::lendDuePixels() {
    if (!_lendsDue || !_ownDraws.empty()) return;
    _lendsDue = false;
    waitForLateWorkers();
    for (auto& [key, gpu] : _textures) {
        if (!gpu.lendDue) continue;
        gpu.lendDue = false;
        Texture2D* texture = gpu.owner;
        if (!texture || texture->lentTo() || gpu.tiles.size() != 1 || gpu.revision != texture->getRevision())
            continue;
        void* at = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(gpu.tiles.front().texture, nullptr, &at, &pitch) != 0) continue;
        SDL_UnlockTexture(gpu.tiles.front().texture);
        if (!at || pitch != texture->getPixelsWide() * 4) continue;
        gpu.home = static_cast<unsigned char*>(at);
        texture->lendPixels(gpu.home);
    }
}

int64_t SDLRenderBackend::sdlCopyBytes() const {
    int64_t bytes = 0;
    for (const auto& [texture, gpu] : _textures)
        for (const Tile& tile : gpu.tiles)
            bytes += static_cast<int64_t>(tile.w) * tile.h * 4;
    return bytes;
}

int64_t SDLRenderBackend::heldTwiceBytes() const {
    int64_t bytes = 0;
    for (const auto& [texture, gpu] : _textures)
        if (!gpu.tiles.empty() && texture->lentTo() == nullptr)
            bytes += static_cast<int64_t>(texture->getPixelBytes());
    return bytes;
}

SDLRenderBackend::GpuTexture& SDLRenderBackend::entryFor(Texture2D* texture) {
    GpuTexture& gpu = _textures[texture];
    if (gpu.serial == 0) gpu.serial = ++s_textureSerial;
    gpu.owner = texture;
    return gpu;
}

const SDLRenderBackend::GpuTexture* SDLRenderBackend::gpuTextureFor(Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return nullptr;
    GpuTexture& gpu = entryFor(texture);
    if (gpu.revision != texture->getRevision() || gpu.tiles.empty() || gpu.uploading) {
        // Pixels lent to SDL's copy were changed there: nothing is handed over.
        if (gpu.tiles.empty() || !gpu.home || texture->getPixelData() != gpu.home) ++_drawUploads;
        uploadTiles(texture, gpu);
    }
    return gpu.tiles.empty() ? nullptr : &gpu;
}

// What SDL makes of a blend function on this renderer: one it refuses falls back to the ordinary blend
// (setBlend), asked of a texture of one texel once for each mode.
int SDLRenderBackend::effectiveBlend(const BlendFunc& blend) {
    const SDL_BlendMode mode = toSDLBlend(blend);
    if (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_ADD) return mode;
    for (const auto& [asked, given] : _blendsMet)
        if (asked == mode) return given;
    if (!_probe)
        _probe = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!_probe) return SDL_BLENDMODE_INVALID;
    const SDL_BlendMode given = SDL_SetTextureBlendMode(_probe, mode) == 0 ? mode : SDL_BLENDMODE_BLEND;
    _blendsMet.emplace_back(static_cast<int>(mode), static_cast<int>(given));
    return given;
}

// A batch drawn with own pixels reads the texture's own pixels: SDL's copy of them is made only when SDL
// has to draw some of it (drawBatchWithOwnPixels), so a sheet drawn only here is held once and its first
// draw copies nothing.
bool SDLRenderBackend::ownPixelsDrawBatch() {
    if (!drawsOwnFrame() || !_batchTexture) return false;
    const int w = _batchTexture->getPixelsWide(), h = _batchTexture->getPixelsHigh();
    if (w <= 0 || h <= 0 || (_maxTextureSize > 0 && (w > _maxTextureSize || h > _maxTextureSize)))
        return false;
    return effectiveBlend(_batchBlend) == SDL_BLENDMODE_BLEND;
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
    lendDuePixels();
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
        if (ownPixelsDrawBatch()) {
            const GpuTexture& entry = entryFor(_batchTexture);
            _batchTextureKey = entry.serial * 0x100000001B3ull ^ _batchTexture->getRevision();
            _batchTextureSerial = entry.serial;
            drawBatchWithOwnPixels();
            _vertices.clear();
            _indices.clear();
            _batchTexture = nullptr;
            return;
        }
        const GpuTexture* gpu = gpuTextureFor(_batchTexture);
        _batchTextureKey = gpu ? gpu->serial * 0x100000001B3ull ^ _batchTexture->getRevision() : 0;
        _batchTextureSerial = gpu ? gpu->serial : 0;
        if (_batchTexture && !gpu) {
            // A texture that cannot be uploaded draws nothing rather than a coloured box.
        } else if (!gpu || gpu->tiles.size() == 1) {
            SDL_Texture* sdlTexture = gpu ? gpu->tiles.front().texture : nullptr;
            setBlend(sdlTexture, _batchBlend);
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
