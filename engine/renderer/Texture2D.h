// A texture: RGBA8888 non-premultiplied pixels kept on the CPU. The render back end makes its own
// GPU copy the first time the texture is drawn, so textures can exist before any window does and
// outlive the renderer harmlessly. Where that copy is itself plain memory the back end may take the
// pixels over into it (lendPixels), so that the picture is held once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Ref.h"
#include "math/CCGeometry.h"
#include "renderer/PixelBuffer.h"

NS_CC_BEGIN

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // Copies pixelsWide x pixelsHigh RGBA8888 pixels (rows top to bottom).
    bool initWithData(const unsigned char* rgba, int pixelsWide, int pixelsHigh);
    // Takes the pixels over without copying.
    bool initWithPixels(PixelBuffer&& rgba, int pixelsWide, int pixelsHigh);
    // Replaces a sub-rectangle of the pixels (glyph pages that grow); the GPU copy is refreshed.
    bool updateWithData(const unsigned char* rgba, int x, int y, int width, int height);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSize() const {
        return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
    Size getContentSizeInPixels() const { return getContentSize(); }
    // The pixels, rows top to bottom, wherever they are held (null before any were given).
    const unsigned char* getPixelData() const { return _lentTo ? _lentTo : _pixels.data(); }
    size_t getPixelBytes() const { return static_cast<size_t>(_pixelsWide) * _pixelsHigh * 4; }

    // The back end's copy at `home` holds these very pixels and stays while the texture lives or until
    // reclaimPixels: the texture's own buffer is freed, and its pixels are read and written there.
    void lendPixels(unsigned char* home);
    // Where the pixels are lent (null: in the texture's own buffer).
    const unsigned char* lentTo() const { return _lentTo; }
    // The lent copy is going: the pixels come back into a buffer of the texture's own.
    void reclaimPixels();

    // Nearest-neighbour sampling.
    void setAliasTexParameters();
    // Linear sampling (the default).
    void setAntiAliasTexParameters();
    bool isAntiAlias() const { return _antiAlias; }
    bool hasPremultipliedAlpha() const { return false; }
    bool hasMipmaps() const { return false; }
    void generateMipmap() {}

    // Bumped whenever pixels or sampling change, so the back end knows to refresh its copy.
    uint32_t getRevision() const { return _revision; }

    // The back end learns here that a texture is going away (null: no back end alive).
    using DestroyListener = void (*)(const Texture2D*);
    static void setDestroyListener(DestroyListener listener);
    // And here, before a texture's pixels change or are replaced (it may still be drawing them).
    static void setChangeListener(DestroyListener listener);

private:
    PixelBuffer _pixels;
    unsigned char* _lentTo = nullptr;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    bool _antiAlias = true;
    uint32_t _revision = 1;
};

NS_CC_END
