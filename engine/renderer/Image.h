// A decoded picture: RGBA8888, non-premultiplied, rows top to bottom. Decoding touches no renderer,
// so the texture cache's loader thread can decode while the main thread draws.
#pragma once

#include <string>

#include "base/Ref.h"
#include "renderer/PixelBuffer.h"

NS_CC_BEGIN

class Image : public Ref {
public:
    Image();
    ~Image() override;

    // PNG or JPG, by full path or through the search paths. Logs and returns false on failure.
    bool initWithImageFile(const std::string& path);
    // An encoded PNG or JPG in memory.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Copies width x height RGBA8888 pixels.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    const unsigned char* getData() const { return _pixels.data(); }
    ssize_t getDataLen() const { return static_cast<ssize_t>(_pixels.size()); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasPremultipliedAlpha() const { return false; }
    const std::string& getFilePath() const { return _filePath; }

    // Writes a PNG. Logs and returns false on failure.
    bool saveToFile(const std::string& path) const;

    // Hands the pixels over without copying (the image is empty afterwards).
    PixelBuffer takePixels();

private:
    PixelBuffer _pixels;
    int _width = 0;
    int _height = 0;
    std::string _filePath;
};

NS_CC_END
