#include "renderer/SDLRenderBands.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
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
    takeBackDraws(false);
    _ownDraws.clear();
    _ownArea = 0;
}

void SDLRenderBackend::waitForLateWorkers() {
    if (crew()) crew()->waitIdle();
}

void SDLRenderBackend::setDrawThreads(int threads) {
    settleOwnPixels();
    _drawThreads = threads > 0 ? std::min(threads, 16) : defaultDrawThreads();
}

// Draws what was kept, in order. With a crew, the frame is cut into bands of rows, several a thread,
// and each band replays every draw clipped to itself: every pixel still meets the draws in their
// order, and a draw clipped to a band gives those rows exactly as drawn whole. Unless asked to wait,
// the crew draws on while the caller goes on; whatever next reads or changes the frame, the kept draws
// or a texture waits for it first (waitForCrew).
void SDLRenderBackend::drawOwnPixels(bool wait) {
    waitForCrew();
    if (_ownDraws.empty()) return;
    const int threads = _frame && _ownArea >= kAreaWorthBands ? _drawThreads : 1;
    if (threads <= 1) {
        replayArea(_ownDraws, 0, 0, kWholeSpan, 0, kWholeSpan);
        _ownDraws.clear();
        _ownArea = 0;
        return;
    }
    const int height = _frame->h;
    const int bands = std::min(threads * kBandsEachThread, std::max(height, 1));
    _spans.clear();
    for (int band = 0; band < bands; ++band) {
        Span part;
        part.from = static_cast<int>(static_cast<int64_t>(height) * band / bands);
        part.to = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands);
        part.colFrom = 0, part.colTo = _frame->w;
        _spans.push_back(part);
    }
    runCrew(threads, false);
    if (wait) waitForCrew();
}

void SDLRenderBackend::replayArea(const std::vector<OwnDraw>& draws, size_t firstDraw, int rowFrom, int rowTo,
                                  int colFrom, int colTo, const ReplayTarget* target,
                                  const std::atomic<int>* written) {
    for (size_t i = firstDraw; i < draws.size(); ++i) {
        const OwnDraw& draw = draws[i];
        if (draw.sdl || draw.rowTo <= rowFrom || draw.rowFrom >= rowTo || draw.colTo <= colFrom ||
            draw.colFrom >= colTo)
            continue;
        if (written && BandWorkers::written(*written)) return;
        SoftwareFrame frame = draw.frame;
        if (target) frame.pixels = target->pixels, frame.pitch = target->pitch;
        if (draw.copy) {
            if (draw.flip)
                blendFlippedCopy(frame, draw.texture, draw.source, draw.target, draw.colour, draw.flip,
                                 rowFrom, rowTo, colFrom, colTo);
            else
                blendTextureCopy(frame, draw.texture, draw.source, draw.target, draw.colour, draw.linear,
                                 rowFrom, rowTo, colFrom, colTo);
            continue;
        }
        const int y0 = std::max(frame.clipY, rowFrom), y1 = std::min(frame.clipY + frame.clipH, rowTo);
        const int x0 = std::max(frame.clipX, colFrom), x1 = std::min(frame.clipX + frame.clipW, colTo);
        if (y1 <= y0 || x1 <= x0) continue;
        frame.clipY = y0, frame.clipH = y1 - y0;
        frame.clipX = x0, frame.clipW = x1 - x0;
        blendTexturedTriangle(frame, draw.texture, draw.corners[0], draw.corners[1], draw.corners[2]);
    }
}

// Hands the kept draws and the areas (_spans, each inside the frame) to the crew, as pieces each
// thread draws into a buffer of its own from what the frame holds there (or the clear colour) and the
// first to finish writes into the frame: a worker the system sets aside in the middle of one holds
// nothing, the caller drawing it again (BandWorkers.h).
void SDLRenderBackend::runCrew(int threads, bool wait) {
    // The room of a job's draws comes back for the next frame's once no worker is inside it.
    if (_lateWork && (!crew() || crew()->idle())) {
        _spareDraws.swap(_lateWork->draws);
        _spareDraws.clear();
        _lateWork = nullptr;
    }
    auto work = std::make_shared<CrewWork>();
    work->draws.swap(_ownDraws);
    _ownDraws.swap(_spareDraws);
    work->spans.swap(_spans);
    auto* pixels = static_cast<unsigned char*>(_frame->pixels);
    const size_t pitch = static_cast<size_t>(_frame->pitch);
    uint32_t clearValue;
    const unsigned char bytes[4] = {_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a};
    std::memcpy(&clearValue, bytes, 4);
    BandWorkers::Pieces pieces;
    pieces.count = static_cast<int>(work->spans.size());
    pieces.begin = [work, pixels, pitch, clearValue](int piece, BandWorkers::Buffer& buffer) {
        const Span& span = work->spans[static_cast<size_t>(piece)];
        const size_t width = static_cast<size_t>(span.colTo - span.colFrom);
        buffer.resize(width * (span.to - span.from));
        if (span.clear) {
            std::fill(buffer.begin(), buffer.end(), clearValue);
            return;
        }
        for (int y = span.from; y < span.to; ++y)
            std::memcpy(buffer.data() + (y - span.from) * width,
                        pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(span.colFrom) * 4,
                        width * 4);
    };
    pieces.draw = [work](int piece, BandWorkers::Buffer& buffer, const BandWorkers::PieceState& state) {
        const Span& span = work->spans[static_cast<size_t>(piece)];
        const int width = span.colTo - span.colFrom;
        // The buffer's first pixel stands for (colFrom, from).
        const ReplayTarget target{reinterpret_cast<unsigned char*>(buffer.data()) -
                                      (static_cast<ptrdiff_t>(span.from) * width + span.colFrom) * 4,
                                  width * 4};
        replayArea(work->draws, span.firstDraw, span.from, span.to, span.colFrom, span.colTo, &target,
                   &state);
    };
    pieces.commit = [work, pixels, pitch](int piece, const BandWorkers::Buffer& buffer) {
        const Span& span = work->spans[static_cast<size_t>(piece)];
        const size_t width = static_cast<size_t>(span.colTo - span.colFrom);
        for (int y = span.from; y < span.to; ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(span.colFrom) * 4,
                        buffer.data() + (y - span.from) * width, width * 4);
    };
    _crewWork = work;
    if (wait) {
        drawWorkers(threads).run(std::move(pieces));
        takeBackDraws(true);
        return;
    }
    _crewDrawing = true;
    drawWorkers(threads).start(std::move(pieces));
}

// After the crew's job: its draws and areas come back to be kept (or their room used again), unless a
// worker set aside is still inside it, which reads them: then the back end keeps a copy of the draws,
// and their room comes back at a later job.
void SDLRenderBackend::takeBackDraws(bool keep) {
    if (!_crewWork) return;
    if (!crew() || crew()->idle()) {
        if (keep) {
            _spareDraws.swap(_ownDraws);
            _ownDraws.swap(_crewWork->draws);
        } else {
            _spareDraws.swap(_crewWork->draws);
            _spareDraws.clear();
        }
        _spans.swap(_crewWork->spans);
    } else {
        if (keep) _ownDraws = _crewWork->draws;
        _lateWork = _crewWork;
    }
    _crewWork = nullptr;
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
    if (threads <= 1) {
        for (const Span& span : _spans) {
            if (span.clear) fillArea(span.from, span.to, span.colFrom, span.colTo);
            replayArea(_ownDraws, span.firstDraw, span.from, span.to, span.colFrom, span.colTo);
        }
        return;
    }
    // Shares of about the same pixels, whole rows of their area, inside the frame.
    const int64_t share = std::max<int64_t>(1, pixels / (threads * kBandsEachThread));
    std::vector<Span> whole;
    whole.swap(_spans);
    _spans.clear();
    for (Span span : whole) {
        span.from = std::max(span.from, 0), span.to = std::min(span.to, _frame->h);
        span.colFrom = std::max(span.colFrom, 0), span.colTo = std::min(span.colTo, _frame->w);
        if (span.to <= span.from || span.colTo <= span.colFrom) continue;
        const int rows =
            static_cast<int>(std::max<int64_t>(kKeyRows, share / std::max(1, span.colTo - span.colFrom)));
        for (int at = span.from; at < span.to; at += rows) {
            Span part = span;
            part.from = at, part.to = std::min(at + rows, span.to);
            _spans.push_back(part);
        }
    }
    runCrew(threads, wait);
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
