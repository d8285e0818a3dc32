/*
 * Shows lasting hit effects and keeps the tables that stop them from piling up. Electro and fire
 * share one path: init checks the status, builds the visuals and schedules update, which follows
 * the target until isFinished turns true. Flames enter their target in fireEffectTargets until
 * they are destroyed. Ice patches are laid by createIceEffects at points from computeIcePositions
 * and stored under their tower, where a later hit finds and renews them and finish takes them out.
 */
#include "battle/effects/UnitShotEffects.h"

#include <cmath>
#include <cstdlib>

#include "battle/board/RouteGeometry.h"
#include "battle/effects/Fire.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitParams.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

std::set<IntrusivePtr<Unit>> fireEffectTargets;
std::map<IntrusivePtr<Unit>, std::vector<IntrusivePtr<ShootsEffectsIce>>> iceEffectsByUnit;

void clearShotEffectTables() {
    // Moved out first: destroying a patch or a flame may look the tables up again.
    auto ice = std::move(iceEffectsByUnit);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. The old
    // entries die with the locals at the end of the function, when both tables are already empty
    // and usable.
    iceEffectsByUnit.clear();
    auto fire = std::move(fireEffectTargets);
    fireEffectTargets.clear();
}

namespace {

// Compared in double precision, as the limits are written.
bool statusOver(const Unit* target, float resist, float total) {
    // A target outside the running scene counts as over, so no effect starts on it. The double
    // comparison matters at the edge: a total of 0.001f is slightly above 0.001 and still counts
    // as active, which a float comparison would call over.
    return !target->isRunning() || target->getHealth() <= 0 || static_cast<double>(resist) > 1.01 ||
           static_cast<double>(total) <= 0.001;
}

}  // namespace

bool ShootsEffectsElectro::init(Unit* target, const Vec2& offset, float scale) {
    if (!target || !Sprite::init()) return false;
    _target = target;
    _offset = offset;
    // Needs _target, which is why the fields are set first. The call is virtual, as is
    // buildEffect, so flames going through this init are tested by their fire status and build
    // their own visuals.
    if (isFinished()) return false;
    buildEffect();
    setLocalZOrder(9999);
    setScale(scale);
    scheduleUpdate();
    return true;
}

bool ShootsEffectsElectro::isFinished() const {
    const UnitEffects& effects = _target->getEffects();
    return statusOver(_target.get(), effects.electroResist, effects.electroTotal);
}

void ShootsEffectsElectro::buildEffect() {}

void ShootsEffectsElectro::update(float) {
    if (isFinished()) {
        // The effect may be destroyed here, hence the immediate return.
        if (getParent()) removeFromParent();
        return;
    }
    setPosition(_target->getPosition() + _offset);
}

ShootsEffectsFire::~ShootsEffectsFire() {
    // Only the effect that made the entry may erase it. Flames refused by init are destroyed too,
    // and without the flag they could strike out the entry of those still burning.
    if (_registered) fireEffectTargets.erase(_target);
}

bool ShootsEffectsFire::init(const Vec2& offset, Unit* target, float scale) {
    // The entry lasts until the earlier flames are destroyed, not just removed from their parent,
    // so a kept reference to them blocks new ones.
    if (!target || fireEffectTargets.count(IntrusivePtr<Unit>(target))) return false;
    if (!ShootsEffectsElectro::init(target, offset, scale)) return false;
    setAnchorPoint(Vec2(0.5f, 0));
    // Registered only after the base init has succeeded, so a target whose fire status is already
    // over is not left marked as burning.
    fireEffectTargets.insert(_target);
    _registered = true;
    return true;
}

bool ShootsEffectsFire::isFinished() const {
    const UnitEffects& effects = _target->getEffects();
    return statusOver(_target.get(), effects.fireResist, effects.fireTotal);
}

void ShootsEffectsFire::buildEffect() {
    // A body of 100 x 75 gives a patch size of 20 x 15, for which FireCircle uses its minimum of
    // 100 particles.
    const Vec2 size = unitParamPoint(*_target, "bodysize") / 5.0f;
    const Vec2 centre = unitParamPoint(*_target, "bodycenter");
    if (IntrusivePtr<FireCircle> circle = ::create<FireCircle>(Vec2::ZERO, size, 0.0f, 0.1f, 3.0f)) {
        circle->setPosition(centre);
        addChild(circle.get());
    }
}

void ShootsEffectsFire::update(float dt) {
    // Replaces the fixed 9999 of the base init and follows the target's changing order. It must
    // precede the base update, which may destroy this object.
    setLocalZOrder(_target->getLocalZOrder() + 2);
    ShootsEffectsElectro::update(dt);
}

bool ShootsEffectsIce::init(const Vec2& position, float duration) {
    if (!Sprite::init()) return false;
    const std::string name = "gameother::ice" + std::to_string(std::rand() % 3 + 1) + ".png";
    SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(name);
    // Only the one frame drawn from the three is tried; a missing one makes the patch fail.
    if (!frame) {
        log("ice patch without its frame [%s]", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    _duration = duration;
    setLocalZOrder(-9999);
    setPosition(position);
    setOpacity(0);
    runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0.5f, 200), nullptr));
    scheduleUpdate();
    return true;
}

void ShootsEffectsIce::update(float dt) {
    _elapsed += dt;
    // For the first 1.5 s the opacity belongs to the fade-in action, 1 s of delay plus 0.5 s of
    // fading; writing it here would fight the action. A shorter duration therefore still keeps the
    // patch for 1.5 s.
    if (_elapsed <= 1.5f) return;
    // With a duration of 4 the factor is 1 up to 3 s, then falls: at 3.5 s it is 0.5 and the
    // opacity 100.
    const float left = std::max(0.0f, std::min(1.0f, _duration - _elapsed));
    setOpacity(static_cast<GLubyte>(200.0f * left));
    // Stays last, as finish may destroy the patch.
    if (_elapsed > _duration) finish();
}

void ShootsEffectsIce::renew(float duration) {
    // The fade-in is not run again. A patch renewed while fading out keeps its current opacity
    // until update takes over after 1.5 s.
    _duration = duration;
    _elapsed = 0;
}

void ShootsEffectsIce::finish() {
    IntrusivePtr<ShootsEffectsIce> self(this);  // the table may hold the last reference
    for (auto entry = iceEffectsByUnit.begin(); entry != iceEffectsByUnit.end(); ++entry) {
        auto& patches = entry->second;
        auto found = std::find(patches.begin(), patches.end(), self);
        if (found == patches.end()) continue;
        patches.erase(found);
        // An empty list must not stay: createIceEffects would find it, renew nothing and never lay
        // new patches for this tower. The erase invalidates the iterator, so the loop has to end
        // here.
        if (patches.empty()) iceEffectsByUnit.erase(entry);
        break;
    }
    if (getParent()) removeFromParent();
}

std::vector<IntrusivePtr<ShootsEffectsIce>> createIceEffects(Unit* tower) {
    std::vector<IntrusivePtr<ShootsEffectsIce>> made;
    if (!tower) return made;
    // A velocityTime of 3 gives patches of 6 s.
    const float life = 2.0f * tower->getEffects().velocityTime;
    auto entry = iceEffectsByUnit.find(IntrusivePtr<Unit>(tower));
    if (entry != iceEffectsByUnit.end()) {
        for (const IntrusivePtr<ShootsEffectsIce>& patch : entry->second)
            patch->renew(life);
        return made;
    }
    for (const Vec2& position : computeIcePositions(tower->getPosition(), tower->getRadius(), 35.0f)) {
        IntrusivePtr<ShootsEffectsIce> patch = ::create<ShootsEffectsIce>(position, life);
        if (!patch) continue;
        made.push_back(patch);
        // The entry appears only with the first patch made, so a hit that lays none leaves the
        // next one free to try again. The table also retains the patches, whose time runs only
        // once they are added to a running parent.
        iceEffectsByUnit[IntrusivePtr<Unit>(tower)].push_back(patch);
    }
    return made;
}

std::vector<Vec2> computeIcePositions(const Vec2& centre, float radius, float routeDistance) {
    static const int maxRings = 64;
    std::vector<Vec2> kept;
    std::vector<const Route*> sea, earth;
    if (GameLayer::current) {
        for (const Route& route : GameLayer::current->getBoard().getRoutes()) {
            if (route.bodyType == UNIT_LAYER_SEA) sea.push_back(&route);
            if (route.bodyType == UNIT_LAYER_EARTH) earth.push_back(&route);
        }
    }
    auto nearAny = [&](const Vec2& q, const std::vector<const Route*>& routes) {
        for (const Route* route : routes)
            if (isPointNearRoute(q, *route, routeDistance)) return true;
        return false;
    };
    const float pi = static_cast<float>(M_PI);
    // A uniform draw in [0, 1], whatever the library's RAND_MAX.
    float r = (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) * 40.0f;
    int rings = 0;
    for (; radius > r; r += 40.0f) {
        if (++rings > maxRings) {
            // A huge radius would lay rings without end; the patches beyond are never seen anyway.
            log("ice rings capped for the radius [%g]", radius);
            break;
        }
        // Points about 40 apart along the circle: r = 60 has a circumference of 377, which gives 9
        // points at 40 degree steps.
        const int n = static_cast<int>(r * pi * 2.0f / 40.0f);
        // Rings with r below about 12.7 are skipped, which also keeps n = 0 out of the divisions
        // below.
        if (n < 2) continue;
        // Turns the ring by a random part of one step, in whole degrees at most 360 / n, so that
        // the points of successive rings do not line up.
        const float a0 = (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) *
                         static_cast<float>(360 / n) * pi / 180.0f;
        const float step = 2.0f * pi / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float angle = static_cast<float>(i) * step + a0;
            const Vec2 p(static_cast<float>(std::cos(static_cast<double>(angle)) * r),
                         static_cast<float>(std::sin(static_cast<double>(angle)) * r));
            const Vec2 q = centre + Vec2(p.x, p.y / 1.5f);
            // Tested after the squash, on the final position. Without a current game layer both
            // route lists are empty and no point is kept.
            if (nearAny(q, sea) || nearAny(q, earth)) kept.push_back(q);
        }
    }
    return kept;
}

NS_CC_END
