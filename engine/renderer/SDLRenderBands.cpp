#include "renderer/SDLRenderBands.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/UsableCores.h"
#include "renderer/BandWorkers.h"
#include "renderer/SDLRenderBackend.h"
#include "renderer/SDLRenderTiles.h"
#include "renderer/SoftwareCopies.h"
#include "renderer/SoftwareTriangles.h"

NS_CC_BEGIN

namespace {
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

// Bands a thread: narrow enough that a thread held up elsewhere holds little, the free ones (the caller
// among them) taking the rest; each band walks every kept draw, so not narrower.
constexpr int kBandsEachThread = 8;

// Below this many pixels, waking the crew costs more than it saves.
constexpr int64_t kAreaWorthBands = 40000;
// Nor is it woken for a redraw of fewer pixels of the frame than these, however many layers they hold
// (a still map's waving flag): the caller draws those sooner than the crew's wake-ups cost.
constexpr int64_t kRedrawWorthBands = 256 * 256;

constexpr int kWholeSpan = 1 << 30;
}  // namespace

int defaultDrawThreads() {
    // The cores the game may run on, not the machine's: eight threads pinned to two cores took longer
    // than one thread.
    return std::clamp(platform::usableCores(), 1, 8);
}

void SDLRenderBackend::waitForCrew() {
    if (!_crewDrawing) return;
    _crewDrawing = false;
    if (crew()) crew()->wait();
    _ownDraws.clear();
    _ownArea = 0;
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

// Draws the spans, on the caller alone when they are little, else cut into shares for the crew, which
// either is waited for or draws on while the caller goes on (see waitForCrew).
void SDLRenderBackend::drawSpans(bool wait) {
    const int64_t framePixels = _frame ? static_cast<int64_t>(_frame->w) * _frame->h : 0;
    int64_t pixels = 0;
    for (const Span& span : _spans)
        pixels += static_cast<int64_t>(span.to - span.from) * (span.colTo - span.colFrom);
    const int64_t area = framePixels > 0 ? _ownArea * pixels / framePixels : 0;
    const int threads = area >= kAreaWorthBands && pixels >= kRedrawWorthBands ? _drawThreads : 1;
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

NS_CC_END
