// Column-major 4x4 matrix, as the scene graph composes node transforms.
#pragma once

#include "math/Vec2.h"

NS_CC_BEGIN

class Mat4 {
public:
    // m[column * 4 + row]
    float m[16];

    Mat4();
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    void setIdentity();
    bool isIdentity() const;
    float determinant() const;
    bool inverse();
    Mat4 getInversed() const;

    void multiply(const Mat4& mat);
    Mat4 operator*(const Mat4& mat) const;
    Mat4& operator*=(const Mat4& mat);
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    // Applies the full transform (with translation) to a point in the plane z = 0.
    Vec2 transformPoint(const Vec2& p) const;
    void transformPoint(Vec3* p) const;
    // Applies the transform without translation.
    Vec2 transformVector(const Vec2& v) const;

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createScale(float sx, float sy, float sz, Mat4* dst);
    // Rotation about z by angle radians, counter-clockwise.
    static void createRotationZ(float angle, Mat4* dst);
    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

NS_CC_END
