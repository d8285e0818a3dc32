// The tile rule of a frame drawn with own pixels: the frame is cut into tiles of kKeyRows rows by
// kKeyColumns columns, and each tile gets a key of the clear and of every draw that may touch it, in
// order. A tile whose key is the one it had the last frame already holds its pixels and is left alone;
// the others are cleared and drawn again, and only they are shown anew (SDLRenderTiles.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/ccMacros.h"

NS_CC_BEGIN

// The rows and columns of a tile of the frame, kept or drawn again as one: the smaller, the less a
// small change redraws, the more keys each frame. A tile is as wide as many rows, so that a change
// redraws about as many pixels beside it as above and below, and its rows stay long enough to blend
// four pixels at a time.
constexpr int kKeyRows = 8;
constexpr int kKeyColumns = 64;

// Keys of what is drawn: 64-bit words mixed in order, so that the same draws in another order differ.
struct KeyMixer {
    uint64_t key = 0x9E3779B97F4A7C15ull;
    void word(uint64_t value) {
        key ^= value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
    }
    void bytes(const void* data, size_t size) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, at += 8) {
            uint64_t value;
            std::memcpy(&value, at, 8);
            word(value);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, at, size);
        word(rest ^ (static_cast<uint64_t>(size) << 56));
    }
    template <class T>
    void plain(const T& value) {
        bytes(&value, sizeof(value));
    }
};

NS_CC_END
