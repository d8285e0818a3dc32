// Ready-made particle effects.
#pragma once

#include "2d/ParticleSystemQuad.h"

NS_CC_BEGIN

// Flames rising from a strip at (design width / 2, 60), additive, endless.
class ParticleFire : public ParticleSystemQuad {
public:
    static ParticleFire* create();
    static ParticleFire* createWithTotalParticles(int numberOfParticles);

    bool init() override { return initWithTotalParticles(250); }
    bool initWithTotalParticles(int numberOfParticles) override;

protected:
    ParticleFire() = default;
    ~ParticleFire() override = default;
};

NS_CC_END
