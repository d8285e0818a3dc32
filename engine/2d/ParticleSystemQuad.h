// A particle system drawn as one textured quad per particle.
#pragma once

#include <vector>

#include "2d/ParticleSystem.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

class ParticleSystemQuad : public ParticleSystem {
public:
    // An empty system of 150 particles that emits nothing until configured.
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    void updateQuadWithParticle(tParticle* particle, const Vec2& newPosition) override;
    void onTotalParticlesChanged() override;

    // The corners of each live particle in node space: bottom-left, bottom-right, top-left, top-right.
    struct Quad {
        Vec2 corner[4];
        Color4F color;
    };
    std::vector<Quad> _quads;
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    std::vector<TrianglesCommand> _commands;
};

NS_CC_END
