// Reading the painters' pictures in the art tests: a pixel, its brightness, and whether two pictures are
// the same to the byte.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "artkit/Image.h"

namespace arttest {

// The premultiplied ARGB32 word at (x, y).
inline uint32_t argbAt(const kavart::Surface& s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                             y * cairo_image_surface_get_stride(s.get()))[x];
}

struct Px {
    int r, g, b;
};

inline Px pixel(const kavart::Surface& s, int x, int y) {
    const uint32_t p = argbAt(s, x, y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

inline int luminance(Px p) {
    return (p.r * 77 + p.g * 150 + p.b * 29) >> 8;
}

// Whether the first `rows` rows of the two pictures (of one size) hold the same bytes.
inline bool sameRows(const kavart::Surface& a, const kavart::Surface& b, int rows) {
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(a.get())) * rows;
    return std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes) ==
           0;
}

}  // namespace arttest
