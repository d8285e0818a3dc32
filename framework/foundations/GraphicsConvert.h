// Texts of points, sizes, rectangles, colours, blending and stretch as node descriptions write them.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// x, "x", y: the form strToPoint reads back.
std::string pointToStr(const Vec2& point);

// "XxY" with each coordinate read by strToFloat (so ranges work); optionally behind screen-relative
// prefixes ("frame:", "right:", "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:",
// "righthalf:", which may be chained) and followed by "add:" and an offset point. Without an "x" the
// point is (0, 0). The screen is the design resolution, read once.
Vec2 strToPoint(const std::string& text);
Size strToSize(const std::string& text);
// "origin,size", each piece optional.
Rect strToRect(const std::string& text);

// Forgets the screen size strToPoint has read, so the next call reads it again (tests; a new design
// resolution).
void resetScreenSizeOfPoints();

// "rrggbb" in hexadecimal without '#'; the empty text is white. A missing or unreadable pair is logged
// and gives 0 for its component.
Color3B strToColor3B(const std::string& text);

// "additive", "disable", "alphapremultiplied", "alphanonpremultiplied"; anything else is logged and
// gives BlendFunc::DISABLE.
BlendFunc strToBlendFunc(const std::string& text);

enum StrechMode : int {
    STRECH_MIN = 0,  // uniform, the smaller factor
    STRECH_MAX = 1,  // uniform, the larger factor
    STRECH_X = 2,
    STRECH_Y = 3,
    STRECH_XY = 4,
    STRECH_NONE = 5,
};

// How a node is fitted to a target size; a limit of -1 is off.
struct StrechInfo {
    int mode = STRECH_NONE;
    Size boundingSize;
    float maxScaleX = -1.0f;
    float maxScaleY = -1.0f;
    float minScaleX = -1.0f;
    float minScaleY = -1.0f;
};

// "min", "max", "x", "y", "xy"; any other text is none.
int strToStrechMode(const std::string& text);
// "size:mode[limits]", e.g. "200x120:min[max:1.5]"; the limit keys are "maxx", "maxu" (vertical),
// "minx", "miny", and "max" / "min" for both axes, which win over the single-axis keys.
StrechInfo strToStrech(const std::string& text);

NS_CC_END
