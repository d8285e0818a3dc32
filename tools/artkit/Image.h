#pragma once
#include <memory>
#include <string>

#include <cairo.h>

namespace kavart {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
// A premultiplied ARGB32 cairo image.
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

Surface makeSurface(int width, int height);  // transparent
int widthOf(const Surface& s);
int heightOf(const Surface& s);

// Renders an SVG document into a width x height image, its viewport filling the image.
// Throws std::runtime_error when the SVG does not parse.
Surface renderSvg(const std::string& svg, int width, int height);

Surface crop(const Surface& src, int x, int y, int width, int height);
void blit(const Surface& dst, const Surface& src, int x, int y);
// Repeats the outermost pixels of the width x height rect at (x, y) of s outward by the given
// number of pixels on each side (corners from the corner pixel), clipped to the image.
void extrudeEdges(const Surface& s, int x, int y, int width, int height, int left, int top, int right,
                  int bottom);
// Disabled look: grey by luminance, lifted a little toward mid-grey.
void greyOut(const Surface& s);

// Writers are deterministic: no time stamps, fixed settings.
bool writePng(const Surface& s, const std::string& path);
bool writeJpeg(const Surface& s, const std::string& path, int quality);
Surface readPng(const std::string& path);  // null when unreadable

// Creates the folders above a file path.
void makeParentDirs(const std::string& path);

}  // namespace kavart
