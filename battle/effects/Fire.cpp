/*
 * Builds additive flame particle systems and the two-part wild fire made from them. Fire,
 * FireGroove and FireCircle fill a FireLook and hand it to setUpFire, which applies it to the
 * system; FireCircle then adds its own motion and particle placement. The createWildFire functions
 * put a jet and a patch near the target, as siblings under the given parent, with a WildFire node
 * whose timer later takes both away. The init of a particle fire also sets a default screen
 * position, which the creating code may overwrite.
 */
#include "battle/effects/Fire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

NS_CC_BEGIN

namespace {

// Filled by position in the init methods below, so the order of the fields must match the order of
// the values there. Times are in seconds, with a duration of -1 for endless emission, and angles
// are in degrees.
struct FireLook {
    int total;
    float duration, speed, speedVar, angle, angleVar, life, startSize, startSizeVar, endSize;
    Vec2 posVar;
    Color4F startColor, endColor, endColorVar;
};

float designWidth() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getDesignResolutionSize().width : 0.0f;
}

// The shared set-up of the three fires; false when the engine cannot make the system.
bool setUpFire(ParticleSystem* system, const FireLook& look) {
    // Has to come first: it allocates the particles and resets settings that the calls below
    // change.
    if (!system->initWithTotalParticles(look.total)) return false;
    system->setDuration(look.duration);
    // The gravity, acceleration and speed setters assert this mode, so it is set before them.
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setGravity(Vec2::ZERO);
    system->setRadialAccel(0);
    system->setRadialAccelVar(0);
    system->setSpeed(look.speed);
    system->setSpeedVar(look.speedVar);
    system->setAngle(look.angle);
    system->setAngleVar(look.angleVar);
    system->setPosVar(look.posVar);
    system->setLife(look.life);
    system->setLifeVar(0);
    system->setStartSize(look.startSize);
    system->setStartSizeVar(look.startSizeVar);
    system->setEndSize(look.endSize);
    system->setEndSizeVar(0);
    system->setStartColor(look.startColor);
    system->setStartColorVar(Color4F(0, 0, 0, 0));
    system->setEndColor(look.endColor);
    system->setEndColorVar(look.endColorVar);
    // A zero life would make the rate infinite; such a fire emits nothing.
    system->setEmissionRate(look.life > 0 ? static_cast<float>(look.total) / look.life : 0.0f);
    static const std::string image = "images/fire.png";
    if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image))
        system->setTexture(texture);
    else
        log("fire without its image [%s]", image.c_str());
    // Set after the texture, because setTexture may adjust the blend function to the image's
    // alpha. In additive blending black adds no light, so a colour that runs to black fades out.
    system->setBlendAdditive(true);
    return true;
}

}  // namespace

bool Fire::init() {
    FireLook look{50,
                  -1,
                  20,
                  2,
                  90,
                  5,
                  1.35f,
                  15,
                  5,
                  15,
                  Vec2(15, 0),
                  Color4F(0.56f, 0.15f, 0.02f, 1),
                  Color4F(0, 0, 0, 1),
                  Color4F(0.1f, 0.1f, 0, 0)};
    if (!setUpFire(this, look)) return false;
    setPosition(Vec2(designWidth() / 2, 60));
    return true;
}

bool FireGroove::init(int angle, float lifeFactor, float duration) {
    // Flames fly at about 50 points a second, so their life sets the reach: a factor of 1 gives
    // 2.15 s and about 107 points, a factor of 2 doubles both. Black at the mouth and orange at
    // the end, the jet brightens as it travels.
    FireLook look{150,
                  duration,
                  50,
                  5,
                  static_cast<float>(angle),
                  0,
                  2.15f * lifeFactor,
                  15,
                  5,
                  15,
                  Vec2(5, 0),
                  Color4F(0, 0, 0, 1),
                  Color4F(0.76f, 0.25f, 0.12f, 1),
                  Color4F(0.1f, 0.1f, 0, 0)};
    if (!setUpFire(this, look)) return false;
    setPosition(Vec2(designWidth() / 2, 60));
    return true;
}

bool FireGroove::init(int angle, float duration) {
    return init(angle, 1.0f, duration);
}

bool FireCircle::init(Vec2 move, float delay, float moveTime, float duration) {
    return init(move, Vec2(80, 40), delay, moveTime, duration);
}

bool FireCircle::init(Vec2 move, Vec2 size, float delay, float moveTime, float duration) {
    // One particle for 20 square points, but at least 100: 80 x 40 gives 3200 / 20 = 160, while 20
    // x 15 gives 15 and is raised to 100.
    const int total = std::max(100, static_cast<int>(size.x * size.y) / 20);
    FireLook look{total,
                  duration,
                  20,
                  2,
                  90,
                  45,
                  0.3f,
                  35,
                  10,
                  35,
                  Vec2(size.x * size.x, size.y * size.y),
                  Color4F(0.56f, 0.1f, 0, 1),
                  Color4F(0, 0, 0, 1),
                  Color4F(0, 0, 0, 0)};
    if (!setUpFire(this, look)) return false;
    setEmissionRate(static_cast<float>(total) / 0.3f);
    // Unseen until the delay is over, then grows while it moves. The move is relative and reads
    // its start only when its turn comes, so a position set right after creation still counts.
    setScale(0);
    runAction(Sequence::create(
        DelayTime::create(delay),
        Spawn::create(MoveBy::create(moveTime, move), ScaleTo::create(moveTime, 1, 1), nullptr),
        DelayTime::create(duration), nullptr));
    return true;
}

void FireCircle::initParticle(tParticle* particle) {
    // The base call sets life, colour, size and speed, but also a position, so the ellipse has to
    // be written after it.
    ParticleFire::initParticle(particle);
    const Vec2 var = getPosVar();
    // The variance holds the squares of the size passed to init. For 80 x 40 it is (6400, 1600),
    // so k is 0.25 and r about 6597. A zero width takes k = 1 to avoid dividing by zero.
    const float k = var.x != 0 ? var.y / var.x : 1.0f;
    const float r = std::sqrt(var.x * var.x + var.y * var.y);
    const float theta =
        2.0f * static_cast<float>(M_PI) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // The root spreads the particles evenly over the area instead of crowding them at the centre.
    // With r = 6597 the largest rho is about 81.
    const float rho = std::sqrt(r * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
    particle->pos = Vec2(std::cos(theta) * rho, std::sin(theta) * rho * k);
}

bool WildFire::init() {
    if (!Node::init()) return false;
    runAction(Sequence::create(DelayTime::create(10.0f), CallFunc::create([this] {
                                   // Keeps the node alive to the end of the callback, since
                                   // removeFromParent may drop the last other reference.
                                   IntrusivePtr<WildFire> self(this);
                                   // Jet and patch are siblings of this node, not children, so
                                   // they would stay behind if only the node were removed. Code
                                   // that removes either one earlier must also null its pointer.
                                   if (_jet) _jet->removeFromParent();
                                   if (_patch) _patch->removeFromParent();
                                   _jet = _patch = nullptr;
                                   removeFromParent();
                               }),
                               nullptr));
    return true;
}

void WildFire::addFire(Node* node) {
    if (!node) return;
    if (IntrusivePtr<Fire> fire = ::create<Fire>()) {
        fire->setPosition(Vec2(70, 102));
        node->addChild(fire.get(), 101);
    }
}

namespace {

struct WildFireDirection {
    Vec2 jetOffset;
    int jetAngle;
    float lifeFactor;
    bool jetInFront;
    Vec2 patchOffset, patchMove;
    float patchDelay;
};

// A fire that cannot be made is left out; the rest is still built.
WildFire* createWildFire(Node* target, Node* parent, const WildFireDirection& d) {
    if (!target || !parent) return nullptr;
    IntrusivePtr<WildFire> wild = ::create<WildFire>();
    if (!wild) return nullptr;
    const int z = target->getLocalZOrder();
    const Vec2 p = target->getPosition();
    if (IntrusivePtr<FireGroove> jet = ::create<FireGroove>(d.jetAngle, d.lifeFactor, 4.0f)) {
        jet->setPosition(p + d.jetOffset);
        parent->addChild(jet.get(), d.jetInFront ? z + 1 : z - 1000);
        wild->_jet = jet.get();
    }
    if (IntrusivePtr<FireCircle> patch = ::create<FireCircle>(d.patchMove, d.patchDelay, 2.0f, 7.0f)) {
        patch->setPosition(p + d.patchOffset);
        parent->addChild(patch.get(), z - 1000);
        // A negative global order draws the patch before all nodes of global order 0, whatever
        // their local order.
        patch->setGlobalZOrder(-1);
        wild->_patch = patch.get();
    }
    parent->addChild(wild.get());
    return wild.get();
}

}  // namespace

// The numbers are tuned together: a jet from (-3, 32) at -60 degrees reaches about 107 points, to
// roughly (51, -61), close to the patch's start at (40, -50). The patch begins to grow after 2 s,
// about when the first flames get there. The 135 variant is the mirror image, with x negated.
WildFire* createWildFire45(Node* target, Node* parent) {
    return createWildFire(target, parent,
                          {Vec2(-3, 32), -60, 1.0f, true, Vec2(40, -50), Vec2(80, -40), 2.0f});
}

WildFire* createWildFire135(Node* target, Node* parent) {
    return createWildFire(target, parent,
                          {Vec2(3, 32), -120, 1.0f, true, Vec2(-40, -50), Vec2(-80, -40), 2.0f});
}

// Half the life factor halves the reach to about 54 points, so the patch starts closer and its
// delay drops to 1 s. The 315 variant mirrors this one.
WildFire* createWildFire225(Node* target, Node* parent) {
    return createWildFire(target, parent, {Vec2(3, 32), 210, 0.5f, false, Vec2(-40, 0), Vec2(-80, 40), 1.0f});
}

WildFire* createWildFire315(Node* target, Node* parent) {
    return createWildFire(target, parent, {Vec2(-3, 32), -30, 0.5f, false, Vec2(40, 0), Vec2(80, 40), 1.0f});
}

NS_CC_END
