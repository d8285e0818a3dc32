/*
 * Draws a particle system as textured quads in two stages. As particles move,
 * updateQuadWithParticle stores corners and colour in the slot given by _particleIdx; draw then
 * turns the first _particleCount slots into transformed, tinted vertices and splits them into
 * commands small enough for 16-bit indices. _quads has to follow the pool size, which
 * onTotalParticlesChanged sees to.
 */
#include "2d/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

NS_CC_BEGIN

namespace {
// Indices are 16-bit: one command holds at most this many quads.
constexpr int kQuadsPerCommand = 65536 / 4;
}  // namespace

ParticleSystemQuad::ParticleSystemQuad() = default;
ParticleSystemQuad::~ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* p = new ParticleSystemQuad();
    return initialisedOrNull(p, p->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    return initialisedOrNull(p, p->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* p = new ParticleSystemQuad();
    return initialisedOrNull(p, p->initWithTotalParticles(numberOfParticles));
}

void ParticleSystemQuad::onTotalParticlesChanged() {
    _quads.resize(_totalParticles);
}

// Call this only while _particleIdx names the slot of this particle, because the slot is not
// derived from the pointer.
void ParticleSystemQuad::updateQuadWithParticle(tParticle* particle, const Vec2& newPosition) {
    // The quad follows the particle's slot in the pool, which update keeps dense.
    if (_particleIdx < 0 || _particleIdx >= static_cast<int>(_quads.size())) return;
    Quad& q = _quads[_particleIdx];
    float half = particle->size / 2;
    float x = newPosition.x, y = newPosition.y;
    if (particle->rotation != 0) {
        // Negated so that positive rotation turns clockwise: at 90 degrees with half = 5, the
        // corner (-5, -5) moves to (-5, 5).
        float r = -CC_DEGREES_TO_RADIANS(particle->rotation);
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float cx, float cy) { return Vec2(cx * cr - cy * sr + x, cx * sr + cy * cr + y); };
        q.corner[0] = corner(-half, -half);
        q.corner[1] = corner(half, -half);
        q.corner[2] = corner(-half, half);
        q.corner[3] = corner(half, half);
    } else {
        q.corner[0] = Vec2(x - half, y - half);
        q.corner[1] = Vec2(x + half, y - half);
        q.corner[2] = Vec2(x - half, y + half);
        q.corner[3] = Vec2(x + half, y + half);
    }
    q.color = particle->color;
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_texture || _particleCount == 0) return;
    const int count = std::min<int>(_particleCount, static_cast<int>(_quads.size()));
    _vertices.resize(static_cast<size_t>(count) * 4);
    const float opacity = _displayedOpacity / 255.0f;
    const float cr = _displayedColor.r / 255.0f, cg = _displayedColor.g / 255.0f,
                cb = _displayedColor.b / 255.0f;
    static const float u[4] = {0, 1, 0, 1};
    // v is 1 at the two bottom corners and 0 at the top ones, so the first row of the texture
    // appears at the top.
    static const float v[4] = {1, 1, 0, 0};
    for (int i = 0; i < count; ++i) {
        const Quad& q = _quads[i];
        float a = std::clamp(q.color.a, 0.0f, 1.0f) * opacity;
        // With _opacityModifyRGB the colour is premultiplied: red 1 at alpha 0.5 is stored as 127.
        // The clamps below keep the float-to-byte casts in range.
        float mod = _opacityModifyRGB ? a : 1.0f;
        Color4B c(static_cast<GLubyte>(std::clamp(q.color.r * cr * mod, 0.0f, 1.0f) * 255.0f),
                  static_cast<GLubyte>(std::clamp(q.color.g * cg * mod, 0.0f, 1.0f) * 255.0f),
                  static_cast<GLubyte>(std::clamp(q.color.b * cb * mod, 0.0f, 1.0f) * 255.0f),
                  static_cast<GLubyte>(a * 255.0f));
        for (int k = 0; k < 4; ++k) {
            Vec2 p = transform.transformPoint(q.corner[k]);
            _vertices[i * 4 + k] = V2F_C4B_T2F{p.x, p.y, c, u[k], v[k]};
        }
    }
    const int perCommand = std::min(count, kQuadsPerCommand);
    // The index pattern does not depend on the particles, so it is rebuilt only when more quads
    // are needed than before. Its two triangles per quad, 0-1-2 and 3-2-1, both run
    // counter-clockwise.
    if (static_cast<int>(_indices.size()) < perCommand * 6) {
        _indices.resize(static_cast<size_t>(perCommand) * 6);
        for (int i = 0; i < perCommand; ++i) {
            unsigned short b = static_cast<unsigned short>(i * 4);
            unsigned short* idx = &_indices[static_cast<size_t>(i) * 6];
            idx[0] = b;
            idx[1] = b + 1;
            idx[2] = b + 2;
            idx[3] = b + 3;
            idx[4] = b + 2;
            idx[5] = b + 1;
        }
    }
    const int commands = (count + kQuadsPerCommand - 1) / kQuadsPerCommand;
    // Resized before the loop, because growing the vector later would move commands whose
    // addresses the renderer already has.
    if (static_cast<int>(_commands.size()) < commands) _commands.resize(commands);
    for (int c = 0; c < commands; ++c) {
        int first = c * kQuadsPerCommand;
        int quads = std::min(kQuadsPerCommand, count - first);
        // Each command starts at its own first vertex, so all share indices counted from 0. With
        // 20000 particles the first takes 16384 quads and the second 3616.
        _commands[c].init(_globalZOrder, _texture, _blendFunc, &_vertices[static_cast<size_t>(first) * 4],
                          quads * 4, _indices.data(), quads * 6);
        renderer->addCommand(&_commands[c]);
    }
}

NS_CC_END
