// 2-D vector in design-space points.
#pragma once

#include <cmath>

#include "base/ccMacros.h"

// Provides a plain pair of floats used for positions and directions alike, with the arithmetic,
// angle and comparison helpers on it. Operators such as + and the get methods return new values,
// while set, normalize, negate, scale, add, subtract and the compound assignments change the
// vector in place. No range is enforced on the components. The named constants are only declared
// here; MathTypes.cpp defines them.
NS_CC_BEGIN

class Vec2 {
public:
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    float length() const { return std::sqrt(x * x + y * y); }
    float getLength() const { return length(); }
    // Saves the square root, which is enough for comparing lengths: (3, 4) gives 25 here and 5
    // from length(). A limit to compare with must be squared too.
    float lengthSquared() const { return x * x + y * y; }
    float getLengthSq() const { return lengthSquared(); }
    float distance(const Vec2& v) const { return (*this - v).length(); }
    float getDistance(const Vec2& v) const { return distance(v); }
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
    float getDistanceSq(const Vec2& v) const { return distanceSquared(v); }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // The 2-D scalar cross product (z of the 3-D cross product).
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to v, in radians.
    float getAngle(const Vec2& v) const {
        float d = cross(v);
        // Both arguments carry the product of the two lengths, which cancels, so neither vector
        // needs normalising. From (1, 0) to (0, 1) the cross product is 1 and the dot product 0,
        // giving pi/2; the other way round gives -pi/2.
        return std::atan2(d, dot(v));
    }

    void normalize() {
        float n = length();
        // A zero vector has no direction and stays zero, which also avoids dividing by zero.
        // Callers cannot count on a length of 1 afterwards.
        if (n == 0.0f) return;
        x /= n;
        y /= n;
    }
    Vec2 getNormalized() const {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    void negate() {
        x = -x;
        y = -y;
    }
    void scale(float s) {
        x *= s;
        y *= s;
    }
    void add(const Vec2& v) {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v) {
        x -= v.x;
        y -= v.y;
    }
    // A quarter turn counter-clockwise, with the length kept: (1, 0) becomes (0, 1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getMidpoint(const Vec2& o) const { return Vec2((x + o.x) / 2.0f, (y + o.y) / 2.0f); }
    // Alpha is not clamped: from (0, 0) to (10, 0), 0.5 gives x = 5 and 1.5 runs past the target
    // to 15.
    Vec2 lerp(const Vec2& target, float alpha) const { return *this * (1.f - alpha) + target * alpha; }
    // Rotates by angle radians counter-clockwise around pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const {
        // Turns the offset from the pivot, then adds the pivot back. Rotating (2, 1) around (1, 1)
        // by pi/2 turns the offset (1, 0) into (0, 1) and returns (1, 2), up to rounding.
        Vec2 d = *this - pivot;
        float c = std::cos(angle), s = std::sin(angle);
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    static Vec2 forAngle(float a) { return Vec2(std::cos(a), std::sin(a)); }

    // The tolerance is absolute. From 16 upwards neighbouring floats lie further apart than 1e-6,
    // so there this is as strict as operator==.
    bool equals(const Vec2& v) const { return std::fabs(x - v.x) < 1e-6f && std::fabs(y - v.y) < 1e-6f; }
    // Each axis is checked on its own with the limits included, so the accepted area is a square
    // of half-width var, not a circle.
    bool fuzzyEquals(const Vec2& v, float var) const {
        return x - var <= v.x && v.x <= x + var && y - var <= v.y && v.y <= y + var;
    }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Orders by x and then by y, so vectors can serve as keys in ordered containers as long as no
    // component is NaN: (1, 5) comes before (2, 0), and (1, 0) before (1, 5).
    bool operator<(const Vec2& v) const { return x < v.x || (x == v.x && y < v.y); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

typedef Vec2 Point;

// A bare carrier for three coordinates, without arithmetic; Mat4::transformPoint changes one in
// place.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
};

NS_CC_END
