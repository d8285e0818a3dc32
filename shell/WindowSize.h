// The window and design sizes the game opens with, from the desktop and the window's frame.
#pragma once

#include "cocos2d.h"

NS_CC_BEGIN

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The windowed size the desktop holds whole: 1366 x 768, else 1024 x 768, else 800 x 600.
PixelSize windowSizeForDesktop(PixelSize desktop);

// 768 high and as wide as the frame's proportions, at most 1366: a wider frame is letterboxed.
Size designSizeForFrame(const Size& frame);

// The desktop size the entry point recorded.
PixelSize recordedDesktopSize();
void recordDesktopSize(PixelSize desktop);
// The platform's answer, else the display's through the engine (0 x 0 when there is no display).
PixelSize measureDesktopSize();

NS_CC_END
