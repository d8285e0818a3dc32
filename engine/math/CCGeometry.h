// Size and axis-aligned rectangle in design-space points.
#pragma once

#include <algorithm>

#include "math/Vec2.h"

// Pairs a width and height, and builds a rectangle from an origin and such a pair. The rectangle
// stores no far edges: they are computed from origin and size on each call, so changing either
// field moves them at once. Sizes are not checked for sign, and the point and overlap tests expect
// them to be non-negative.
NS_CC_BEGIN

class Size {
public:
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, while the conversion back to Vec2 is implicit: a Size can be passed where a Vec2
    // is wanted, but a Vec2 does not silently become a Size.
    explicit Size(const Vec2& p) : width(p.x), height(p.y) {}
    operator Vec2() const { return Vec2(width, height); }

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    bool equals(const Size& s) const;

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }

    static const Size ZERO;
};

class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& pos, const Size& dim) : origin(pos), size(dim) {}

    void setRect(float x, float y, float w, float h) {
        origin.set(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Allows the small tolerance of the parts' own equals, unlike operator==, which compares
    // exactly.
    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    // All four edges are inside: (0, 0, 10, 10) contains (10, 10). Neighbouring rectangles
    // therefore both contain a point on their shared edge.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. Touching counts: (0, 0, 10, 10) and
    // (10, 0, 5, 5) intersect, since 10 < 10 is false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // An empty rectangle still contributes its origin: ZERO joined with (5, 5, 2, 2) gives (0, 0,
    // 7, 7).
    Rect unionWithRect(const Rect& r) const {
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

NS_CC_END
