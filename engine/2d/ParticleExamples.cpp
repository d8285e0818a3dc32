/*
 * Sets up a fire effect by running the base initialisation for the pool size and then overwriting
 * the emitter settings.
 */
#include "2d/ParticleExamples.h"

#include "base/Director.h"

NS_CC_BEGIN

ParticleFire* ParticleFire::create() {
    auto* p = new ParticleFire();
    return initialisedOrNull(p, p->init());
}

ParticleFire* ParticleFire::createWithTotalParticles(int numberOfParticles) {
    auto* p = new ParticleFire();
    return initialisedOrNull(p, p->initWithTotalParticles(numberOfParticles));
}

bool ParticleFire::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    _duration = DURATION_INFINITY;
    _emitterMode = Mode::GRAVITY;
    _modeA.gravity = Vec2::ZERO;
    _modeA.radialAccel = 0;
    _modeA.radialAccelVar = 0;
    _modeA.speed = 60;
    _modeA.speedVar = 20;

    _angle = 90;
    _angleVar = 10;

    Size winSize = Director::getInstance()->getWinSize();
    setPosition(winSize.width / 2, 60);
    _posVar = Vec2(40, 20);

    _life = 3;
    _lifeVar = 0.25f;

    _startSize = 54.0f;
    _startSizeVar = 10.0f;
    // This marker value makes initParticle use a size change of 0, so each flame keeps the size it
    // was born with.
    _endSize = START_SIZE_EQUAL_TO_END_SIZE;

    // Births balance deaths at this rate: 250 particles living 3 seconds need about 83 new ones a
    // second.
    _emissionRate = _totalParticles / _life;

    _startColor = Color4F(0.76f, 0.25f, 0.12f, 1.0f);
    _startColorVar = Color4F(0, 0, 0, 0);
    _endColor = Color4F(0, 0, 0, 1);
    _endColorVar = Color4F(0, 0, 0, 0);

    setBlendAdditive(true);
    return true;
}

NS_CC_END
