/*
 * Keeps a picture's pixels in one of two places, the texture's own buffer or the memory given to
 * lendPixels, and writes updates to whichever holds them. A change of pixels is checked first,
 * then announced to the change listener, then made, and last counted in _revision. The two
 * listeners are shared by all textures.
 */
#include "renderer/Texture2D.h"

#include <cstring>

#include "renderer/Image.h"

NS_CC_BEGIN

namespace {
Texture2D::DestroyListener s_destroyListener = nullptr;
Texture2D::DestroyListener s_changeListener = nullptr;
}  // namespace

void Texture2D::setDestroyListener(DestroyListener listener) {
    s_destroyListener = listener;
}

void Texture2D::setChangeListener(DestroyListener listener) {
    s_changeListener = listener;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    if (s_destroyListener) s_destroyListener(this);
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const unsigned char* rgba, int pixelsWide, int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    PixelBuffer copy(rgba, rgba + static_cast<size_t>(pixelsWide) * pixelsHigh * 4);
    return initWithPixels(std::move(copy), pixelsWide, pixelsHigh);
}

bool Texture2D::initWithPixels(PixelBuffer&& rgba, int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || rgba.size() < static_cast<size_t>(pixelsWide) * pixelsHigh * 4)
        return false;
    // Called once the new pixels are accepted but while the old ones are still in place, so the
    // listener can finish with them.
    if (s_changeListener) s_changeListener(this);
    _pixels = std::move(rgba);
    _lentTo = nullptr;  // the lent copy is the old picture's: the back end copies the new one over
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    ++_revision;
    return true;
}

bool Texture2D::updateWithData(const unsigned char* rgba, int x, int y, int width, int height) {
    if (!rgba || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > _pixelsWide ||
        y + height > _pixelsHigh)
        return false;
    if (s_changeListener) s_changeListener(this);
    unsigned char* pixels = _lentTo ? _lentTo : _pixels.data();
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + (static_cast<size_t>(y + row) * _pixelsWide + x) * 4,
                    rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
    ++_revision;
    return true;
}

void Texture2D::lendPixels(unsigned char* home) {
    if (!home || _pixels.empty()) return;
    _lentTo = home;
    // Swapping with a temporary gives up the storage at once; a second call then finds the buffer
    // empty and changes nothing.
    PixelBuffer().swap(_pixels);
}

void Texture2D::reclaimPixels() {
    if (!_lentTo) return;
    // The lent memory must still be readable here. The picture stays the same, so _revision does
    // not move.
    _pixels.assign(_lentTo, _lentTo + getPixelBytes());
    _lentTo = nullptr;
}

void Texture2D::setAliasTexParameters() {
    if (!_antiAlias) return;
    _antiAlias = false;
    ++_revision;
}

void Texture2D::setAntiAliasTexParameters() {
    if (_antiAlias) return;
    _antiAlias = true;
    ++_revision;
}

NS_CC_END
