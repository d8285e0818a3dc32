/*
 * Defines the colour conversions that need the complete colour types, and the named colour and
 * blend constants. Float components become bytes by scaling with 255 and cutting off the fraction.
 */
#include "base/ccTypes.h"

NS_CC_BEGIN

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
// The cast truncates: 0.5 gives 127.5 and is stored as 127. Components must lie in 0 to 1, since
// nothing clamps them.
Color3B::Color3B(const Color4F& c)
    : r(static_cast<GLubyte>(c.r * 255)), g(static_cast<GLubyte>(c.g * 255)), b(static_cast<GLubyte>(c.b * 255)) {}
Color4B::Color4B(const Color4F& c)
    : r(static_cast<GLubyte>(c.r * 255)),
      g(static_cast<GLubyte>(c.g * 255)),
      b(static_cast<GLubyte>(c.b * 255)),
      a(static_cast<GLubyte>(c.a * 255)) {}

// The constexpr constructors let these be set before any code runs, so static initialisers in
// other files can read them.
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

// Converting to bytes does not match every named colour: ORANGE gives 127 as in Color4B, but GRAY
// gives 0.65 * 255 = 165.75, stored as 165 and not 166.
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

// The result is source * first factor + destination * second factor. For a source of 0.8 with
// alpha 0.5 over 0.3, the non-premultiplied pair gives 0.4 + 0.15 = 0.55 and ADDITIVE gives 0.4 +
// 0.3 = 0.7. The premultiplied pair expects the source already stored as 0.4 and also gives 0.55.
const BlendFunc BlendFunc::DISABLE = {GL_ONE, GL_ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

NS_CC_END
