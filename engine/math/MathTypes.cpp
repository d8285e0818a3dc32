/*
 * Implements the 4x4 matrix and defines the constants of the vector, size, rectangle and matrix
 * classes. Matrices act on column vectors and keep the translation in m[12] to m[14], so in a
 * product the right-hand matrix is applied first. The product operators all go through the static
 * multiply, while determinant and inverse share one set of 2x2 minors.
 */
#include <cmath>
#include <cstring>

#include "math/CCGeometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

NS_CC_BEGIN

namespace {
// The 2x2 minors of the first two (a) and last two (b) columns, which the determinant and the
// inverse are built from.
struct Minors {
    // Both sets run through the row pairs in the same order: 01, 02, 03, 12, 13, 23.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    // Each minor is multiplied by the one from the other columns that covers the two remaining
    // rows: a1 (rows 0 and 2) goes with b4 (rows 1 and 3). For the identity only a0 * b5 = 1 is
    // left.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

Minors minorsOf(const float* m) {
    return Minors{m[0] * m[5] - m[1] * m[4],    m[0] * m[6] - m[2] * m[4],    m[0] * m[7] - m[3] * m[4],
                  m[1] * m[6] - m[2] * m[5],    m[1] * m[7] - m[3] * m[5],    m[2] * m[7] - m[3] * m[6],
                  m[8] * m[13] - m[9] * m[12],  m[8] * m[14] - m[10] * m[12], m[8] * m[15] - m[11] * m[12],
                  m[9] * m[14] - m[10] * m[13], m[9] * m[15] - m[11] * m[13], m[10] * m[15] - m[11] * m[14]};
}
}  // namespace

const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ONE(1, 1);
const Vec2 Vec2::UNIT_X(1, 0);
const Vec2 Vec2::UNIT_Y(0, 1);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);

const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);

bool Size::equals(const Size& s) const {
    // The tolerance is absolute, not relative to the size of the values.
    return std::fabs(width - s.width) < 1e-6f && std::fabs(height - s.height) < 1e-6f;
}

Mat4::Mat4() {
    setIdentity();
}

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    // Arguments are given row by row; storage is column-major.
    m[0] = m11, m[1] = m21, m[2] = m31, m[3] = m41;
    // The fourth argument of the first row, m14, lands in m[12], the slot createTranslation uses
    // for x.
    m[4] = m12, m[5] = m22, m[6] = m32, m[7] = m42;
    m[8] = m13, m[9] = m23, m[10] = m33, m[11] = m43;
    m[12] = m14, m[13] = m24, m[14] = m34, m[15] = m44;
}

void Mat4::setIdentity() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

bool Mat4::isIdentity() const {
    return *this == IDENTITY;
}

bool Mat4::operator==(const Mat4& o) const {
    // Compares bits, not values: 0.0 and -0.0 differ. A rotation by angle 0 stores -0.0 in m[4]
    // and so does not compare equal to IDENTITY.
    return std::memcmp(m, o.m, sizeof(m)) == 0;
}

float Mat4::determinant() const {
    return minorsOf(m).determinant();
}

bool Mat4::inverse() {
    const Minors minors = minorsOf(m);
    // The names bind to the fields by position, so the order of declaration in Minors must stay in
    // step with this list.
    const auto [a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5] = minors;
    float det = minors.determinant();
    // A matrix with a determinant this close to zero is left untouched. Scaling all three axes by
    // 0.00001 gives about 1e-15 and is refused.
    if (std::fabs(det) <= 1e-12f) return false;
    // Collects the adjugate aside, because each element is computed from the old values of m.
    // Dividing by the determinant then completes the inverse: for a scale of (2, 1, 1) the
    // determinant is 2, m[0] starts as 1 and ends as 0.5.
    Mat4 inv;
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
    for (float& v : inv.m)
        v /= det;
    *this = inv;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r(*this);
    // The result is not passed on: when the matrix cannot be inverted, the caller gets an
    // unchanged copy.
    r.inverse();
    return r;
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst) {
    // The product is built in a local array so that dst may be a or b, as multiply(mat) and
    // operator*= rely on. Translation by 10 times scale by 2 takes x = 1 to 12; in the other order
    // it gives 22.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a.m[0 * 4 + row] * b.m[c * 4 + 0] + a.m[1 * 4 + row] * b.m[c * 4 + 1] +
                             a.m[2 * 4 + row] * b.m[c * 4 + 2] + a.m[3 * 4 + row] * b.m[c * 4 + 3];
    std::memcpy(dst->m, r, sizeof(r));
}

void Mat4::multiply(const Mat4& mat) {
    multiply(*this, mat, this);
}

Mat4 Mat4::operator*(const Mat4& mat) const {
    Mat4 r;
    multiply(*this, mat, &r);
    return r;
}

Mat4& Mat4::operator*=(const Mat4& mat) {
    multiply(*this, mat, this);
    return *this;
}

Vec2 Mat4::transformPoint(const Vec2& p) const {
    // With z = 0 the third column drops out. The bottom row is not used either, so there is no
    // perspective divide.
    return Vec2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
}

void Mat4::transformPoint(Vec3* p) const {
    // Copied first, since p is overwritten while all three inputs are still needed.
    float x = p->x, y = p->y, z = p->z;
    p->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    p->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    p->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

Vec2 Mat4::transformVector(const Vec2& v) const {
    return Vec2(m[0] * v.x + m[4] * v.y, m[1] * v.x + m[5] * v.y);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float sx, float sy, float sz, Mat4* dst) {
    dst->setIdentity();
    dst->m[0] = sx;
    dst->m[5] = sy;
    dst->m[10] = sz;
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    dst->setIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    // The first column is where +x ends up: for a quarter turn (1, 0) goes to (0, 1).
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

// The Mat4 constructors are not constexpr, so these two may be filled in at program start. Static
// objects in other source files should not count on them, or on isIdentity, in their own
// constructors.
const Mat4 Mat4::IDENTITY = Mat4();
const Mat4 Mat4::ZERO = Mat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

NS_CC_END
