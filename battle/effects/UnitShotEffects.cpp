#include "battle/effects/UnitShotEffects.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool ShootsEffectsElectro::init(Unit*) {
    KAV_NOT_BUILT("ShootsEffectsElectro::init");
    return false;
}

Unit* ShootsEffectsElectro::getTarget() const {
    KAV_NOT_BUILT("ShootsEffectsElectro::getTarget");
    return nullptr;
}

bool ShootsEffectsElectro::isFinished() const {
    KAV_NOT_BUILT("ShootsEffectsElectro::isFinished");
    return false;
}

void ShootsEffectsElectro::buildEffect() {
    KAV_NOT_BUILT("ShootsEffectsElectro::buildEffect");
}

void ShootsEffectsFire::buildEffect() {
    KAV_NOT_BUILT("ShootsEffectsFire::buildEffect");
}

bool ShootsEffectsIce::init(const Vec2&, float) {
    KAV_NOT_BUILT("ShootsEffectsIce::init");
    return false;
}

void ShootsEffectsIce::finish() {
    KAV_NOT_BUILT("ShootsEffectsIce::finish");
}

std::vector<Vec2> computeIcePositions(const Vec2&, float, float) {
    KAV_NOT_BUILT("ShootsEffectsIce::computeIcePositions");
    return {};
}

NS_CC_END
