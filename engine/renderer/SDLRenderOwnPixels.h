// The frame's own pixels: what SDL's software renderer would draw of a batch, drawn by the back end
// itself into the software frame, byte for byte. SDL turns two neighbouring triangles that make an
// upright rectangle into one copy; the rules below say when it does and what copy it makes, so that the
// back end (SDLRenderOwnPixels.cpp) copies the same rectangle with SoftwareCopies, blends the other
// triangles with SoftwareTriangles, and hands SDL only what neither can match.
#pragma once

#include "base/ccTypes.h"
#include "renderer/SoftwareCopies.h"

NS_CC_BEGIN

// Whether SDL, handed the triangles `p` and `q` (three indices into `vertices` each) as neighbours,
// would draw them as one rectangle blit.
bool sdlBlitsPair(const V2F_C4B_T2F* vertices, const int* p, const int* q);

// The copy SDL makes of such a pair on a texture of texW x texH texels; false where it would not copy it.
bool sdlCopyOfPair(const V2F_C4B_T2F* vertices, const int* p, const int* q, int texW, int texH,
                   SoftwareRect& source, SoftwareRect& target, Color4B& colour, int& flip);

NS_CC_END
