/*
 * Simulates a particle emitter over a fixed pool whose live particles always fill the first
 * _particleCount slots. Settings come from code or from a particle file; initParticle rolls each
 * particle's own values from them, and update() emits, ages, moves and retires particles once per
 * scheduled tick. The results go out through updateQuadWithParticle for each survivor and postStep
 * at the end of the pass. Updates are scheduled only between onEnter and onExit.
 */
#include "2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/ParticleSystemPlist.h"
#include "base/Console.h"
#include "base/Director.h"
#include "base/RandomHelper.h"
#include "desktop/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {

// A pool this large is a broken file, not an effect; it would only exhaust memory.
constexpr int kMaxParticles = 100000;

// -1..1 from the shared engine, so a seeded engine replays an effect exactly.
float randomMinus1To1() {
    // A float holds 24 bits exactly, so nothing is rounded: 0 maps to -1, 8388608 to 0, and the
    // largest value to just under 1.
    uint32_t bits = RandomHelper::getEngine()() >> 8;  // 24 bits
    return static_cast<float>(bits) * (2.0f / 16777216.0f) - 1.0f;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Each channel gets its own draw, so variance can shift the hue as well as the brightness.
// Separate statements fix the order of the draws, which a seeded replay depends on.
Color4F variedColor(const Color4F& base, const Color4F& var) {
    Color4F c;
    c.r = clamp01(base.r + var.r * randomMinus1To1());
    c.g = clamp01(base.g + var.g * randomMinus1To1());
    c.b = clamp01(base.b + var.b * randomMinus1To1());
    c.a = clamp01(base.a + var.a * randomMinus1To1());
    return c;
}

// Keeps the trailing slash, so "fx/fire.plist" gives "fx/". A path without a slash gives an empty
// string, which leaves the texture name as the file wrote it.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    CC_SAFE_RELEASE(_texture);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    return initialisedOrNull(p, p->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* p = new ParticleSystem();
    return initialisedOrNull(p, p->initWithTotalParticles(numberOfParticles));
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

// Puts the emitter back to its starting state, so it has to run before settings are applied. A
// texture that is already set survives; otherwise the default one is installed.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init()) return false;
    _particleCount = 0;
    _particleIdx = 0;
    _emitCounter = 0;
    _elapsed = 0;
    _isActive = true;
    _totalParticles = 0;
    setTotalParticles(numberOfParticles);
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    _yCoordFlipped = 1;
    if (!_texture) setTexture(nullptr);
    return true;
}

// Resizes the pool, treating negative counts as 0. Shrinking drops the live particles beyond the
// new end. Every slot i carries atlasIndex i, a rule update() preserves when it moves particles
// between slots.
void ParticleSystem::setTotalParticles(int totalParticles) {
    if (totalParticles > kMaxParticles) {
        log("ParticleSystem: too many particles [%d], using %d", totalParticles, kMaxParticles);
        totalParticles = kMaxParticles;
    }
    totalParticles = std::max(0, totalParticles);
    _particles.resize(totalParticles);
    _totalParticles = totalParticles;
    _particleCount = std::min(_particleCount, _totalParticles);
    for (int i = 0; i < _totalParticles; ++i)
        _particles[i].atlasIndex = i;
    // Called last, so the handler sees the pool and the counts already in agreement.
    onTotalParticlesChanged();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string full =
        plistFile.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (full.empty()) {
        log("ParticleSystem: cannot find particle file [%s]", plistFile.c_str());
        return false;
    }
    std::string xml = FileUtils::getInstance()->getStringFromFile(full);
    ParticleDictionary dict;
    if (xml.empty() || !dict.initWithData(xml.data(), xml.size()) || dict.size() == 0) {
        log("ParticleSystem: not a particle file [%s]", plistFile.c_str());
        return false;
    }
    // Set before the dictionary is read, because the messages there name this path and an embedded
    // texture without a name is cached under it.
    _plistFile = full;
    return initWithDictionary(dict, folderOf(full));
}

bool ParticleSystem::initWithDictionary(const ParticleDictionary& dict, const std::string& dirname) {
    // Every setting comes from the file: what the system had before is dropped.
    CC_SAFE_RELEASE_NULL(_texture);
    // Comes before the other settings because it resets the blend function and emitter mode, and
    // because the emission rate below needs the final, clamped pool size.
    if (!initWithTotalParticles(dict.integer("maxParticles"))) return false;

    _angle = static_cast<float>(dict.number("angle"));
    _angleVar = static_cast<float>(dict.number("angleVariance"));
    _duration = static_cast<float>(dict.number("duration"));

    if (dict.has("blendFuncSource") || dict.has("blendFuncDestination")) {
        _blendFunc.src = static_cast<GLenum>(dict.integer("blendFuncSource"));
        _blendFunc.dst = static_cast<GLenum>(dict.integer("blendFuncDestination"));
    } else {
        // Older files name only the additive flag; without either the particles would not show.
        _blendFunc = dict.boolean("blendAdditive") ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }

    // Reads four numbers by adding a suffix to the prefix: "startColor" looks up "startColorRed",
    // "startColorGreen", "startColorBlue" and "startColorAlpha".
    auto color = [&dict](const char* prefix) {
        std::string p = prefix;
        return Color4F(
            static_cast<float>(dict.number(p + "Red")), static_cast<float>(dict.number(p + "Green")),
            static_cast<float>(dict.number(p + "Blue")), static_cast<float>(dict.number(p + "Alpha")));
    };
    _startColor = color("startColor");
    _startColorVar = color("startColorVariance");
    _endColor = color("finishColor");
    _endColorVar = color("finishColorVariance");

    _startSize = static_cast<float>(dict.number("startParticleSize"));
    _startSizeVar = static_cast<float>(dict.number("startParticleSizeVariance"));
    _endSize = static_cast<float>(dict.number("finishParticleSize"));
    _endSizeVar = static_cast<float>(dict.number("finishParticleSizeVariance"));

    setPosition(static_cast<float>(dict.number("sourcePositionx")),
                static_cast<float>(dict.number("sourcePositiony")));
    _posVar = Vec2(static_cast<float>(dict.number("sourcePositionVariancex")),
                   static_cast<float>(dict.number("sourcePositionVariancey")));

    _startSpin = static_cast<float>(dict.number("rotationStart"));
    _startSpinVar = static_cast<float>(dict.number("rotationStartVariance"));
    _endSpin = static_cast<float>(dict.number("rotationEnd"));
    _endSpinVar = static_cast<float>(dict.number("rotationEndVariance"));

    int mode = dict.integer("emitterType");
    if (mode == 0) {
        _emitterMode = Mode::GRAVITY;
        _modeA.gravity =
            Vec2(static_cast<float>(dict.number("gravityx")), static_cast<float>(dict.number("gravityy")));
        _modeA.speed = static_cast<float>(dict.number("speed"));
        _modeA.speedVar = static_cast<float>(dict.number("speedVariance"));
        _modeA.radialAccel = static_cast<float>(dict.number("radialAcceleration"));
        _modeA.radialAccelVar = static_cast<float>(dict.number("radialAccelVariance"));
        _modeA.tangentialAccel = static_cast<float>(dict.number("tangentialAcceleration"));
        _modeA.tangentialAccelVar = static_cast<float>(dict.number("tangentialAccelVariance"));
        _modeA.rotationIsDir = dict.boolean("rotationIsDir");
    } else if (mode == 1) {
        _emitterMode = Mode::RADIUS;
        // The file's maximum radius is where particles start and its minimum is where they end, so
        // they spiral inward when the maximum is the larger.
        _modeB.startRadius = static_cast<float>(dict.number("maxRadius"));
        _modeB.startRadiusVar = static_cast<float>(dict.number("maxRadiusVariance"));
        _modeB.endRadius = static_cast<float>(dict.number("minRadius"));
        _modeB.endRadiusVar = static_cast<float>(dict.number("minRadiusVariance"));
        _modeB.rotatePerSecond = static_cast<float>(dict.number("rotatePerSecond"));
        _modeB.rotatePerSecondVar = static_cast<float>(dict.number("rotatePerSecondVariance"));
    } else {
        log("ParticleSystem: unknown emitter type [%d] in [%s]", mode, _plistFile.c_str());
        return false;
    }

    _life = static_cast<float>(dict.number("particleLifespan"));
    _lifeVar = static_cast<float>(dict.number("particleLifespanVariance"));
    // The rate that keeps the pool just full: 200 particles living 4 seconds give 50 a second. A
    // life of 0 or less gives rate 0, which update() takes as no emission, and avoids the
    // division.
    _emissionRate = _life > 0 ? _totalParticles / _life : 0;
    _yCoordFlipped = dict.has("yCoordFlipped") ? static_cast<float>(dict.integer("yCoordFlipped", 1)) : 1.0f;
    // This factor multiplies vertical movement, so 0 would flatten the effect onto a line.
    if (_yCoordFlipped == 0) _yCoordFlipped = 1;

    // The texture: beside the plist first, then the image embedded in the file.
    std::string textureName = dict.string("textureFileName");
    // Only the file name is kept: "art/spark.png" in a plist from "fx/" becomes "fx/spark.png".
    // Absolute paths are left alone.
    if (!textureName.empty() && !dirname.empty() && textureName[0] != '/')
        textureName = dirname + textureName.substr(textureName.find_last_of('/') + 1);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = nullptr;
    if (cache && !textureName.empty()) {
        // Asking the cache first avoids reloading the file. It can also find an embedded image
        // that an earlier load stored under this name further down.
        texture = cache->getTextureForKey(textureName);
        if (!texture && FileUtils::getInstance()->isFileExist(textureName))
            texture = cache->addImage(textureName);
    }
    std::string embedded = dict.string("textureImageData");
    if (!texture && !embedded.empty()) {
        std::vector<unsigned char> packed, bytes;
        auto* image = new Image();
        // The steps run in order and stop at the first failure, which leaves the texture null and
        // the effect still usable.
        if (decodeBase64(embedded, packed) && inflateMaybeCompressed(packed, bytes) &&
            image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()))) {
            texture =
                cache ? cache->addImage(image, textureName.empty() ? _plistFile : textureName) : nullptr;
        } else {
            log("ParticleSystem: cannot decode the embedded texture of [%s]", _plistFile.c_str());
        }
        // Drops the reference from new on both paths; the image was only needed to make the
        // texture.
        image->release();
    }
    if (!texture && !textureName.empty())
        log("ParticleSystem: cannot load texture [%s] of [%s]", textureName.c_str(), _plistFile.c_str());
    // Null is allowed here and selects the default dot, so a missing texture does not fail the
    // load.
    setTexture(texture);
    return true;
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    // The first slot after the live ones is reused. Its atlasIndex already matches the slot, and
    // initParticle leaves it untouched.
    tParticle* particle = &_particles[_particleCount];
    initParticle(particle);
    ++_particleCount;
    return true;
}

// Rolls one particle's values around the emitter's settings. Changes over time are stored as rates
// per second, so update() only multiplies them by dt. The order of the random calls is part of
// what a seeded replay reproduces.
void ParticleSystem::initParticle(tParticle* particle) {
    particle->timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());

    particle->pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    particle->pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start = variedColor(_startColor, _startColorVar);
    Color4F end = variedColor(_endColor, _endColorVar);
    particle->color = start;
    float life = particle->timeToLive > 0 ? particle->timeToLive : 1.0f;
    // Spreads the change over the lifetime so the end colour is reached at death: red going from 1
    // to 0 in 2 seconds changes by -0.5 a second.
    particle->deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                                   (end.b - start.b) / life, (end.a - start.a) / life);

    float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    particle->size = startSize;
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        particle->deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        particle->deltaSize = (endSize - startSize) / life;
    }

    float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    // Remembers where the emitter was at birth, in the same space update() uses for its current
    // position. Other position types leave startPos unset, and update() does not read it for them.
    if (_positionType == PositionType::FREE)
        particle->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle->startPos = _position;

    float a = CC_DEGREES_TO_RADIANS(_angle + _angleVar * randomMinus1To1());
    if (_emitterMode == Mode::GRAVITY) {
        Vec2 v(std::cos(a), std::sin(a));
        float s = _modeA.speed + _modeA.speedVar * randomMinus1To1();
        particle->modeA.dir = v * s;
        particle->modeA.radialAccel = _modeA.radialAccel + _modeA.radialAccelVar * randomMinus1To1();
        particle->modeA.tangentialAccel =
            _modeA.tangentialAccel + _modeA.tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin with the launch heading. The particle does not follow later
        // turns; only the spin rate computed above changes its rotation afterwards.
        if (_modeA.rotationIsDir) particle->rotation = -CC_RADIANS_TO_DEGREES(particle->modeA.dir.getAngle());
    } else {
        float startRadius = _modeB.startRadius + _modeB.startRadiusVar * randomMinus1To1();
        float endRadius = _modeB.endRadius + _modeB.endRadiusVar * randomMinus1To1();
        particle->modeB.radius = startRadius;
        // The marker is tested on the configured radius, before variance is added, because a
        // varied value would no longer equal it.
        particle->modeB.deltaRadius =
            _modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0 : (endRadius - startRadius) / life;
        particle->modeB.angle = a;
        // Holds radians per second despite its name, matching modeB.angle: a setting of 90 degrees
        // is stored as about 1.57.
        particle->modeB.degreesPerSecond =
            CC_DEGREES_TO_RADIANS(_modeB.rotatePerSecond + _modeB.rotatePerSecondVar * randomMinus1To1());
    }
}

// Ends emission only; particles already alive play out their remaining life in update().
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Live particles are not removed here. With no time left they are retired by the next
    // update(), and because the system is active again, emptying the pool then does not trigger
    // auto-removal.
    for (_particleIdx = 0; _particleIdx < _particleCount; ++_particleIdx)
        _particles[_particleIdx].timeToLive = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The scheduler runs lower priorities first, so particles update after nodes scheduled at the
    // default priority 0 have moved.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Emission comes first, so particles born in this call are also aged and moved by the full dt.
void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate > 0) {
        float rate = 1.0f / _emissionRate;
        // Time is not banked while the pool is full; otherwise the backlog would burst out as soon
        // as slots came free.
        if (_particleCount < _totalParticles) _emitCounter += dt;
        // The remainder carries over between frames. At 50 a second each particle costs 0.02 s, so
        // a dt of 0.05 emits two and keeps 0.01.
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    Vec2 currentPosition = Vec2::ZERO;
    if (_positionType == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        currentPosition = _position;

    _particleIdx = 0;
    // The index advances only past survivors. A retired slot is refilled from the end and has to
    // be examined again in the same pass.
    while (_particleIdx < _particleCount) {
        tParticle* p = &_particles[_particleIdx];
        p->timeToLive -= dt;
        if (p->timeToLive > 0) {
            if (_emitterMode == Mode::GRAVITY) {
                Vec2 radial = Vec2::ZERO;
                // A particle exactly at the origin has no outward direction, so it gets neither
                // radial nor tangential pull.
                if (p->pos.x != 0 || p->pos.y != 0) radial = p->pos.getNormalized();
                // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
                Vec2 tangential(-radial.y, radial.x);
                radial = radial * p->modeA.radialAccel;
                tangential = tangential * p->modeA.tangentialAccel;
                Vec2 accel = (radial + tangential + _modeA.gravity) * dt;
                // Velocity is updated before position, so this step's acceleration already affects
                // this step's movement.
                p->modeA.dir = p->modeA.dir + accel;
                p->pos.x += p->modeA.dir.x * dt;
                p->pos.y += p->modeA.dir.y * dt * _yCoordFlipped;
            } else {
                p->modeB.angle += p->modeB.degreesPerSecond * dt;
                p->modeB.radius += p->modeB.deltaRadius * dt;
                // Position is rebuilt from angle and radius each time, replacing the one rolled at
                // birth. The minus signs put angle 0 with radius 10 at (-10, 0).
                p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius * _yCoordFlipped;
            }
            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            p->size = std::max(0.0f, p->size + p->deltaSize * dt);
            p->rotation += p->deltaRotation * dt;

            // Takes back the emitter's movement since birth, so older particles stay behind when
            // it moves. Born with the emitter at x 100, at offset 5 and with the emitter now at
            // 130, an unrotated, unscaled system draws it at 5 - 30 = -25, still 105 in the world.
            Vec2 newPos = p->pos;
            if (_positionType == PositionType::FREE || _positionType == PositionType::RELATIVE)
                newPos = p->pos - (currentPosition - p->startPos);
            updateQuadWithParticle(p, newPos);
            ++_particleIdx;
        } else {
            // Filling the gap with the last live particle keeps the live range unbroken without
            // shifting the rest, though their order changes. With five alive and slot 1 expiring,
            // the particle in slot 4 moves to slot 1 and takes atlasIndex 1.
            if (_particleIdx != _particleCount - 1) {
                unsigned int index = p->atlasIndex;
                *p = _particles[_particleCount - 1];
                p->atlasIndex = index;
                _particles[_particleCount - 1].atlasIndex = _particleCount - 1;
            }
            --_particleCount;
            if (_particleCount == 0 && _isAutoRemoveOnFinish && !_isActive) {
                unscheduleUpdate();
                if (_parent) _parent->removeChild(this, true);
                // Removal may release the last reference to this system, so no member may be
                // touched afterwards and postStep is skipped.
                return;
            }
        }
    }
    postStep();
}

void ParticleSystem::updateWithNoTime() {
    // A zero step neither moves nor ages anything but passes every live particle on again, and it
    // retires those with no time left, as after resetSystem.
    update(0.0f);
}

void ParticleSystem::updateQuadWithParticle(tParticle* /*particle*/, const Vec2& /*newPosition*/) {}

// Holds one reference to the current texture, which the destructor gives back. Null stands for the
// default dot, so that is what gets compared and retained.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture) texture = getDefaultTexture();
    if (_texture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

// Overwrites both blend factors, so passing false also discards a custom pair read from a file.
void ParticleSystem::setBlendAdditive(bool value) {
    _blendFunc = value ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Texture2D* ParticleSystem::getDefaultTexture() {
    // Built on the first call and then shared by every system that has no texture of its own.
    static Texture2D* dot = [] {
        const int n = 32;
        std::vector<unsigned char> rgba(n * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Measures from pixel centres, scaled so the edge of the image is at 1: column 0
                // gives -0.96875 and column 31 gives 0.96875, which keeps the dot symmetrical.
                float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                unsigned char* px = &rgba[(y * n + x) * 4];
                px[0] = px[1] = px[2] = 255;
                // Squaring softens the edge: halfway out, alpha is 0.25, stored as 64. Colour
                // stays white so the particle's own colour can tint it.
                px[3] = static_cast<unsigned char>(a * a * 255.0f + 0.5f);
            }
        }
        auto* t = new Texture2D();
        t->initWithData(rgba.data(), n, n);
        return t;  // kept for the whole run
    }();
    return dot;
}

NS_CC_END
