#include "battle/effects/ShootsEffects.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

std::vector<IntrusivePtr<Node>> createShootsEffects(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("ShootsEffects::createShootsEffects");
    return {};
}

bool ShootsEffectsBullet::init(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("ShootsEffectsBullet::init");
    return false;
}

bool ShootsEffectLaser::init(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("ShootsEffectLaser::init");
    return false;
}

bool ShootsEffectsLighting::init(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("ShootsEffectsLighting::init");
    return false;
}

bool ShootsEffectsWildFire::init(Unit*, Unit*, const std::string&) {
    KAV_NOT_BUILT("ShootsEffectsWildFire::init");
    return false;
}

bool ShootsEffectsWildFire::addGroove(const Vec2&, const Vec2&, float) {
    KAV_NOT_BUILT("ShootsEffectsWildFire::addGroove");
    return false;
}

NS_CC_END
