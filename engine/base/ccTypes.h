// Plain value types shared across the engine: colours, blend functions, GL scalars, alignments.
#pragma once

#include <cstdint>
#include <string>

#include "base/ccMacros.h"

// These match OpenGL's own scalar types, so engine code can use the names without a GL header.
typedef unsigned char GLubyte;
typedef short GLshort;
typedef int GLint;
typedef unsigned int GLuint;
typedef unsigned int GLenum;
typedef float GLfloat;
typedef int GLsizei;

// Blend factors carry their OpenGL values so data files and code can name them as usual.
#ifndef GL_ZERO
#define GL_ZERO 0
// Only GL_ZERO is tested above: a header that defines it earlier is taken to define this whole
// group.
#define GL_ONE 1
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307
#endif
#ifndef GL_SCISSOR_TEST
// Has its own guard because it is not one of the blend factors.
#define GL_SCISSOR_TEST 0x0C11
#endif

NS_CC_BEGIN

struct Color4B;
// Color3B's constructors refer to both types before they are complete, which is why their bodies
// are in ccTypes.cpp.
struct Color4F;

// An opaque colour in bytes. The conversions from four components are explicit because they drop
// the alpha.
struct Color3B {
    GLubyte r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(GLubyte r_, GLubyte g_, GLubyte b_) : r(r_), g(g_), b(b_) {}
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    bool equals(const Color3B& o) const { return *this == o; }

    static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// A default Color4B has alpha 0 and so is fully transparent black, unlike BLACK, whose alpha is
// 255.
struct Color4B {
    GLubyte r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(GLubyte r_, GLubyte g_, GLubyte b_, GLubyte a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha has to be given here, as a Color3B carries none.
    Color4B(const Color3B& c, GLubyte a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // A colour without alpha becomes opaque. Dividing by 255 maps the byte range to 0 to 1, so 255
    // gives 1 and 51 gives 0.2.
    explicit Color4F(const Color3B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(1.f) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // Compares floats exactly. A colour converted from bytes may miss a constant it looks like:
    // 127 / 255 is about 0.498, which is not ORANGE's 0.5.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// A source and destination factor pair. The default equals ALPHA_PREMULTIPLIED, so colours drawn
// with it must already be multiplied by their alpha.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Orders by src, then by dst when src is equal. It agrees with operator==, so the type can
    // serve as a key in ordered containers.
    bool operator<(const BlendFunc& o) const { return src < o.src || (src == o.src && dst < o.dst); }

    static const BlendFunc DISABLE;                  // {ONE, ZERO}
    static const BlendFunc ALPHA_PREMULTIPLIED;      // {ONE, ONE_MINUS_SRC_ALPHA}
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}
    static const BlendFunc ADDITIVE;                 // {SRC_ALPHA, ONE}
};

// Scoped enums keep the two CENTER values apart: a horizontal alignment cannot be passed where a
// vertical one is expected.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

NS_CC_END
