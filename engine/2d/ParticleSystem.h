// A particle emitter: gravity or radius mode, configured in code or from a Particle-Designer plist.
// The particles live in the emitter's update; ParticleSystemQuad draws them.
#pragma once

#include <string>
#include <vector>

#include "2d/Node.h"

NS_CC_BEGIN

class Texture2D;
class ParticleDictionary;

// One particle. pos is relative to the emitter; subclasses may rewrite it in initParticle.
struct tParticle {
    Vec2 pos;
    Vec2 startPos;

    Color4F color;
    Color4F deltaColor;

    float size = 0;
    float deltaSize = 0;

    float rotation = 0;
    float deltaRotation = 0;

    float timeToLive = 0;

    unsigned int atlasIndex = 0;

    // Gravity mode.
    struct {
        Vec2 dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
    } modeA;

    // Radius mode.
    struct {
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    } modeB;
};

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };

    // FREE: particles stay where they were emitted in the world. RELATIVE: they follow the emitter's
    // position in its parent. GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr int DURATION_INFINITY = -1;
    static constexpr int START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr int START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    // 150 particles, gravity mode, nothing emitted until configured.
    bool init() override;
    virtual bool initWithTotalParticles(int numberOfParticles);
    // Sets the system up again from a plist (through the search paths). False and a log line when the
    // file is missing or no particle description.
    virtual bool initWithFile(const std::string& plistFile);
    // dirname: the plist's folder, where its texture is looked for first.
    virtual bool initWithDictionary(const ParticleDictionary& dictionary, const std::string& dirname);

    // Emits one particle; false when the system is full.
    bool addParticle();
    // Sets up a new particle; overridden to shape where particles appear.
    virtual void initParticle(tParticle* particle);
    void stopSystem();
    // Starts emitting again and kills every live particle.
    void resetSystem();
    bool isFull() const { return _particleCount == _totalParticles; }
    bool isActive() const { return _isActive; }

    void update(float dt) override;
    void updateWithNoTime();
    void onEnter() override;
    void onExit() override;

    // Removes the system from its parent when it stops and its last particle dies (off by default).
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }

    // Gravity mode.
    const Vec2& getGravity() const { return _modeA.gravity; }
    void setGravity(const Vec2& g) { _modeA.gravity = g; }
    float getSpeed() const { return _modeA.speed; }
    void setSpeed(float speed) { _modeA.speed = speed; }
    float getSpeedVar() const { return _modeA.speedVar; }
    void setSpeedVar(float speed) { _modeA.speedVar = speed; }
    float getTangentialAccel() const { return _modeA.tangentialAccel; }
    void setTangentialAccel(float t) { _modeA.tangentialAccel = t; }
    float getTangentialAccelVar() const { return _modeA.tangentialAccelVar; }
    void setTangentialAccelVar(float t) { _modeA.tangentialAccelVar = t; }
    float getRadialAccel() const { return _modeA.radialAccel; }
    void setRadialAccel(float t) { _modeA.radialAccel = t; }
    float getRadialAccelVar() const { return _modeA.radialAccelVar; }
    void setRadialAccelVar(float t) { _modeA.radialAccelVar = t; }
    bool getRotationIsDir() const { return _modeA.rotationIsDir; }
    void setRotationIsDir(bool t) { _modeA.rotationIsDir = t; }

    // Radius mode.
    float getStartRadius() const { return _modeB.startRadius; }
    void setStartRadius(float r) { _modeB.startRadius = r; }
    float getStartRadiusVar() const { return _modeB.startRadiusVar; }
    void setStartRadiusVar(float r) { _modeB.startRadiusVar = r; }
    float getEndRadius() const { return _modeB.endRadius; }
    void setEndRadius(float r) { _modeB.endRadius = r; }
    float getEndRadiusVar() const { return _modeB.endRadiusVar; }
    void setEndRadiusVar(float r) { _modeB.endRadiusVar = r; }
    // Degrees per second.
    float getRotatePerSecond() const { return _modeB.rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _modeB.rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _modeB.rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { _modeB.rotatePerSecondVar = degrees; }

    // Seconds of emission; DURATION_INFINITY emits for ever.
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    // Where particles start, relative to the emitter.
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& pos) { _posVar = pos; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    // Degrees, counter-clockwise from +x.
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }

    float getStartSize() const { return _startSize; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    // Spin in degrees.
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float v) { _startSpin = v; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float v) { _endSpin = v; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float v) { _endSpinVar = v; }
    // Particles per second.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }

    int getTotalParticles() const { return _totalParticles; }
    // Resizes the pool; live particles beyond the new size are dropped.
    virtual void setTotalParticles(int totalParticles);
    int getParticleCount() const { return _particleCount; }
    const tParticle* getParticles() const { return _particles.data(); }

    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    Texture2D* getTexture() const { return _texture; }
    // Null restores the built-in soft dot.
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    bool isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }
    // True: ADDITIVE; false: the usual alpha blending.
    void setBlendAdditive(bool value);
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }

    // The plist this system was set up from (full path), "" when configured in code.
    const std::string& getResourceFile() const { return _plistFile; }

    // The built-in texture: a soft white dot, shared by systems without a texture of their own.
    static Texture2D* getDefaultTexture();

protected:
    ParticleSystem();
    ~ParticleSystem() override;

    // Moves a live particle's drawing to newPosition (node space); the quad system builds its quad here.
    virtual void updateQuadWithParticle(tParticle* particle, const Vec2& newPosition);
    // Called after each update with the live particles in place.
    virtual void postStep() {}
    // The pool was resized.
    virtual void onTotalParticlesChanged() {}

    std::vector<tParticle> _particles;
    int _particleIdx = 0;
    int _particleCount = 0;
    int _totalParticles = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _isActive = true;
    bool _isAutoRemoveOnFinish = false;

    struct {
        Vec2 gravity;
        float speed = 0;
        float speedVar = 0;
        float tangentialAccel = 0;
        float tangentialAccelVar = 0;
        float radialAccel = 0;
        float radialAccelVar = 0;
        bool rotationIsDir = false;
    } _modeA;

    struct {
        float startRadius = 0;
        float startRadiusVar = 0;
        float endRadius = 0;
        float endRadiusVar = 0;
        float rotatePerSecond = 0;
        float rotatePerSecondVar = 0;
    } _modeB;

    float _duration = static_cast<float>(DURATION_INFINITY);
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0;
    float _lifeVar = 0;
    float _angle = 0;
    float _angleVar = 0;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0;
    float _startSizeVar = 0;
    float _endSize = 0;
    float _endSizeVar = 0;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0;
    float _startSpinVar = 0;
    float _endSpin = 0;
    float _endSpinVar = 0;
    float _emissionRate = 0;
    float _yCoordFlipped = 1;

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    PositionType _positionType = PositionType::FREE;
    std::string _plistFile;
};

NS_CC_END
