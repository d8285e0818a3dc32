/*
 * Rasterises textured triangles and unscaled rectangles straight into the frame's bytes. A
 * triangle first passes gridOf, which puts its corners on integer grids and may refuse it;
 * blendTexturedTriangle then clips its bounding box, solves each row for the span inside the three
 * edges and steps through the texels with TexelWalk. Rectangles are clipped once by blendPlainRect
 * and blended row by row in blendPlainRow. The two routes round differently, triangles dividing by
 * 255 and rectangles shifting by 8, so their pixel helpers are not interchangeable.
 */
#include "renderer/SoftwareTriangles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

NS_CC_BEGIN

namespace {

// Holds texels or pixels; pixel positions are doubled, so corners are even and pixel centres odd.
struct GridPoint {
    int x, y;
};

// Twice the signed area of a, b and (cx, cy), positive when they run clockwise with y pointing
// down: (0,0), (2,0), (0,2) gives 4. Widened before multiplying, so the products do not overflow
// 32 bits.
int64_t cross(const GridPoint& a, const GridPoint& b, int cx, int cy) {
    return static_cast<int64_t>(b.x - a.x) * (cy - a.y) - static_cast<int64_t>(b.y - a.y) * (cx - a.x);
}

// Edges on the top or the left own the pixels whose centres they pass through; the others do not.
bool isTopLeft(const GridPoint& a, const GridPoint& b, bool clockwise) {
    // With y down, a clockwise top edge runs right and a left edge runs up; the other winding
    // reverses both. An edge shared by neighbours is top or left for just one of them, so its
    // pixels are not blended twice.
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Rounds towards minus infinity where C++ truncates towards zero: -7 / 2 gives -4, not -3. d must
// not be zero.
int64_t floorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// n / area for n >= 0, walked along a row: n grows by a constant step each pixel.
struct TexelWalk {
    int64_t q = 0, r = 0, stepQ = 0, stepR = 0, area = 1;
    // Both remainders land in 0 to a - 1, even for a negative step, which is why next needs at
    // most one carry; a must be positive. With n = 7, step = -3, a = 5: q = 1, r = 2, stepQ = -1,
    // stepR = 2, and the next pixel has q = 0, r = 4.
    void start(int64_t n, int64_t step, int64_t a) {
        area = a;
        q = floorDiv(n, a);
        r = n - q * a;
        stepQ = floorDiv(step, a);
        stepR = step - stepQ * a;
    }
    void next() {
        q += stepQ;
        r += stepR;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};

// SDL's "blend" of an unmodulated texel: premultiplied by its alpha, then over what is there.
inline void blendPlain(unsigned char* out, const unsigned char* in) {
    const int sA = in[3];
    if (sA == 255) {
        std::memcpy(out, in, 4);
    } else if (sA != 0) {
        // The weights add up to 255 and each quotient is truncated, so no sum exceeds 255. White
        // over opaque white at sA = 128 gives 128 + 127 = 255, where blitPixel gives 253.
        const int keep = 255 - sA;
        out[0] = static_cast<unsigned char>(in[0] * sA / 255 + keep * out[0] / 255);
        out[1] = static_cast<unsigned char>(in[1] * sA / 255 + keep * out[1] / 255);
        out[2] = static_cast<unsigned char>(in[2] * sA / 255 + keep * out[2] / 255);
        out[3] = static_cast<unsigned char>(sA + keep * out[3] / 255);
    }
}

}  // namespace

namespace {

// A triangle on SDL's grids: truncated texels, pixels at half-pixel precision, corner colours.
struct TriangleGrid {
    GridPoint s[3], d[3];
    Color4B col[3];
    int64_t area = 0;
};

// False for the rare triangle that only SDL can draw as SDL does, whatever the clip: texels outside
// the texture, or products past SDL's 32 bits.
bool gridOf(const SoftwareTexture& texture, const V2F_C4B_T2F& a, const V2F_C4B_T2F& b, const V2F_C4B_T2F& c,
            TriangleGrid& g) {
    if (!texture.pixels || texture.width <= 0 || texture.height <= 0) return false;
    const V2F_C4B_T2F* v[3] = {&a, &b, &c};
    GridPoint* s = g.s;
    for (int i = 0; i < 3; ++i) {
        s[i].x = static_cast<int>(v[i]->u * static_cast<float>(texture.width));
        s[i].y = static_cast<int>(v[i]->v * static_cast<float>(texture.height));
        g.d[i].x = static_cast<int>(v[i]->x) * 2;
        g.d[i].y = static_cast<int>(v[i]->y) * 2;
        g.col[i] = v[i]->color;
    }
    g.area = cross(g.d[0], g.d[1], g.d[2].x, g.d[2].y);
    // A flat triangle covers no pixel, so it is accepted before its texels are checked.
    if (g.area == 0) return true;
    // The walk reaches the largest texel coordinate itself, so that one is taken one texel in.
    const int minX = std::min({s[0].x, s[1].x, s[2].x}), maxX = std::max({s[0].x, s[1].x, s[2].x});
    const int minY = std::min({s[0].y, s[1].y, s[2].y}), maxY = std::max({s[0].y, s[1].y, s[2].y});
    for (int i = 0; i < 3; ++i) {
        GridPoint& p = s[i];
        if (maxX > minX && p.x == maxX) --p.x;
        if (maxY > minY && p.y == maxY) --p.y;
        // Outside the texture (a texture coordinate of exactly 1 on every corner): left to SDL.
        if (p.x < 0 || p.y < 0 || p.x >= texture.width || p.y >= texture.height) return false;
    }
    // SDL keeps these two products in 32 bits; a triangle that large is left to it.
    const int64_t area = g.area > 0 ? g.area : -g.area;
    // Only the third corner's texel is multiplied by the whole area later. With x = 1000 there, a
    // right triangle with legs of 800 pixels has area 1600 * 1600 = 2560000 on the doubled grid,
    // and the product passes 2147483647: refused.
    return s[2].x * area <= std::numeric_limits<int32_t>::max() &&
           s[2].y * area <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool canBlendTexturedTriangle(const SoftwareTexture& texture, const V2F_C4B_T2F& a, const V2F_C4B_T2F& b,
                              const V2F_C4B_T2F& c) {
    TriangleGrid g;
    return gridOf(texture, a, b, c, g);
}

bool blendTexturedTriangle(const SoftwareFrame& frame, const SoftwareTexture& texture, const V2F_C4B_T2F& a,
                           const V2F_C4B_T2F& b, const V2F_C4B_T2F& c) {
    TriangleGrid g;
    if (!frame.pixels || !gridOf(texture, a, b, c, g)) return false;
    if (g.area == 0) return true;
    const GridPoint* s = g.s;
    const GridPoint* d = g.d;
    const Color4B* col = g.col;
    int64_t area = g.area;
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    int rx = minX >> 1, ry = minY >> 1;
    int rx1 = rx + ((maxX - minX) >> 1), ry1 = ry + ((maxY - minY) >> 1);
    // The box is half open: rx1 and ry1 are not drawn. A triangle clipped away altogether still
    // returns true, as nothing remains to draw.
    rx = std::max({rx, 0, frame.clipX});
    ry = std::max({ry, 0, frame.clipY});
    rx1 = std::min({rx1, frame.width, frame.clipX + frame.clipW});
    ry1 = std::min({ry1, frame.height, frame.clipY + frame.clipH});
    if (rx1 <= rx || ry1 <= ry) return true;

    const bool clockwise = area > 0;
    // Applying sign gives either winding a positive area and weights that are positive inside, so
    // one set of tests serves both.
    area = clockwise ? area : -area;
    const int64_t sign = clockwise ? 1 : -1;
    const int64_t stepX0 = sign * (d[1].y - d[2].y) * 2, stepX1 = sign * (d[2].y - d[0].y) * 2,
                  stepX2 = sign * (d[0].y - d[1].y) * 2;
    const int64_t stepY0 = sign * (d[2].x - d[1].x) * 2, stepY1 = sign * (d[0].x - d[2].x) * 2,
                  stepY2 = sign * (d[1].x - d[0].x) * 2;
    const int px = rx * 2 + 1, py = ry * 2 + 1;  // the first pixel's centre
    // Each weight belongs to the corner opposite its edge, and the three add up to area. For pixel
    // corners (0,0), (4,0), (0,4) the area is 64 and the first centre (1,1) weighs 48, 8 and 8.
    int64_t row0 = sign * cross(d[1], d[2], px, py), row1 = sign * cross(d[2], d[0], px, py),
            row2 = sign * cross(d[0], d[1], px, py);
    const int64_t bias0 = isTopLeft(d[1], d[2], clockwise) ? 0 : -1;
    const int64_t bias1 = isTopLeft(d[2], d[0], clockwise) ? 0 : -1;
    const int64_t bias2 = isTopLeft(d[0], d[1], clockwise) ? 0 : -1;

    // As the weights add up to area, w2 drops out: texel * area = w0 * s20 + w1 * s21 + s[2] *
    // area. That sum changes by a constant amount per pixel, as TexelWalk requires.
    const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y,
                  s21y = s[1].y - s[2].y;
    const int64_t s2AreaX = s[2].x * area, s2AreaY = s[2].y * area;
    const int64_t stepU = stepX0 * s20x + stepX1 * s21x, stepV = stepX0 * s20y + stepX1 * s21y;

    const bool uniform = std::memcmp(&col[0], &col[1], 4) == 0 && std::memcmp(&col[1], &col[2], 4) == 0;
    bool modulateColour = false, modulateAlpha = false;
    for (int i = 0; i < 3; ++i) {
        const Color4B& k = col[i];
        modulateColour = modulateColour || k.r != 255 || k.g != 255 || k.b != 255;
        modulateAlpha = modulateAlpha || k.a != 255;
    }
    const bool plain = uniform && !modulateColour && !modulateAlpha;
    const int texW = texture.width;

    const int64_t steps[3] = {stepX0, stepX1, stepX2};
    const int64_t needs[3] = {-bias0, -bias1, -bias2};  // w + bias >= 0, i.e. w >= need
    const int64_t lastColumn = rx1 - 1 - rx;
    for (int y = ry; y < ry1; ++y, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
        // The pixels of this row inside all three edges, found at once instead of tested one by one.
        const int64_t rows[3] = {row0, row1, row2};
        int64_t first = 0, last = lastColumn;
        for (int e = 0; e < 3; ++e) {
            // A rising weight sets the first column that reaches its need, a falling one the last.
            // For pixel corners (0,0), (4,0), (0,4), edge 0 starts row 0 at 48, steps by -16 and
            // needs 1, so last = floor(-47 / -16) = 2; column 3 would weigh 0, on an edge that
            // does not own it.
            const int64_t gap = needs[e] - rows[e];
            if (steps[e] > 0)
                first = std::max(first, -floorDiv(-gap, steps[e]));
            else if (steps[e] < 0)
                last = std::min(last, floorDiv(gap, steps[e]));
            else if (gap > 0)
                last = -1;
        }
        if (first > last) continue;
        int64_t w0 = row0 + first * stepX0, w1 = row1 + first * stepX1, w2 = row2 + first * stepX2;
        TexelWalk u, t;
        // Within the span no weight is negative, so the quotients stay between the smallest and
        // largest corner texel and never leave the texture.
        u.start(w0 * s20x + w1 * s21x + s2AreaX, stepU, area);
        t.start(w0 * s20y + w1 * s21y + s2AreaY, stepV, area);
        unsigned char* out =
            frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(rx + first) * 4;
        const unsigned char* texels = texture.pixels;
        // With no remainder in either step the fractions never change, so one fixed stride,
        // possibly negative, replaces the carries.
        if (plain && u.stepR == 0 && t.stepR == 0) {
            // Whole texels a pixel (a sprite drawn at its size, mirrored or turned): a fixed stride.
            const ptrdiff_t stride = static_cast<ptrdiff_t>(t.stepQ * texW + u.stepQ) * 4;
            const unsigned char* in =
                texels + (static_cast<size_t>(t.q) * texW + static_cast<size_t>(u.q)) * 4;
            for (int64_t k = first; k <= last; ++k, out += 4, in += stride)
                blendPlain(out, in);
            continue;
        }
        if (plain) {
            for (int64_t k = first; k <= last; ++k, out += 4) {
                blendPlain(out, texels + (static_cast<size_t>(t.q) * texW + static_cast<size_t>(u.q)) * 4);
                u.next();
                t.next();
            }
            continue;
        }
        for (int64_t k = first; k <= last; ++k, out += 4) {
            const unsigned char* in =
                texels + (static_cast<size_t>(t.q) * texW + static_cast<size_t>(u.q)) * 4;
            int sR = in[0], sG = in[1], sB = in[2], sA = in[3];
            int mR = col[0].r, mG = col[0].g, mB = col[0].b, mA = col[0].a;
            if (!uniform) {
                mR = static_cast<int>((w0 * col[0].r + w1 * col[1].r + w2 * col[2].r) / area);
                mG = static_cast<int>((w0 * col[0].g + w1 * col[1].g + w2 * col[2].g) / area);
                mB = static_cast<int>((w0 * col[0].b + w1 * col[1].b + w2 * col[2].b) / area);
                mA = static_cast<int>((w0 * col[0].a + w1 * col[1].a + w2 * col[2].a) / area);
            }
            // Tint, then fade, then premultiply by the faded alpha. An opaque red of 200 with tint
            // 128 and fade 128 becomes 100, then 50 at alpha 128; over 100 that gives 50 + 49 =
            // 99.
            if (modulateColour) sR = sR * mR / 255, sG = sG * mG / 255, sB = sB * mB / 255;
            if (modulateAlpha) sA = sA * mA / 255;
            if (sA < 255) sR = sR * sA / 255, sG = sG * sA / 255, sB = sB * sA / 255;
            out[0] = static_cast<unsigned char>(sR + (255 - sA) * out[0] / 255);
            out[1] = static_cast<unsigned char>(sG + (255 - sA) * out[1] / 255);
            out[2] = static_cast<unsigned char>(sB + (255 - sA) * out[2] / 255);
            out[3] = static_cast<unsigned char>(sA + (255 - sA) * out[3] / 255);
            w0 += stepX0, w1 += stepX1, w2 += stepX2;
            u.next();
            t.next();
        }
    }
    return true;
}

namespace {

// The shifts lose a little, so both shortcuts shape the result: by the formula an opaque 255 would
// come out as 254, and a clear texel would darken a 255 beneath it to 254.
inline void blitPixel(unsigned char* out, const unsigned char* in) {
    const int a = in[3];
    if (a == 255) {
        std::memcpy(out, in, 4);
    } else if (a != 0) {
        const int keep = 255 - a;
        out[0] = static_cast<unsigned char>(((in[0] * a) >> 8) + ((out[0] * keep) >> 8));
        out[1] = static_cast<unsigned char>(((in[1] * a) >> 8) + ((out[1] * keep) >> 8));
        out[2] = static_cast<unsigned char>(((in[2] * a) >> 8) + ((out[2] * keep) >> 8));
        out[3] = static_cast<unsigned char>(((255 * a) >> 8) + ((out[3] * keep) >> 8));
    }
}

}  // namespace

// The vector loop must give the same bytes as blitPixel, which takes the last pixels of the row,
// or the whole row without SSE2.
void blendPlainRow(unsigned char* out, const unsigned char* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i all255 = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4, in += 16, out += 16) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i alpha = _mm_and_si128(src, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), src);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        // Each pixel's alpha spread over its four 16-bit channels.
        const __m128i a32 = _mm_srli_epi32(src, 24);
        // Each alpha is copied into both halves of its 32 bits (0x80 becomes 0x00800080), then
        // shuffled so that aLo serves pixels 0 and 1 and aHi pixels 2 and 3.
        __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i aLo = _mm_shuffle_epi32(a16, _MM_SHUFFLE(1, 1, 0, 0));
        const __m128i aHi = _mm_shuffle_epi32(a16, _MM_SHUFFLE(3, 3, 2, 2));
        const __m128i s = _mm_or_si128(src, alphaMask);  // the source side counts alpha as 255
        auto mix = [&](__m128i sw, __m128i dw, __m128i aw) {
            // A product is at most 255 * 255 = 65025, which fits an unsigned 16-bit lane, so the
            // shift must be the logical one.
            const __m128i fromSrc = _mm_srli_epi16(_mm_mullo_epi16(sw, aw), 8);
            const __m128i fromDst = _mm_srli_epi16(_mm_mullo_epi16(dw, _mm_sub_epi16(all255, aw)), 8);
            return _mm_add_epi16(fromSrc, fromDst);
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(dst, zero), aLo);
        const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(dst, zero), aHi);
        __m128i blended = _mm_packus_epi16(lo, hi);
        // In a mixed group, opaque pixels are put back from the source and clear ones from the
        // frame, matching blitPixel's shortcuts.
        blended = _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, blended));
        blended = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), blended);
    }
#endif
    for (; i < count; ++i, in += 4, out += 4)
        blitPixel(out, in);
}

void blendPlainRect(const SoftwareFrame& frame, const SoftwareTexture& texture, int srcX, int srcY, int width,
                    int height, int dstX, int dstY) {
    if (!frame.pixels || !texture.pixels) return;
    const int x0 = std::max({dstX, 0, frame.clipX}), y0 = std::max({dstY, 0, frame.clipY});
    const int x1 = std::min({dstX + width, frame.width, frame.clipX + frame.clipW});
    const int y1 = std::min({dstY + height, frame.height, frame.clipY + frame.clipH});
    if (x1 <= x0 || y1 <= y0) return;
    for (int y = y0; y < y1; ++y) {
        // The source start moves by as much as the target was cut: with srcX = 10, dstX = -3 and
        // x0 = 0, the first texel read is column 13. The source itself is not clipped, so it must
        // lie inside the texture.
        const unsigned char* in = texture.pixels + (static_cast<size_t>(srcY + y - dstY) * texture.width +
                                                    static_cast<size_t>(srcX + x0 - dstX)) *
                                                       4;
        unsigned char* out =
            frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x0) * 4;
        blendPlainRow(out, in, x1 - x0);
    }
}

NS_CC_END
