/*
 * A bullet is a unit that flies from its start to an aim on its target, in a straight line or
 * along an arc, and deals its hit on arrival. init reads the description and fixes the aim,
 * updateReadyFire moves it each frame and pushes EVENT_DIE on arrival, and onDie decides between
 * hit and miss. Shooter and target are held from init until onDie or clear lets them go.
 */
#include "battle/bullets/Bullet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/data/UnitSchema.h"
#include "battle/units/RangedValue.h"
#include "battle/units/UnitParams.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/Geometry.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// A uniform draw in [-1, 1], whatever the library's RAND_MAX.
float signedRand() {
    return 2.0f * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 1.0f;
}

}  // namespace

bool Bullet::init(const std::string& path, Unit* shooter, Unit* target, Vec2 start, float angle) {
    // Between 0.6 and 1.4. Set before Unit::init so that a duration in the description can replace
    // it.
    _parabolicDuration = 1.0f + 0.4f * signedRand();
    // A unit keeps its defaults for a description it cannot read; a bullet without one is not fired.
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) {
        log("cannot load bullet description [%s]", path.c_str());
        return false;
    }
    if (!Unit::init("", path)) return false;
    _shooter = shooter;
    _target = target;
    if (_shooter) {
        // Set after the description is read, so the shooter's values win over the file's.
        setDamageBySector(_shooter->getDamageBySector());
        setSectorAngle(_shooter->getSectorAngle());
        setAllowTargets(_shooter->getAllowTargets());
    }
    setUnitType(UNIT_TYPE_BULLET);
    if (_target) {
        _aimOffset = paramPoint(_target->getParamCollection(), _target->getName(), "bodypart", _bodyPart);
        if (!_target->getParamCollection().get("random_bullet").empty()) {
            const Vec2 size = unitParamPoint(*_target, "random_bullet");
            // Drawn in separate statements, because C++ does not fix the order in which arguments
            // are evaluated. Size (20, 10) with draws 0.5 and -1 shifts the aim by (5, -5).
            const float rx = signedRand();
            const float ry = signedRand();
            _aimOffset += Vec2(rx * size.x * 0.5f, ry * size.y * 0.5f);
        }
    }
    _start = start;
    updateAim();
    // An arc without a height of its own gets 200, or it would fly flat.
    if (_trajectory == 1 && _parabolicHeight == 0) _parabolicHeight = 200;
    _elapsed = 0;
    setRotation(angle);
    placeFlying(start);
    return true;
}

bool Bullet::setProperty(const std::string& name, const std::string& value) {
    auto flag = [](const std::string& name, const std::string& value) {
        // A value the schema refuses counts as off.
        return SchemaReader(kav::data::kBulletSchema, xmlLoader::loading_file())
                   .value("unit", name, value)
                   .value_or(0) != 0;
    };
    if (name == "trajectory") {
        if (value == "line")
            _trajectory = 0;
        else if (value == "parabolic")
            _trajectory = 1;
        else
            log("unknown bullet trajectory [%s]", value.c_str());
    } else if (name == "parabolicheight") {
        _parabolicHeight =
            rangedValue(kav::data::kBulletSchema, xmlLoader::loading_file(), "unit", name, value);
    } else if (name == "parabolicduration") {
        // Without end, the bullet would fly for ever.
        _parabolicDuration =
            rangedValue(kav::data::kBulletSchema, xmlLoader::loading_file(), "unit", name, value);
    } else if (name == "steering") {
        _steering = flag(name, value);
    } else if (name == "bodypart") {
        _bodyPart = value;
    } else if (name == "stuck") {
        _stuck = flag(name, value);
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

void Bullet::updateAim() {
    if (!_target) return;
    // A zero aim means not yet set. Without steering the first aim stays, so a target that moves
    // on can be missed; with steering the aim follows it.
    if (_aim == Vec2::ZERO || _steering) _aim = _target->getPosition() + _aimOffset;
}

void Bullet::placeFlying(const Vec2& position) {
    setPosition(position);
    // A lower y is drawn in front: y 100 gives -100, above the -300 of y 300. Sky bullets get 9000
    // instead and so lie over those.
    const float z = getAdditionalZOrder() + (getUnitLayer() == UNIT_LAYER_SKY ? 9000.0f : -position.y);
    setLocalZOrder(static_cast<int>(z));
}

void Bullet::updateReadyFire(float dt) {
    // Without a target there is nowhere to fly: the flight ends at once.
    if (!_target) {
        pushEvent(EVENT_DIE);
        return;
    }
    updateAim();
    const Vec2 current = getPosition();
    Vec2 next = current;
    bool arrived = false;
    if (_trajectory == 0) {
        const float d = current.distance(_aim);
        const float radius = getRadius();
        // This also catches a distance of 0, so the division below has a non-zero d.
        if (radius * radius >= d * d) {
            arrived = true;
        } else {
            const float step = getMover().getVelocity() * dt;
            // The step is capped at the remaining way: velocity 600 over 0.05 is 30, but with 25
            // left it moves 25.
            next = current + (_aim - current) / d * std::min(step, d);
        }
    } else {
        _elapsed += dt;
        // The share of the flight done, at most 1; a duration of 0 lands at once.
        const float f = _parabolicDuration > 0 ? std::min(_elapsed / _parabolicDuration, 1.0f) : 1.0f;
        next = _start + (_aim - _start) * f;
        // The factor is 0 at both ends and 1 halfway. With height 200, f = 0.25 lifts the bullet
        // by 150 and f = 0.5 by 200.
        next.y += (1 - (2 * f - 1) * (2 * f - 1)) * _parabolicHeight;
        if (f >= 1) {
            // Placed before the event, as onDie measures the hit from the bullet's position.
            setPosition(next);
            arrived = true;
        }
    }
    if (arrived) {
        Node* parentBefore = getParent();
        pushEvent(EVENT_DIE);
        // Stuck into its target in this frame: keep the place the sticking gave.
        if (getParent() != parentBefore) return;
        if (_trajectory == 0) return;
    }
    // Tested again because onDie may have released the target during the event above.
    if (_target) setRotation(getAngle(_trajectory == 0 ? _target->getPosition() - next : next - current));
    placeFlying(next);
}

void Bullet::onDie() {
    if (!_shooter || !_target) {
        // Nothing to hit; the bullet still leaves the board.
        setHealth(0);
        return;
    }
    // Worked out from where the target is now, without the random offset, so scatter and movement
    // both count in the distance.
    const Vec2 hitPoint = _target->getPosition() + paramPoint(_target->getParamCollection(),
                                                              _target->getName(), "bodypart", _bodyPart);
    const float d = getPosition().distance(hitPoint);
    getEffects() = _shooter->getEffects();
    // A sector bullet hits at whatever distance. Otherwise radius 20 hits at 15 and misses at 25.
    const bool hits = getRadius() > d || getDamageBySector();
    if (!hits) {
        // A miss: no attack and no "on_die", but the bullet leaves the board like any other.
        setHealth(0);
        _shooter.reset();
        _target.reset();
        return;
    }
    // The side is derived from the unit type, so the bullet must carry the shooter's type for the
    // hit to count as the shooter's.
    setUnitType(_shooter->getUnitType());
    // Keeps the bullet alive through the hit and the change of parent below.
    IntrusivePtr<Unit> self(this);
    IntrusivePtr<Unit> target = _target;
    hit(target.get());
    Unit::onDie();
    if (_stuck && target) {
        Node* parent = target->getChildByName("bullet_node");
        if (!parent) parent = target.get();
        // Taken while the bullet still has its old parent, since the world position depends on it.
        const Vec2 world = convertToWorldSpace(Vec2::ZERO);
        setPosition(parent->convertToNodeSpace(world));
        // No cleanup, so the bullet's actions and schedules survive the move to the new parent.
        removeFromParentAndCleanup(false);
        parent->addChild(this, -10);
    }
    _shooter.reset();
    _target.reset();
}

void Bullet::addFrag() {
    // Credits the shooter, which works only until onDie or clear has released it.
    if (_shooter) _shooter->addFrag();
}

void Bullet::clear() {
    _shooter.reset();
    _target.reset();
}

NS_CC_END
