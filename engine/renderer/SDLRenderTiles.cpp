#include "renderer/SDLRenderTiles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "renderer/SDLRenderBackend.h"

NS_CC_BEGIN

namespace {
// Beyond this many changed draws a frame, whole tiles are drawn again rather than the parts they reach.
constexpr size_t kChangedDrawsFollowed = 64;
}  // namespace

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
        if (!_runs.empty() && _runs.back().colTo == tile.colFrom && _runs.back().to == tile.to &&
            alike(_runs.back(), tile))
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

void SDLRenderBackend::markAllChanged() {
    const int across = tilesAcross(), down = tilesDown();
    _tilesChanged.resize(static_cast<size_t>(across) * down);
    for (int band = 0; band < down; ++band)
        for (int column = 0; column < across; ++column)
            _tilesChanged[static_cast<size_t>(band) * across + column] = tileSpan(band, column);
}

// Of a tile whose key changed, the part the changed draws may touch, this frame's and the last one's:
// every other pixel there met the same draws as the last frame, in the same order. False, the tile
// left whole, where the changed draws are not known.
bool SDLRenderBackend::changedPart(Span& tile) const {
    if (!_changedDrawsKnown) return false;
    int from = tile.to, to = tile.from, colFrom = tile.colTo, colTo = tile.colFrom;
    for (size_t index : _changedDraws)
        for (const DrawMark* mark : {&_drawMarks[index], &_lastDrawMarks[index]}) {
            const int r0 = std::max(mark->rowFrom, tile.from), r1 = std::min(mark->rowTo, tile.to);
            const int c0 = std::max(mark->colFrom, tile.colFrom), c1 = std::min(mark->colTo, tile.colTo);
            if (r1 <= r0 || c1 <= c0) continue;
            from = std::min(from, r0), to = std::max(to, r1);
            colFrom = std::min(colFrom, c0), colTo = std::max(colTo, c1);
        }
    if (to <= from || colTo <= colFrom) return false;
    tile.from = from, tile.to = to, tile.colFrom = colFrom, tile.colTo = colTo;
    return true;
}

void SDLRenderBackend::takeChangedAreas(std::vector<SoftwareRect>& areas) {
    areas.clear();
    const int across = tilesAcross(), down = tilesDown();
    if (_tilesChanged.size() != static_cast<size_t>(across) * down) return;
    std::vector<Span> spans;
    SpanJoiner joiner(spans);
    for (int band = 0; band < down; ++band)
        for (int column = 0; column < across; ++column) {
            Span& changed = _tilesChanged[static_cast<size_t>(band) * across + column];
            if (changed.to <= changed.from) continue;
            joiner.add(changed);
            changed = Span();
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
    _drawMarks.clear();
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
        _drawMarks.push_back({key.key, draw.rowFrom, draw.rowTo, draw.colFrom, draw.colTo});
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
    if (_tilesChanged.size() != tiles) markAllChanged();
    if (_tilesOpen.size() != tiles) _tilesOpen.assign(tiles, 0);
    const bool known = _tilesKnown && _redrawChangedOnly && _tileKeys.size() == tiles;
    // The same clear and as many draws as the last frame: only the few draws that differ, and only
    // where they reach, can have changed pixels.
    _changedDrawsKnown = known && frameKey.key == _frameKey && _drawMarks.size() == _lastDrawMarks.size();
    _changedDraws.clear();
    for (size_t i = 0; _changedDrawsKnown && i < _drawMarks.size(); ++i) {
        if (_drawMarks[i].key == _lastDrawMarks[i].key) continue;
        _changedDraws.push_back(i);
        if (_changedDraws.size() > kChangedDrawsFollowed) _changedDrawsKnown = false;
    }
    _spans.clear();
    SpanJoiner joiner(_spans);
    for (int band = 0; band < down; ++band) {
        for (int column = 0; column < across; ++column) {
            const size_t tile = static_cast<size_t>(band) * across + column;
            Span span = tileSpan(band, column);
            if (_tilesOpen[tile]) {
                span.firstDraw = _drawnUpTo;
            } else if (known && _newTileKeys[tile] == _tileKeys[tile]) {
                continue;
            } else {
                span.clear = true;
                if (known) changedPart(span);
            }
            Span& changed = _tilesChanged[tile];
            if (changed.to <= changed.from) {
                changed = span;
            } else {
                changed.from = std::min(changed.from, span.from), changed.to = std::max(changed.to, span.to);
                changed.colFrom = std::min(changed.colFrom, span.colFrom);
                changed.colTo = std::max(changed.colTo, span.colTo);
            }
            joiner.add(span);
        }
    }
    joiner.finish();
    _tileKeys.swap(_newTileKeys);
    _frameKey = frameKey.key;
    _lastDrawMarks.swap(_drawMarks);
    _tilesKnown = _redrawChangedOnly;
    drawSpans(false);
    if (!_crewDrawing) {
        _ownDraws.clear();
        _ownArea = 0;
    }
}

NS_CC_END
