// The frame list of a sprite-sheet property list (formats 0 to 3), read without touching textures.
#pragma once

#include <string>
#include <vector>

#include "math/CCGeometry.h"

NS_CC_BEGIN

struct SpriteSheetPlist {
    struct Frame {
        std::string name;
        Rect rect;  // position in the texture; the size is the unrotated one
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
        std::vector<std::string> aliases;
    };

    int format = 0;
    std::string textureFileName;  // metadata textureFileName (or the old "texture" dict's), may be empty
    Size textureSize;
    std::vector<Frame> frames;

    // Parses the document; false (with a log line naming sourceName) when it is no sprite-sheet list.
    bool parse(const char* data, size_t size, const std::string& sourceName);
};

NS_CC_END
