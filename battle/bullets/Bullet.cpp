#include "battle/bullets/Bullet.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool Bullet::init(const std::string&, Unit*, Unit*, Vec2, float) {
    KAV_NOT_BUILT("Bullet::init");
    return false;
}

bool Bullet::setProperty(const std::string&, const std::string&) {
    KAV_NOT_BUILT("Bullet::setProperty");
    return false;
}

void Bullet::updateReadyFire(float) {
    KAV_NOT_BUILT("Bullet::updateReadyFire");
}

void Bullet::onDie() {
    KAV_NOT_BUILT("Bullet::onDie");
}

void Bullet::addFrag() {
    KAV_NOT_BUILT("Bullet::addFrag");
}

void Bullet::clear() {
    KAV_NOT_BUILT("Bullet::clear");
}

NS_CC_END
