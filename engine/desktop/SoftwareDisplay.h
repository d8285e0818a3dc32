// Whether a window's pictures would be drawn on the CPU whatever renderer it is given, told before any
// GL is loaded: loading a software GL only to learn so costs a third of a second and 60 MB.
#pragma once

#include "base/ccMacros.h"

struct SDL_Window;
struct SDL_Renderer;

NS_CC_BEGIN

// True when the only GL the window could have is a software one: asked for by KAV_WINDOW_FRAME=surface
// (KAV_WINDOW_FRAME=renderer asks for SDL's renderer whatever the display), SDL told to render in
// software, a video driver with no screen behind it, or an X server that offers no direct rendering
// (neither DRI2, DRI3 nor NVIDIA's GLX: a virtual display). Any other display is taken to have a GPU.
bool windowHasOnlySoftwareGL(SDL_Window* window);

// Whether a window manager looks after the window's display: false only on an X server where none
// runs (its root window names no _NET_SUPPORTING_WM_CHECK window), so that a request for full screen
// would go unanswered.
bool windowManagerThere(SDL_Window* window);

// Whether a renderer already made draws on the CPU: SDL's software renderer, or GL on a software
// rasteriser.
bool rendererDrawsOnTheCPU(SDL_Renderer* renderer);

NS_CC_END
