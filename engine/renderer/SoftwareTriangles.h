// Textured triangles and plain sprite blits blended into an RGBA8888 frame on the CPU, pixel for pixel
// as SDL's software renderer draws them. Triangles: the same vertex truncation, half-pixel fixed
// point, top-left rule, nearest texel, colour modulation and "blend" arithmetic, with the texel walk
// kept incremental instead of two 64-bit divisions a pixel. Blits: SDL's blend of an unscaled,
// unmodulated rectangle, four pixels at a time. The SDL back end draws with these what SDL would have
// drawn the same way; everything else stays with SDL.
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
    // Who holds these texels (never given twice; 0: unknown) and how often they changed: a large
    // linear stretch of a known texture is kept whole and read again (SoftwareCopies.h).
    uint64_t serial = 0;
    uint32_t revision = 0;
};

// Blends one triangle (window pixels, texture coordinates over the whole texture) with the
// non-premultiplied alpha blend. False, with nothing drawn, for the rare triangle this cannot match
// SDL on (texels outside the texture, products past 32 bits): SDL must draw that one.
bool blendTexturedTriangle(const SoftwareFrame& frame, const SoftwareTexture& texture, const V2F_C4B_T2F& a,
                           const V2F_C4B_T2F& b, const V2F_C4B_T2F& c);

// Whether blendTexturedTriangle draws the triangle (whatever the frame and its clip).
bool canBlendTexturedTriangle(const SoftwareTexture& texture, const V2F_C4B_T2F& a, const V2F_C4B_T2F& b,
                              const V2F_C4B_T2F& c);

// Blends a texture rectangle unscaled and unmodulated at a whole pixel, as SDL's blit of a texture in
// "blend" mode does it: opaque texels copied, clear ones skipped, the rest ((s * a) >> 8) +
// ((d * (255 - a)) >> 8) a channel, alpha taken as 255 on the source side. Clipped to the frame.
void blendPlainRect(const SoftwareFrame& frame, const SoftwareTexture& texture, int srcX, int srcY, int width,
                    int height, int dstX, int dstY);

// One row of SDL's blit of unmodulated texels in "blend" mode (the arithmetic of blendPlainRect).
void blendPlainRow(unsigned char* out, const unsigned char* in, int count);

NS_CC_END
