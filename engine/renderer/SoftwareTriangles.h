// Textured triangles blended into an RGBA8888 frame on the CPU, pixel for pixel as SDL's software
// renderer draws them (the same vertex truncation, half-pixel fixed point, top-left rule, nearest
// texel, colour modulation and "blend" arithmetic), but with the texel walk kept incremental instead
// of two 64-bit divisions a pixel. The SDL back end draws with it every triangle that SDL itself would
// have rasterised; rectangles that SDL turns into blits stay with SDL.
#pragma once

#include <cstdint>

#include "renderer/Renderer.h"

NS_CC_BEGIN

struct SoftwareFrame {
    unsigned char* pixels = nullptr;  // RGBA8888, rows top to bottom
    int width = 0, height = 0, pitch = 0;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // already inside the frame
};

struct SoftwareTexture {
    const unsigned char* pixels = nullptr;  // RGBA8888 non-premultiplied
    int width = 0, height = 0;
};

// Blends one triangle (window pixels, texture coordinates over the whole texture) with the
// non-premultiplied alpha blend. False, with nothing drawn, for the rare triangle this cannot match
// SDL on (texels outside the texture, products past 32 bits): SDL must draw that one.
bool blendTexturedTriangle(const SoftwareFrame& frame, const SoftwareTexture& texture, const V2F_C4B_T2F& a,
                           const V2F_C4B_T2F& b, const V2F_C4B_T2F& c);

NS_CC_END
