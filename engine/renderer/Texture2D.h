// A texture: RGBA8888 non-premultiplied pixels kept on the CPU. The render back end makes its own
// GPU copy the first time the texture is drawn, so textures can exist before any window does and
// outlive the renderer harmlessly.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Ref.h"
#include "math/CCGeometry.h"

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
    bool initWithPixels(std::vector<unsigned char>&& rgba, int pixelsWide, int pixelsHigh);
    // Replaces a sub-rectangle of the pixels (glyph pages that grow); the GPU copy is refreshed.
    bool updateWithData(const unsigned char* rgba, int x, int y, int width, int height);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSize() const {
        return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
    Size getContentSizeInPixels() const { return getContentSize(); }
    const std::vector<unsigned char>& getPixels() const { return _pixels; }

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
    std::vector<unsigned char> _pixels;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    bool _antiAlias = true;
    uint32_t _revision = 1;
};

NS_CC_END
