// Texture rectangles copied onto the frame the way SDL's software renderer copies a quad it recognises
// as a rectangle: at their own size or scaled (nearest or linear), tinted and faded by a colour, with
// the "blend" arithmetic of the SDL blitter that each case reaches, byte for byte. The SDL back end
// draws with this what SDL would have drawn so; the cases this cannot match stay with SDL.
#pragma once

#include "base/ccTypes.h"
#include "renderer/SoftwareTriangles.h"

NS_CC_BEGIN

struct SoftwareRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// False where the texel rectangle leaves the texture, or a scaled copy is too large for SDL's
// stretch: SDL must draw that one. A scaled copy running past the frame is drawn here, only the part
// that shows (SDL stretches it whole first); one inside the frame past its clip rectangle is cut as SDL
// cuts it, its source by as much as its target, rounded.
bool canBlendTextureCopy(const SoftwareFrame& frame, const SoftwareTexture& texture,
                         const SoftwareRect& source, const SoftwareRect& target);

// Copies the texel rectangle `source` onto the pixel rectangle `target`, modulated by `colour`, as
// SDL's copy of a texture in "blend" mode does; of it, only the frame rows from rowFrom up to rowTo
// and the columns from colFrom up to colTo (each pixel drawn as in the whole copy). False, with nothing
// drawn, where canBlendTextureCopy is.
bool blendTextureCopy(const SoftwareFrame& frame, const SoftwareTexture& texture, const SoftwareRect& source,
                      const SoftwareRect& target, const Color4B& colour, bool linear, int rowFrom = 0,
                      int rowTo = 1 << 30, int colFrom = 0, int colTo = 1 << 30);

// Drops the kept stretches of the texture of this serial (it goes or its texels change); a texture's
// stretches are otherwise kept while it is among the last few stretched.
void forgetKeptStretches(uint64_t serial);

// A copy turned over across (kFlipAcross), down (kFlipDown) or both, as SDL copies a quad whose texture
// runs against the screen: at its own size only (a scaled one is SDL's), texel for texel, clipped like
// any blit. `source` is the upright texel rectangle. False, with nothing drawn, where SDL must draw it.
constexpr int kFlipAcross = 1, kFlipDown = 2;
bool canBlendFlippedCopy(const SoftwareFrame& frame, const SoftwareTexture& texture,
                         const SoftwareRect& source, const SoftwareRect& target);
bool blendFlippedCopy(const SoftwareFrame& frame, const SoftwareTexture& texture, const SoftwareRect& source,
                      const SoftwareRect& target, const Color4B& colour, int flip, int rowFrom = 0,
                      int rowTo = 1 << 30, int colFrom = 0, int colTo = 1 << 30);

NS_CC_END
