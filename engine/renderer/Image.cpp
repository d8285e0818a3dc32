/*
 * Turns encoded PNG and JPG pictures, or raw RGBA bytes, into one pixel buffer without row
 * padding, and writes that buffer back as PNG. Both decoding calls have SDL_image make a surface
 * and pass it to surfaceToRGBA, which fills the pixels and the size together. Raw bytes skip SDL
 * and are copied straight in.
 */
#include "renderer/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "base/Console.h"
#include "desktop/FileUtils.h"

NS_CC_BEGIN

namespace {
// SDL_image keeps global decoder state; initialise it once for every thread.
void ensureImageLib() {
    static std::once_flag once;
    // A second thread arriving during the first call blocks until it ends, so neither decodes with
    // the library half set up.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// The size is written only on success, and src stays the caller's to free.
bool surfaceToRGBA(SDL_Surface* src, PixelBuffer& out, int& w, int& h) {
    if (!src) return false;
    // Straight into the pixels kept: a converted surface between would hold the whole picture once more
    // while it is copied (16 MB for a 2048x2048 sheet). Palettes and colour keys go through SDL's
    // conversion, which makes alpha of them.
    uint32_t colourKey = 0;
    // SDL_GetColorKey returns nonzero when the surface has no key, so this branch takes only
    // unkeyed, unindexed pictures.
    if (!SDL_ISPIXELFORMAT_INDEXED(src->format->format) && SDL_GetColorKey(src, &colourKey) != 0) {
        out.resize(static_cast<size_t>(src->w) * src->h * 4);
        SDL_LockSurface(src);
        const int converted = SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch,
                                                SDL_PIXELFORMAT_RGBA32, out.data(), src->w * 4);
        SDL_UnlockSurface(src);
        // A failed direct conversion is not final: the surface conversion below is tried next.
        if (converted == 0) {
            w = src->w;
            h = src->h;
            return true;
        }
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    w = rgba->w;
    h = rgba->h;
    out.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // Row by row, because a surface's pitch may exceed w * 4 while the buffer has no gaps: row 2
    // of a 10 pixel wide picture starts at byte 80.
    for (int row = 0; row < h; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}
}  // namespace

Image::Image() = default;
Image::~Image() = default;

bool Image::initWithImageFile(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("Image: cannot find file [%s]", path.c_str());
        return false;
    }
    ensureImageLib();
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        log("Image: cannot decode [%s]: %s", full.c_str(), IMG_GetError());
        return false;
    }
    bool ok = surfaceToRGBA(surface, _pixels, _width, _height);
    // Freed before the result is looked at, so that both outcomes release it.
    SDL_FreeSurface(surface);
    if (!ok) {
        log("Image: cannot convert [%s]", full.c_str());
        return false;
    }
    _filePath = full;
    return true;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    ensureImageLib();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(dataLen));
    // The 1 makes SDL_image close rw itself, on failure too.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        log("Image: cannot decode data of [%d] bytes", static_cast<int>(dataLen));
        return false;
    }
    bool ok = surfaceToRGBA(surface, _pixels, _width, _height);
    SDL_FreeSurface(surface);
    return ok;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    // The caller must supply width * height * 4 bytes: 24 for a 2x3 picture.
    _pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    _width = width;
    _height = height;
    return true;
}

bool Image::saveToFile(const std::string& path) const {
    if (_pixels.empty()) return false;
    ensureImageLib();
    // The surface borrows _pixels without copying, and freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(_pixels.data()), _width, _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log("Image: cannot save [%s]: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

PixelBuffer Image::takePixels() {
    PixelBuffer out;
    // The swap leaves _pixels empty, so the size is zeroed to match and a later saveToFile returns
    // false.
    out.swap(_pixels);
    _width = _height = 0;
    return out;
}

NS_CC_END
