// The band workers' share of a frame drawn with own pixels: the kept draws replayed over areas of
// the frame (the changed tiles, or the whole frame), on the caller alone when they are little, else cut
// into bands of whole rows for the crew of BandWorkers, one crew for every back end. Every pixel still
// meets the draws in their order, so any cut gives the same pixels (SDLRenderBands.cpp).
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

// One draw thread a core the game may run on (platform::usableCores), up to 8.
int defaultDrawThreads();

NS_CC_END
