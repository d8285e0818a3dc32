#include "renderer/SDLRenderOwnPixels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "renderer/SDLRenderBackend.h"
#include "renderer/SoftwareTriangles.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

// Whether SDL, handed the two triangles as neighbours, would draw them as one rectangle blit. Only
// the cases known to go to SDL's rasteriser answer no: not an axis-aligned rectangle, corners of
// different colours, or a sprite quad seen mirrored on screen. Anything else is left to SDL.
bool sdlBlitsPair(const V2F_C4B_T2F* vertices, const int* p, const int* q) {
    const V2F_C4B_T2F* corner[6];
    for (int i = 0; i < 3; ++i)
        corner[i] = &vertices[p[i]], corner[3 + i] = &vertices[q[i]];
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
bool sdlCopyOfPair(const V2F_C4B_T2F* v, const int* p, const int* k, int texW, int texH, SoftwareRect& source,
                   SoftwareRect& target, Color4B& colour, int& flip) {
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
void SDLRenderBackend::drawBatchWithOwnPixels() {
    const V2F_C4B_T2F* v = _vertices.data();
    // SDL's copy of the texture, made or brought up to date only when a run goes to SDL.
    SDL_Texture* texture = nullptr;
    bool uploaded = false;
    auto sdlCopy = [&]() -> SDL_Texture* {
        if (!uploaded) {
            uploaded = true;
            const GpuTexture* gpu = gpuTextureFor(_batchTexture);
            texture = gpu && gpu->tiles.size() == 1 ? gpu->tiles.front().texture : nullptr;
            if (texture) setBlend(texture, _batchBlend);
        }
        return texture;
    };
    size_t runStart = 0, runEnd = 0;  // a run of indices for SDL
    auto sendRun = [&] {
        if (runEnd > runStart && sdlCopy()) {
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
    source.pixels = _batchTexture->getPixelData();
    source.width = _batchTexture->getPixelsWide(), source.height = _batchTexture->getPixelsHigh();
    source.serial = _batchTextureSerial, source.revision = _batchTexture->getRevision();
    // As SDL's copy samples it (uploadTiles).
    const bool linear = _batchTexture->isAntiAlias();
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
        if (prev != SIZE_MAX && shareEdge(prev, t) && sdlBlitsPair(v, &_indices[prev], &_indices[t])) {
            SoftwareRect from, to;
            Color4B colour;
            int flip = 0;
            if (sdlCopyOfPair(v, &_indices[prev], &_indices[t], source.width, source.height, from, to, colour,
                              flip) &&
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

NS_CC_END
