/*
 * Shows part of a sprite, as a pie slice or a bar, by building triangles that cover just the
 * filled area. Shapes are worked out in a unit square with (0, 0) at the bottom-left, and vertexAt
 * maps them to the sprite's positions and texture coordinates. Setters that affect the shape mark
 * it dirty; getTriangles rebuilds only then, while draw rebuilds each time. The triangles stay
 * white and in node space in _local until draw writes transformed, tinted copies to _vertices.
 */
#include "2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"

NS_CC_BEGIN

namespace {
const float kTwoPi = 6.28318530718f;

// Angle of d, clockwise from straight up, in [0, 2pi).
float clockAngle(const Vec2& d) {
    // The swapped arguments measure from +y towards +x: (1, 0) gives pi/2, and (-1, 0) gives
    // -pi/2, which becomes 3pi/2.
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from m (inside the unit square) at the given clock angle leaves the square.
Vec2 boundaryPoint(const Vec2& m, float angle) {
    Vec2 d(std::sin(angle), std::cos(angle));
    // t is the distance to the nearest side the ray heads for. Directions almost parallel to a
    // side skip it, avoiding a division by nearly zero. From the centre at pi/4, both distances
    // are about 0.707 and the ray leaves at (1, 1).
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    Vec2 p = m + d * t;
    return Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    timer->release();
    return nullptr;
}

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
    CC_SAFE_RELEASE(_sprite);
}

// A null sprite is accepted: the timer then has zero size and no triangles until setSprite
// supplies one.
bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    _percentage = 0;
    _type = Type::RADIAL;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    _reverseDirection = false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    _type = type;
    _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage = std::clamp(percentage, 0.0f, 100.0f);
    if (percentage == _percentage) return;
    _percentage = percentage;
    _dirty = true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old sprite is released, in case the old one holds the last reference to
    // the new one.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverseDirection) return;
    _reverseDirection = reverse;
    _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // boundaryPoint needs a start inside the unit square, so the midpoint is clamped here rather
    // than in each builder.
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
    _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = rate;
    _dirty = true;
}

void ProgressTimer::setOpacity(GLubyte opacity) {
    // Passed to the sprite alone: draw multiplies the sprite's opacity by this node's own, so
    // storing it in both would apply it twice. Without a sprite the value is dropped.
    if (_sprite) _sprite->setOpacity(opacity);
}

void ProgressTimer::setColor(const Color3B& color) {
    if (_sprite) _sprite->setColor(color);
}

// Needs a sprite; rebuild checks for one before calling the builders. Both texture coordinates are
// interpolated along both edges, so frames stored rotated or flipped in their texture also map
// correctly.
V2F_C4B_T2F ProgressTimer::vertexAt(const Vec2& p) const {
    // The quad is a rectangle in node space with an affine texture mapping: interpolate from
    // bottom-left along the bottom edge and the left edge.
    const V2F_C4B_T2F* q = _sprite->getQuad();
    const V2F_C4B_T2F &bl = q[0], &br = q[1], &tl = q[2];
    V2F_C4B_T2F v;
    v.x = bl.x + (br.x - bl.x) * p.x + (tl.x - bl.x) * p.y;
    v.y = bl.y + (br.y - bl.y) * p.x + (tl.y - bl.y) * p.y;
    v.u = bl.u + (br.u - bl.u) * p.x + (tl.u - bl.u) * p.y;
    v.v = bl.v + (br.v - bl.v) * p.x + (tl.v - bl.v) * p.y;
    v.color = Color4B::WHITE;
    return v;
}

// Builds a fan around the midpoint. From the centre at 50%, sweep is pi and the corners at pi/4
// and 3pi/4 fall inside it, so the outline is (0.5, 1), (1, 1), (1, 0), (0.5, 0) and gives three
// triangles.
void ProgressTimer::buildRadial() {
    float alpha = _percentage / 100.0f;
    if (alpha <= 0) return;
    const Vec2 m = _midpoint;
    const float sweep = alpha * kTwoPi;
    // Outline of the swept area, walking clockwise (or counter-clockwise when reversed) from 12 o'clock.
    std::vector<Vec2> outline;
    outline.push_back(boundaryPoint(m, 0));
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    struct Corner {
        float angle;
        Vec2 p;
    };
    std::vector<Corner> ordered;
    for (const Vec2& c : corners) {
        Vec2 d = c - m;
        // A midpoint lying on a corner has no direction to it, and that corner would add no area.
        if (d.lengthSquared() < 1e-12f) continue;
        float a = clockAngle(d);
        // Reversed angles are measured counter-clockwise, so one sort and one comparison with
        // sweep serve both directions.
        if (_reverseDirection) a = a == 0 ? 0 : kTwoPi - a;
        ordered.push_back({a, c});
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // A corner at angle 0 lies straight above the midpoint and is already the first outline point.
    for (const Corner& c : ordered)
        if (c.angle > 0 && c.angle < sweep) outline.push_back(c.p);
    float endAngle = _reverseDirection ? kTwoPi - sweep : sweep;
    // A full turn reuses the first point, since rounding in the sine of 2pi could leave a gap or
    // pick another side.
    outline.push_back(alpha >= 1 ? outline.front() : boundaryPoint(m, endAngle));

    V2F_C4B_T2F centre = vertexAt(m);
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        if ((outline[i] - outline[i + 1]).lengthSquared() < 1e-12f) continue;
        _local.push_back(centre);
        // Keep the triangles counter-clockwise in node space whichever way the sweep runs.
        if (_reverseDirection) {
            _local.push_back(vertexAt(outline[i]));
            _local.push_back(vertexAt(outline[i + 1]));
        } else {
            _local.push_back(vertexAt(outline[i + 1]));
            _local.push_back(vertexAt(outline[i]));
        }
    }
}

void ProgressTimer::buildBar() {
    float alpha = _percentage / 100.0f;
    if (alpha <= 0) return;
    // offset is half the filled span on each axis. A rate of 1 grows with the percentage and a
    // rate of 0 always fills the axis: rate (1, 0) at 50% gives (0.25, 0.5), so a centred bar
    // covers x from 0.25 to 0.75 at full height.
    Vec2 offset(((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x) * 0.5f,
                ((1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f);
    Vec2 lo = _midpoint - offset;
    Vec2 hi = _midpoint + offset;
    // Keep the bar inside the sprite, sliding it from the edge the midpoint sits on.
    if (lo.x < 0) hi.x += -lo.x, lo.x = 0;
    // Sliding keeps the width: with midpoint x at 1 and a half span of 0.25, the span 0.75 to 1.25
    // becomes 0.5 to 1.
    if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
    if (lo.y < 0) hi.y += -lo.y, lo.y = 0;
    if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
    if (_reverseDirection) {
        // Grows from the opposite side: mirror the filled span.
        Vec2 a(1 - hi.x, 1 - hi.y), b(1 - lo.x, 1 - lo.y);
        // A span of 0 to 0.3 becomes 0.7 to 1. Axes with rate 0 stay as they are.
        if (_barChangeRate.x != 0) lo.x = a.x, hi.x = b.x;
        if (_barChangeRate.y != 0) lo.y = a.y, hi.y = b.y;
    }
    V2F_C4B_T2F bl = vertexAt(lo), br = vertexAt(Vec2(hi.x, lo.y)), tl = vertexAt(Vec2(lo.x, hi.y)),
                tr = vertexAt(hi);
    _local.insert(_local.end(), {bl, br, tl, tr, tl, br});
}

void ProgressTimer::rebuild() {
    // The builders only append, so old triangles must go first; without a sprite or with an empty
    // texture rectangle the list stays empty.
    _local.clear();
    if (_sprite && _sprite->getTextureRect().size.width > 0 && _sprite->getTextureRect().size.height > 0) {
        if (_type == Type::RADIAL)
            buildRadial();
        else
            buildBar();
    }
    _dirty = false;
}

// The returned reference is to the live list, whose contents change at the next rebuild.
const std::vector<V2F_C4B_T2F>& ProgressTimer::getTriangles() {
    if (_dirty) rebuild();
    return _local;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_sprite) return;
    // The sprite's quad changes when it gets another frame or is flipped; rebuilding is cheap.
    rebuild();
    if (_local.empty()) return;
    const Color3B& c = _sprite->getDisplayedColor();
    const Color3B& own = _displayedColor;
    // The products are computed as int, so they cannot overflow a byte: 200 * 128 / 255 is 100.
    Color4B color(static_cast<GLubyte>(c.r * own.r / 255), static_cast<GLubyte>(c.g * own.g / 255),
                  static_cast<GLubyte>(c.b * own.b / 255),
                  static_cast<GLubyte>(_sprite->getDisplayedOpacity() * _displayedOpacity / 255));
    _vertices.resize(_local.size());
    const float* m = transform.m;
    for (size_t i = 0; i < _local.size(); ++i) {
        const V2F_C4B_T2F& l = _local[i];
        V2F_C4B_T2F& v = _vertices[i];
        // The matrix is column-major, with the translation in m[12] and m[13]; node-space z is
        // taken as 0.
        v.x = m[0] * l.x + m[4] * l.y + m[12];
        v.y = m[1] * l.x + m[5] * l.y + m[13];
        v.u = l.u;
        v.v = l.v;
        v.color = color;
    }
    // No indices are passed because _local already lists three vertices per triangle.
    _command.init(_globalZOrder, _sprite->getTexture(), _sprite->getBlendFunc(), _vertices.data(),
                  static_cast<int>(_vertices.size()), nullptr, 0);
    renderer->addCommand(&_command);
}

NS_CC_END
