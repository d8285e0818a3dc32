/*
 * Wraps cairo images for drawing, pixel edits and files. Surfaces come from makeSurface() or
 * readPng() and are owned by the Surface pointer, while drawing contexts live only within one
 * function. Code that touches pixels directly flushes the surface first, so pending drawing has
 * landed, and marks it dirty after writing, so cairo does not use stale contents.
 */
#include "artkit/Image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <librsvg/rsvg.h>

namespace kavart {

Surface makeSurface(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // On failure cairo returns an error surface rather than null, so the status is what must be
    // tested. The Surface already owns it and releases it on the throw.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make an image");
    return s;
}

int widthOf(const Surface& s) {
    return cairo_image_surface_get_width(s.get());
}
int heightOf(const Surface& s) {
    return cairo_image_surface_get_height(s.get());
}

Surface renderSvg(const std::string& svg, int width, int height) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        // The message is copied before the error that holds it is freed.
        std::string msg = err ? err->message : "unknown";
        if (err) g_error_free(err);
        throw std::runtime_error("svg does not parse: " + msg);
    }
    Surface out = makeSurface(width, height);
    cairo_t* cr = cairo_create(out.get());
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    // The context and handle are released before the result is checked, so the throw below leaves
    // neither behind.
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        std::string msg = err ? err->message : "unknown";
        if (err) g_error_free(err);
        throw std::runtime_error("svg does not render: " + msg);
    }
    cairo_surface_flush(out.get());
    return out;
}

Surface crop(const Surface& src, int x, int y, int width, int height) {
    Surface out = makeSurface(width, height);
    cairo_t* cr = cairo_create(out.get());
    // The negative offset puts source pixel (x, y) at (0, 0) of the result. SOURCE copies alpha
    // unchanged, and parts of the rect outside src come out transparent.
    cairo_set_source_surface(cr, src.get(), -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.get());
    return out;
}

void blit(const Surface& dst, const Surface& src, int x, int y) {
    cairo_t* cr = cairo_create(dst.get());
    cairo_set_source_surface(cr, src.get(), x, y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // SOURCE replaces pixels, transparent ones included. The rectangle confines that to the area
    // of src; painting everywhere would clear the rest of dst.
    cairo_rectangle(cr, x, y, widthOf(src), heightOf(src));
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst.get());
}

void extrudeEdges(const Surface& s, int x, int y, int width, int height, int left, int top, int right,
                  int bottom) {
    // An empty rect has no edge to repeat, and clamp needs its low bound not above the high one.
    if (width <= 0 || height <= 0) return;
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    // The stride is in bytes, so the row offset is added before the cast to pixels. Nothing here
    // checks bounds: the rect itself must lie inside the image.
    auto at = [&](int X, int Y) -> uint32_t& { return reinterpret_cast<uint32_t*>(data + Y * stride)[X]; };
    const int x0 = std::max(0, x - left), x1 = std::min(widthOf(s), x + width + right);
    const int y0 = std::max(0, y - top), y1 = std::min(heightOf(s), y + height + bottom);
    for (int Y = y0; Y < y1; ++Y)
        for (int X = x0; X < x1; ++X) {
            const bool inside = X >= x && X < x + width && Y >= y && Y < y + height;
            // Clamping finds the nearest pixel of the rect: with x = 1 and width = 2, column 0
            // copies column 1 and column 3 copies column 2. Only pixels inside the rect are read
            // and only those outside are written, so loop order does not matter.
            if (!inside) at(X, Y) = at(std::clamp(X, x, x + width - 1), std::clamp(Y, y, y + height - 1));
        }
    cairo_surface_mark_dirty(s.get());
}

void greyOut(const Surface& s) {
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < heightOf(s); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < widthOf(s); ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Premultiplied: mix toward 55 % grey scaled by alpha keeps the pixel valid.
            unsigned lum = (r * 77 + g * 150 + b * 29) >> 8;
            // Opaque white gives (255 * 70 + 140 * 30) / 100 = 220 and opaque black gives 42, so
            // contrast shrinks at both ends. Fully transparent pixels stay 0.
            unsigned v = (lum * 70 + (a * 140 / 255) * 30) / 100;
            // A premultiplied channel must not exceed its alpha.
            if (v > a) v = a;
            row[x] = (a << 24) | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(s.get());
}

// A failed write returns false, but a folder that cannot be created throws from makeParentDirs().
// The same holds for writeJpeg().
bool writePng(const Surface& s, const std::string& path) {
    makeParentDirs(path);
    return cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writeJpeg(const Surface& s, const std::string& path, int quality) {
    makeParentDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created, since creation may
    // already report through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    const int w = widthOf(s), h = heightOf(s);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because it replaces the default tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    cairo_surface_flush(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {  // opaque backgrounds: alpha is ignored
            // Shifting the whole 32-bit pixel yields red, green and blue on either byte order.
            row[x * 3] = (src[x] >> 16) & 255;
            row[x * 3 + 1] = (src[x] >> 8) & 255;
            row[x * 3 + 2] = src[x] & 255;
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    // Finishing writes out the remaining compressed data, so it must come before the file is
    // closed.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes buffered output, so a late write error shows up here.
    return std::fclose(f) == 0;
}

Surface readPng(const std::string& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    // An unreadable file gives an error surface, which is released here and reported as null.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

void makeParentDirs(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no folder. Folders that already exist are not
    // an error.
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

}  // namespace kavart
