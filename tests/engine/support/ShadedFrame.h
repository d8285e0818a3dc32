// A window's shade over a still screen: each pixel of the frame taken with the shade is the frame before
// it darkened by half (a little over half the light is left, with room for rounding).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kavtest {

// Empty when every pixel of `shaded` is `open` darkened; else where the pixels left bright lie, for the
// failure message. Both frames are RGBA, `width` x `height`.
inline std::string leftBrightUnderShade(const std::vector<unsigned char>& open,
                                        const std::vector<unsigned char>& shaded, int width, int height) {
    if (open.size() != shaded.size() || open.size() != static_cast<size_t>(width) * height * 4)
        return "frames of " + std::to_string(open.size()) + " and " + std::to_string(shaded.size()) +
               " bytes for " + std::to_string(width) + "x" + std::to_string(height);
    int bright = 0, left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4 + c;
                if (shaded[i] <= open[i] * 0.5f + 4) continue;
                ++bright;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                break;
            }
    if (bright == 0) return "";
    return std::to_string(bright) + " left bright from " + std::to_string(left) + "," + std::to_string(top) +
           " to " + std::to_string(right) + "," + std::to_string(bottom) + " of the " +
           std::to_string(width) + "x" + std::to_string(height) + " frame";
}

}  // namespace kavtest
