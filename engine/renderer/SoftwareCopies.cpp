#include "renderer/SoftwareCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

NS_CC_BEGIN

namespace {

// SDL's generic blitter in "blend" mode: texels tinted and faded by the modulation first, then
// premultiplied by their alpha and put over what is there, every step divided by 255.
struct Modulation {
    int r = 255, g = 255, b = 255, a = 255;
    bool colour = false, alpha = false;
    explicit Modulation(const Color4B& c) : r(c.r), g(c.g), b(c.b), a(c.a) {
        colour = r != 255 || g != 255 || b != 255;
        alpha = a != 255;
    }
    bool none() const { return !colour && !alpha; }
};

inline void blendModulated(unsigned char* out, const unsigned char* in, const Modulation& m) {
    int sR = in[0], sG = in[1], sB = in[2], sA = in[3];
    if (m.colour) sR = sR * m.r / 255, sG = sG * m.g / 255, sB = sB * m.b / 255;
    if (m.alpha) sA = sA * m.a / 255;
    if (sA < 255) sR = sR * sA / 255, sG = sG * sA / 255, sB = sB * sA / 255;
    const int keep = 255 - sA;
    out[0] = static_cast<unsigned char>(sR + keep * out[0] / 255);
    out[1] = static_cast<unsigned char>(sG + keep * out[1] / 255);
    out[2] = static_cast<unsigned char>(sB + keep * out[2] / 255);
    out[3] = static_cast<unsigned char>(sA + keep * out[3] / 255);
}

// Where SDL's linear stretch samples one axis: 16.16 fixed point from the centre of the first
// pixel, with the pixels before the first texel centre and past the last one padded.
struct LinearAxis {
    int64_t start = 0;
    int step = 0, leadingPad = 0, trailingPad = 0;
    LinearAxis(int sourceCount, int targetCount) {
        step =
            static_cast<int>((static_cast<uint32_t>(sourceCount) << 16) / static_cast<uint32_t>(targetCount));
        const int64_t half = (static_cast<int64_t>(step) * 0x8000 + 0x8000) >> 16;
        start = half - 0x8000;
        // Counted, not walked (a band of a large stretch would pay for all of it): the pixels sampled
        // before the first texel, and from the last texel on (index past sourceCount - 2).
        if (start < 0)
            leadingPad = static_cast<int>(std::min<int64_t>(targetCount, (-start + step - 1) / step));
        const int64_t last = static_cast<int64_t>(sourceCount - 1) << 16;
        const int64_t firstPast = last > start ? (last - start + step - 1) / step : 0;
        trailingPad =
            static_cast<int>(std::max<int64_t>(0, targetCount - std::max<int64_t>(firstPast, leadingPad)));
    }
    // The pixel's sample, 16.16 from the first texel: the same for a pixel whatever part is drawn.
    int64_t at(int pixel) const { return start + static_cast<int64_t>(pixel) * step; }
    static int index(int64_t at) { return static_cast<int>(static_cast<uint32_t>(at) >> 16); }
    static int fraction(int64_t at) { return static_cast<int>(static_cast<uint32_t>(at >> 9) & 127); }
};

// SDL's linear stretch (its SSE form): rows mixed first at 7 bits, columns then, one shift of 14.
// Only the columns from colFrom up to colTo and the rows from rowFrom up to rowTo of the whole stretch
// are made (each as in the whole), row after row in `out`.
void stretchLinear(const SoftwareTexture& texture, const SoftwareRect& source, int w, int h, int colFrom,
                   int colTo, int rowFrom, int rowTo, std::vector<uint32_t>& out) {
    const int width = colTo - colFrom;
    out.resize(static_cast<size_t>(width) * (rowTo - rowFrom));
    const LinearAxis across(source.w, w), down(source.h, h);
    // Per column drawn: the left texel and the weight of the one right of it.
    thread_local std::vector<int> columnsDrawn, weightsDrawn;
    columnsDrawn.resize(width);
    weightsDrawn.resize(width);
    for (int i = colFrom; i < colTo; ++i) {
        int& column = columnsDrawn[i - colFrom];
        int& weight = weightsDrawn[i - colFrom];
        if (i < across.leadingPad)
            column = 0, weight = 0;
        else if (i >= w - across.trailingPad)
            column = source.w - 2, weight = 128;
        else
            column = LinearAxis::index(across.at(i)), weight = LinearAxis::fraction(across.at(i));
    }

    const size_t pitch = static_cast<size_t>(texture.width) * 4;
    const unsigned char* origin =
        texture.pixels + static_cast<size_t>(source.y) * pitch + static_cast<size_t>(source.x) * 4;
    int64_t atRow = down.start + static_cast<int64_t>(rowFrom) * down.step;
#if defined(__SSE2__)
    // The texels the drawn columns read: the columns rise from left to right.
    const int firstTexel = width > 0 ? std::max(columnsDrawn.front(), 0) : 0;
    const int lastTexel = width > 0 ? std::min(columnsDrawn.back() + 1, source.w - 1) : -1;
    thread_local std::vector<uint64_t> mixedRow;
    mixedRow.resize(static_cast<size_t>(std::max(lastTexel - firstTexel + 1, 0)));
#endif
    for (int j = rowFrom; j < rowTo; ++j, atRow += down.step) {
        const bool padded = j < down.leadingPad || j > h - 1 - down.trailingPad;
        int row = LinearAxis::index(atRow), below = LinearAxis::fraction(atRow);
        if (padded) row = j < down.leadingPad ? 0 : source.h - 1, below = 0;
        const int above = 128 - below;
        const unsigned char* top = origin + static_cast<size_t>(row) * pitch;
        const unsigned char* bottom = padded ? top : top + pitch;
        uint32_t* dst = out.data() + static_cast<size_t>(j - rowFrom) * width - colFrom;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i wAbove = _mm_set1_epi16(static_cast<short>(above)),
                      wBelow = _mm_set1_epi16(static_cast<short>(below));
        // The row's texels mixed down once each, four 16-bit channels a texel: an upscaled row reads
        // each texel for a pixel or two on either side.
        for (int t = firstTexel; t <= lastTexel; ++t) {
            int upper, lower;
            std::memcpy(&upper, top + t * 4, 4);
            std::memcpy(&lower, bottom + t * 4, 4);
            const __m128i mixed =
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(upper), zero), wAbove),
                              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(lower), zero), wBelow));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&mixedRow[t - firstTexel]), mixed);
        }
#endif
        for (int i = colFrom; i < colTo; ++i) {
            // A one-texel-wide source makes SDL read a texel beside it, weighted nothing: the weight
            // is what counts, so the texel read here stays inside.
            const int column = columnsDrawn[i - colFrom];
            const int wRight = weightsDrawn[i - colFrom], wLeft = 128 - wRight;
#if defined(__SSE2__)
            const int leftTexel = std::max(column, 0), rightTexel = std::min(column + 1, source.w - 1);
            const __m128i sides = _mm_unpacklo_epi16(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&mixedRow[leftTexel - firstTexel])),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&mixedRow[rightTexel - firstTexel])));
            const __m128i sum = _mm_madd_epi16(sides, _mm_set1_epi32((wRight << 16) | wLeft));
            const __m128i narrow = _mm_packs_epi32(_mm_srli_epi32(sum, 14), zero);
            dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, zero)));
#else
            const int left = std::max(column, 0) * 4, right = std::min(column + 1, source.w - 1) * 4;
            unsigned char* px = reinterpret_cast<unsigned char*>(dst + i);
            for (int c = 0; c < 4; ++c) {
                const int l = top[left + c] * above + bottom[left + c] * below;
                const int r = top[right + c] * above + bottom[right + c] * below;
                px[c] = static_cast<unsigned char>((l * wLeft + r * wRight) >> 14);
            }
#endif
        }
    }
}

// An area of a stretch, in its own pixels: columns from i0 up to i1, rows from j0 up to j1.
struct StretchArea {
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    int64_t pixels() const { return static_cast<int64_t>(i1 - i0) * (j1 - j0); }
    bool holds(const StretchArea& o) const { return o.i0 >= i0 && o.i1 <= i1 && o.j0 >= j0 && o.j1 <= j1; }
};

// What shows of large linear stretches (a backdrop scaled to the window), kept while their texture
// and the part that shows stay as they are: a small redraw in one reads its pixels rather than
// stretching them again. Each pixel is the whole stretch's, as a part stretched alone gives it.
class KeptStretches {
public:
    using Pixels = std::shared_ptr<const std::vector<uint32_t>>;
    // The part `part` of the stretch of `source` to w by h pixels, of which `shown` shows: from a kept
    // one, in rows of `pitch` pixels, or made now when the part is a small one of what shows; null
    // otherwise (it is stretched alone).
    const uint32_t* find(const SoftwareTexture& texture, const SoftwareRect& source, int w, int h,
                         const StretchArea& shown, const StretchArea& part, Pixels& hold, size_t& pitch) {
        if (texture.serial == 0) return nullptr;
        std::lock_guard<std::mutex> lock(_mutex);
        ++_uses;
        Entry* same = nullptr;
        for (Entry& entry : _entries) {
            if (entry.serial != texture.serial || entry.revision != texture.revision ||
                entry.pixels != texture.pixels || entry.width != texture.width ||
                entry.height != texture.height || entry.source.x != source.x || entry.source.y != source.y ||
                entry.source.w != source.w || entry.source.h != source.h || entry.w != w || entry.h != h)
                continue;
            if (entry.area.holds(part)) {
                entry.used = _uses;
                return at(entry, part, hold, pitch);
            }
            same = &entry;
        }
        // A redraw of much of what shows (a scrolling map) stretches its own part, in its own band.
        if (part.pixels() * kSmallPart > shown.pixels() || shown.pixels() > kKeptMost) return nullptr;
        auto made = std::make_shared<std::vector<uint32_t>>();
        stretchLinear(texture, source, w, h, shown.i0, shown.i1, shown.j0, shown.j1, *made);
        // A texture's older texels, or what showed of the same stretch before, are read no more.
        Entry* slot = same;
        for (Entry& entry : _entries)
            if (!slot && entry.serial == texture.serial &&
                (entry.revision != texture.revision || entry.pixels != texture.pixels))
                slot = &entry;
        if (!slot && _entries.size() >= kKept)
            slot = &*std::min_element(_entries.begin(), _entries.end(),
                                      [](const Entry& a, const Entry& b) { return a.used < b.used; });
        Entry& entry = slot ? *slot : _entries.emplace_back();
        entry = {texture.serial,
                 texture.revision,
                 texture.pixels,
                 texture.width,
                 texture.height,
                 source,
                 w,
                 h,
                 shown,
                 _uses,
                 made};
        return at(entry, part, hold, pitch);
    }
    void forget(uint64_t serial) {
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [serial](const Entry& e) { return e.serial == serial; }),
                       _entries.end());
    }

private:
    // A window's backdrop or two, and the screen it goes to.
    static constexpr size_t kKept = 4;
    // Kept only for a part of at most a 64th of what shows, and for what shows of at most these pixels.
    static constexpr int64_t kSmallPart = 64, kKeptMost = 2560 * 1600;
    struct Entry {
        uint64_t serial = 0;
        uint32_t revision = 0;
        const unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        SoftwareRect source;
        int w = 0, h = 0;
        StretchArea area;  // what of the stretch is kept
        uint64_t used = 0;
        Pixels stretched;
    };
    static const uint32_t* at(const Entry& entry, const StretchArea& part, Pixels& hold, size_t& pitch) {
        hold = entry.stretched;
        pitch = static_cast<size_t>(entry.area.i1 - entry.area.i0);
        return hold->data() + static_cast<size_t>(part.j0 - entry.area.j0) * pitch +
               (part.i0 - entry.area.i0);
    }
    std::mutex _mutex;
    std::vector<Entry> _entries;
    uint64_t _uses = 0;
};

KeptStretches& keptStretches() {
    static KeptStretches kept;
    return kept;
}

// Stretches smaller than this are made afresh for the part drawn: cheap, and too many to keep.
constexpr int64_t kStretchKeptArea = 256 * 256;

// The part from colFrom up to colTo and from rowFrom up to rowTo of the linear stretch, of which
// `shown` shows: rows of `rowPitch` pixels from the returned one, read from a kept stretch or made
// into `out`.
const uint32_t* linearPart(const SoftwareTexture& texture, const SoftwareRect& source, int w, int h,
                           const StretchArea& shown, int colFrom, int colTo, int rowFrom, int rowTo,
                           std::vector<uint32_t>& out, KeptStretches::Pixels& kept, size_t& rowPitch) {
    if (shown.pixels() >= kStretchKeptArea) {
        const uint32_t* found = keptStretches().find(texture, source, w, h, shown,
                                                     {colFrom, colTo, rowFrom, rowTo}, kept, rowPitch);
        if (found) return found;
    }
    stretchLinear(texture, source, w, h, colFrom, colTo, rowFrom, rowTo, out);
    rowPitch = static_cast<size_t>(colTo - colFrom);
    return out.data();
}

// SDL's nearest stretch (16.16 steps, each pixel sampled at its centre) of the same part of the whole.
void stretchNearest(const SoftwareTexture& texture, const SoftwareRect& source, int w, int h, int colFrom,
                    int colTo, int rowFrom, int rowTo, std::vector<uint32_t>& out) {
    const int width = colTo - colFrom;
    out.resize(static_cast<size_t>(width) * (rowTo - rowFrom));
    const uint32_t stepX = (static_cast<uint32_t>(source.w) << 16) / static_cast<uint32_t>(w);
    const uint32_t stepY = (static_cast<uint32_t>(source.h) << 16) / static_cast<uint32_t>(h);
    thread_local std::vector<int> columns;
    columns.resize(width);
    for (int i = colFrom; i < colTo; ++i)
        columns[i - colFrom] = static_cast<int>((static_cast<uint64_t>(i) * stepX + stepX / 2) >> 16);
    const uint32_t* texels = reinterpret_cast<const uint32_t*>(texture.pixels);
    for (int j = rowFrom; j < rowTo; ++j) {
        const int row = static_cast<int>((static_cast<uint64_t>(j) * stepY + stepY / 2) >> 16);
        const uint32_t* in = texels + static_cast<size_t>(source.y + row) * texture.width + source.x;
        uint32_t* dst = out.data() + static_cast<size_t>(j - rowFrom) * width;
        for (int i = 0; i < width; ++i)
            std::memcpy(dst + i, in + columns[i], 4);
    }
}

// A scaled copy that runs past the frame: SDL stretches it whole into a picture of the target's size,
// unblended, and blits that clipped. Only the part that shows is stretched here.
bool runsPastFrame(const SoftwareFrame& frame, const SoftwareRect& target) {
    return target.x < 0 || target.y < 0 || target.x + target.w > frame.width ||
           target.y + target.h > frame.height;
}

// Whether a scaled copy inside the frame reaches past its clip rectangle.
bool crossesClip(const SoftwareFrame& frame, const SoftwareRect& target) {
    const int clipX0 = std::max(frame.clipX, 0), clipY0 = std::max(frame.clipY, 0);
    const int clipX1 = std::min(frame.clipX + frame.clipW, frame.width),
              clipY1 = std::min(frame.clipY + frame.clipH, frame.height);
    return target.x < clipX0 || target.y < clipY0 || target.x + target.w > clipX1 ||
           target.y + target.h > clipY1;
}

// As SDL clips a scaled blit to the clip rectangle (SDL_UpperBlitScaled): the target cut to it, the
// source cut by as much in texels, both rounded, then each cut to its surface. False where nothing is
// left to draw.
bool clipScaledCopy(const SoftwareFrame& frame, const SoftwareTexture& texture, SoftwareRect& source,
                    SoftwareRect& target) {
    const int clipX0 = std::max(frame.clipX, 0), clipY0 = std::max(frame.clipY, 0);
    const int clipX1 = std::min(frame.clipX + frame.clipW, frame.width),
              clipY1 = std::min(frame.clipY + frame.clipH, frame.height);
    const int clipW = clipX1 - clipX0, clipH = clipY1 - clipY0;
    if (clipW <= 0 || clipH <= 0) return false;
    const double scaleW = static_cast<double>(target.w) / source.w,
                 scaleH = static_cast<double>(target.h) / source.h;
    double sx0 = source.x, sy0 = source.y, sx1 = sx0 + source.w, sy1 = sy0 + source.h;
    double dx0 = target.x - clipX0, dy0 = target.y - clipY0, dx1 = dx0 + target.w, dy1 = dy0 + target.h;
    if (dx0 < 0) sx0 -= dx0 / scaleW, dx0 = 0;
    if (dx1 > clipW) sx1 -= (dx1 - clipW) / scaleW, dx1 = clipW;
    if (dy0 < 0) sy0 -= dy0 / scaleH, dy0 = 0;
    if (dy1 > clipH) sy1 -= (dy1 - clipH) / scaleH, dy1 = clipH;
    dx0 += clipX0, dx1 += clipX0, dy0 += clipY0, dy1 += clipY0;
    auto rounded = [](double value) { return static_cast<int>(std::round(value)); };
    SoftwareRect from{rounded(sx0), rounded(sy0), rounded(sx1 - sx0), rounded(sy1 - sy0)};
    SoftwareRect to{rounded(dx0), rounded(dy0), rounded(dx1 - dx0), rounded(dy1 - dy0)};
    auto intersect = [](SoftwareRect& r, int x0, int y0, int x1, int y1) {
        const int left = std::max(r.x, x0), top = std::max(r.y, y0);
        const int right = std::min(r.x + r.w, x1), bottom = std::min(r.y + r.h, y1);
        r = {left, top, right - left, bottom - top};
    };
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return false;
    intersect(from, 0, 0, texture.width, texture.height);
    intersect(to, clipX0, clipY0, clipX1, clipY1);
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return false;
    source = from, target = to;
    return true;
}

bool blendScaledInsideClip(const SoftwareFrame& frame, const SoftwareTexture& texture,
                           const SoftwareRect& source, const SoftwareRect& target, const Modulation& mod,
                           bool linear, int rowFrom, int rowTo, int colFrom, int colTo);

}  // namespace

bool canBlendTextureCopy(const SoftwareFrame& frame, const SoftwareTexture& texture,
                         const SoftwareRect& source, const SoftwareRect& target) {
    if (!frame.pixels || !texture.pixels) return false;
    if (source.w <= 0 || source.h <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.w > texture.width || source.y + source.h > texture.height)
        return false;
    if (source.w == target.w && source.h == target.h) return true;
    if (target.w <= 0 || target.h <= 0) return false;
    if (source.w > 65535 || source.h > 65535 || target.w > 65535 || target.h > 65535) return false;
    // Scaled and past its clip inside the frame, SDL cuts its source by as much (see clipScaledCopy).
    return true;
}

bool blendTextureCopy(const SoftwareFrame& frame, const SoftwareTexture& texture, const SoftwareRect& source,
                      const SoftwareRect& target, const Color4B& colour, bool linear, int rowFrom, int rowTo,
                      int colFrom, int colTo) {
    if (!canBlendTextureCopy(frame, texture, source, target)) return false;
    const Modulation mod(colour);
    const size_t texPitch = static_cast<size_t>(texture.width) * 4;

    if (source.w == target.w && source.h == target.h) {
        // At its own size: clipped like any blit.
        const int x0 = std::max({target.x, frame.clipX, 0, colFrom});
        const int y0 = std::max({target.y, frame.clipY, 0, rowFrom});
        const int x1 = std::min({target.x + target.w, frame.clipX + frame.clipW, frame.width, colTo});
        const int y1 = std::min({target.y + target.h, frame.clipY + frame.clipH, frame.height, rowTo});
        if (x1 <= x0) return true;
        for (int y = y0; y < y1; ++y) {
            const unsigned char* in = texture.pixels +
                                      static_cast<size_t>(source.y + y - target.y) * texPitch +
                                      static_cast<size_t>(source.x + x0 - target.x) * 4;
            unsigned char* out =
                frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x0) * 4;
            if (mod.none()) {
                blendPlainRow(out, in, x1 - x0);
            } else {
                for (int x = x0; x < x1; ++x, in += 4, out += 4)
                    blendModulated(out, in, mod);
            }
        }
        return true;
    }

    if (runsPastFrame(frame, target)) {
        // Stretched unblended, then blitted like a copy at its own size: only what shows.
        const int x0 = std::max({target.x, frame.clipX, 0, colFrom});
        const int y0 = std::max({target.y, frame.clipY, 0, rowFrom});
        const int x1 = std::min({target.x + target.w, frame.clipX + frame.clipW, frame.width, colTo});
        const int y1 = std::min({target.y + target.h, frame.clipY + frame.clipH, frame.height, rowTo});
        if (x1 <= x0 || y1 <= y0) return true;
        thread_local std::vector<uint32_t> shown;
        const int iFrom = x0 - target.x, iTo = x1 - target.x, jFrom = y0 - target.y, jTo = y1 - target.y;
        const int width = x1 - x0;
        KeptStretches::Pixels kept;
        size_t rowPitch = static_cast<size_t>(width);
        const uint32_t* part = shown.data();
        if (linear) {
            // What shows of it at all: inside the frame and the clip.
            const StretchArea showing{std::max({frame.clipX, 0}) - target.x,
                                      std::min(frame.clipX + frame.clipW, frame.width) - target.x,
                                      std::max({frame.clipY, 0}) - target.y,
                                      std::min(frame.clipY + frame.clipH, frame.height) - target.y};
            const StretchArea inside{std::clamp(showing.i0, 0, target.w), std::clamp(showing.i1, 0, target.w),
                                     std::clamp(showing.j0, 0, target.h),
                                     std::clamp(showing.j1, 0, target.h)};
            part = linearPart(texture, source, target.w, target.h, inside, iFrom, iTo, jFrom, jTo, shown,
                              kept, rowPitch);
        } else {
            stretchNearest(texture, source, target.w, target.h, iFrom, iTo, jFrom, jTo, shown);
            part = shown.data();
        }
        for (int y = y0; y < y1; ++y) {
            const unsigned char* in =
                reinterpret_cast<const unsigned char*>(part + static_cast<size_t>(y - y0) * rowPitch);
            unsigned char* out =
                frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x0) * 4;
            if (mod.none()) {
                blendPlainRow(out, in, width);
            } else {
                for (int i = 0; i < width; ++i, in += 4, out += 4)
                    blendModulated(out, in, mod);
            }
        }
        return true;
    }

    // Scaled inside the frame: cut to the clip as SDL cuts it, then only the rows and columns asked
    // for are drawn, each pixel as in the whole copy.
    SoftwareRect clippedSource = source, clippedTarget = target;
    if (crossesClip(frame, target) && !clipScaledCopy(frame, texture, clippedSource, clippedTarget))
        return true;
    return blendScaledInsideClip(frame, texture, clippedSource, clippedTarget, mod, linear, rowFrom, rowTo,
                                 colFrom, colTo);
}

namespace {
bool blendScaledInsideClip(const SoftwareFrame& frame, const SoftwareTexture& texture,
                           const SoftwareRect& source, const SoftwareRect& target, const Modulation& mod,
                           bool linear, int rowFrom, int rowTo, int colFrom, int colTo) {
    const size_t texPitch = static_cast<size_t>(texture.width) * 4;
    const int jFrom = std::clamp(rowFrom - target.y, 0, target.h),
              jTo = std::clamp(rowTo - target.y, 0, target.h);
    const int iFrom = std::clamp(colFrom - target.x, 0, target.w),
              iTo = std::clamp(colTo - target.x, 0, target.w);
    if (jFrom >= jTo || iFrom >= iTo) return true;
    if (!linear) {
        // The generic scaling blitter: 16.16 steps, each pixel sampled at its centre.
        const uint32_t stepX = (static_cast<uint32_t>(source.w) << 16) / static_cast<uint32_t>(target.w);
        const uint32_t stepY = (static_cast<uint32_t>(source.h) << 16) / static_cast<uint32_t>(target.h);
        thread_local std::vector<int> columns;
        columns.resize(target.w);
        for (int i = iFrom; i < iTo; ++i)
            columns[i] = static_cast<int>((static_cast<uint64_t>(i) * stepX + stepX / 2) >> 16) * 4;
        for (int j = jFrom; j < jTo; ++j) {
            const int row = static_cast<int>((static_cast<uint64_t>(j) * stepY + stepY / 2) >> 16);
            const unsigned char* in = texture.pixels + static_cast<size_t>(source.y + row) * texPitch +
                                      static_cast<size_t>(source.x) * 4;
            unsigned char* out = frame.pixels + static_cast<size_t>(target.y + j) * frame.pitch +
                                 static_cast<size_t>(target.x + iFrom) * 4;
            for (int i = iFrom; i < iTo; ++i, out += 4)
                blendModulated(out, in + columns[i], mod);
        }
        return true;
    }

    // Linear: stretched unblended into a picture of the target's size, which is then blitted.
    thread_local std::vector<uint32_t> stretched;
    KeptStretches::Pixels kept;
    size_t rowPitch = 0;
    const uint32_t* part = linearPart(texture, source, target.w, target.h, {0, target.w, 0, target.h}, iFrom,
                                      iTo, jFrom, jTo, stretched, kept, rowPitch);
    const int width = iTo - iFrom;
    for (int j = jFrom; j < jTo; ++j) {
        const unsigned char* in =
            reinterpret_cast<const unsigned char*>(part + static_cast<size_t>(j - jFrom) * rowPitch);
        unsigned char* out = frame.pixels + static_cast<size_t>(target.y + j) * frame.pitch +
                             static_cast<size_t>(target.x + iFrom) * 4;
        if (mod.none()) {
            blendPlainRow(out, in, width);
        } else {
            for (int i = 0; i < width; ++i, in += 4, out += 4)
                blendModulated(out, in, mod);
        }
    }
    return true;
}
}  // namespace

bool canBlendFlippedCopy(const SoftwareFrame& frame, const SoftwareTexture& texture,
                         const SoftwareRect& source, const SoftwareRect& target) {
    return frame.pixels && texture.pixels && source.w > 0 && source.h > 0 && source.x >= 0 && source.y >= 0 &&
           source.x + source.w <= texture.width && source.y + source.h <= texture.height &&
           source.w == target.w && source.h == target.h;
}

bool blendFlippedCopy(const SoftwareFrame& frame, const SoftwareTexture& texture, const SoftwareRect& source,
                      const SoftwareRect& target, const Color4B& colour, int flip, int rowFrom, int rowTo,
                      int colFrom, int colTo) {
    if (!canBlendFlippedCopy(frame, texture, source, target)) return false;
    const Modulation mod(colour);
    const int x0 = std::max({target.x, frame.clipX, 0, colFrom});
    const int y0 = std::max({target.y, frame.clipY, 0, rowFrom});
    const int x1 = std::min({target.x + target.w, frame.clipX + frame.clipW, frame.width, colTo});
    const int y1 = std::min({target.y + target.h, frame.clipY + frame.clipH, frame.height, rowTo});
    if (x1 <= x0) return true;
    const size_t texPitch = static_cast<size_t>(texture.width) * 4;
    // SDL turns the texels over into a picture of another channel order and blends that across
    // formats: tinted or faded with the generic blitter, else with the per-pixel alpha blitter's
    // "d + ((s - d) * a >> 8)".
    for (int y = y0; y < y1; ++y) {
        const int j = y - target.y, row = (flip & kFlipDown) ? source.h - 1 - j : j;
        const unsigned char* line = texture.pixels + static_cast<size_t>(source.y + row) * texPitch;
        const int firstColumn =
            source.x + ((flip & kFlipAcross) ? source.w - 1 - (x0 - target.x) : x0 - target.x);
        const ptrdiff_t step = (flip & kFlipAcross) ? -4 : 4;
        const unsigned char* in = line + static_cast<size_t>(firstColumn) * 4;
        unsigned char* out =
            frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x0) * 4;
        for (int x = x0; x < x1; ++x, out += 4, in += step) {
            if (!mod.none()) {
                blendModulated(out, in, mod);
                continue;
            }
            const int a = in[3];
            if (a == 255) {
                std::memcpy(out, in, 4);
            } else if (a != 0) {
                out[0] = static_cast<unsigned char>(out[0] + (((in[0] - out[0]) * a) >> 8));
                out[1] = static_cast<unsigned char>(out[1] + (((in[1] - out[1]) * a) >> 8));
                out[2] = static_cast<unsigned char>(out[2] + (((in[2] - out[2]) * a) >> 8));
                out[3] = static_cast<unsigned char>(a + ((out[3] * (255 - a)) >> 8));
            }
        }
    }
    return true;
}

void forgetKeptStretches(uint64_t serial) {
    keptStretches().forget(serial);
}

NS_CC_END
