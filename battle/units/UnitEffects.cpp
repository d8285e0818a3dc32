#include "battle/units/UnitEffects.h"

#include <algorithm>
#include <cstdlib>

#include "battle/units/Unit.h"

NS_CC_BEGIN

namespace {

// A uniform draw in [0, 1): the critical roll compares against it, whatever the library's RAND_MAX.
double randomUnit() {
    return std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
}

float positive(float value) {
    return value > 0 ? value : 0;
}

}  // namespace

UnitEffects::UnitEffects(Unit* unit) : owner(unit) {}

UnitEffects& UnitEffects::operator=(const UnitEffects& other) {
    if (this == &other) return *this;
    Unit* kept = owner;
    velocityMoveRate = other.velocityMoveRate;
    velocityMoveTimeLeft = other.velocityMoveTimeLeft;
    armorLowRate = other.armorLowRate;
    armorLowTimeLeft = other.armorLowTimeLeft;
    extendedDamageRate = other.extendedDamageRate;
    extendedDamageTimeLeft = other.extendedDamageTimeLeft;
    fireTotal = other.fireTotal;
    iceTotal = other.iceTotal;
    electroTotal = other.electroTotal;
    damage = other.damage;
    armor = other.armor;
    isCanStoppedMove = other.isCanStoppedMove;
    crit = other.crit;
    critvalue = other.critvalue;
    fireRate = other.fireRate;
    iceRate = other.iceRate;
    electroRate = other.electroRate;
    velocityRate = other.velocityRate;
    fireTime = other.fireTime;
    iceTime = other.iceTime;
    electroTime = other.electroTime;
    velocityTime = other.velocityTime;
    fireResist = other.fireResist;
    electroResist = other.electroResist;
    iceResist = other.iceResist;
    moveResist = other.moveResist;
    owner = kept;
    return *this;
}

void UnitEffects::load(const pugi::xml_node& element) {
    // Missing nodes and attributes give the defaults; text that is no number reads 0.
    const pugi::xml_node negative = element.child("negative");
    velocityMoveRate = negative.attribute("velocityMoveRate").as_float(1);
    velocityMoveTimeLeft = negative.attribute("velocityMoveTimeLeft").as_float(0);
    armorLowRate = negative.attribute("armorLowRate").as_float(0);
    armorLowTimeLeft = negative.attribute("armorLowTimeLeft").as_float(0);
    extendedDamageRate = negative.attribute("extendedDamageRate").as_float(0);
    extendedDamageTimeLeft = negative.attribute("extendedDamageTimeLeft").as_float(0);

    const pugi::xml_node positive = element.child("positive");
    damage = positive.attribute("damage").as_float(0);
    armor = positive.attribute("armor").as_float(0);
    isCanStoppedMove = positive.attribute("isCanStoppedMove").as_bool(false);
    crit = positive.attribute("crit").as_float(0);
    critvalue = positive.attribute("critvalue").as_float(1);
    fireRate = positive.attribute("fireRate").as_float(0);
    iceRate = positive.attribute("iceRate").as_float(0);
    electroRate = positive.attribute("electroRate").as_float(0);
    velocityRate = positive.attribute("velocityRate").as_float(1);
    fireTime = positive.attribute("fireTime").as_float(0);
    iceTime = positive.attribute("iceTime").as_float(0);
    electroTime = positive.attribute("electroTime").as_float(0);
    velocityTime = positive.attribute("velocityTime").as_float(0);
    fireResist = positive.attribute("fireResist").as_float(1);
    electroResist = positive.attribute("electroResist").as_float(1);
    iceResist = positive.attribute("iceResist").as_float(1);
    moveResist = positive.attribute("moveResist").as_float(1);
}

float UnitEffects::rollCritical() const {
    return crit > randomUnit() ? critvalue : 1.0f;
}

void UnitEffects::applyHit(const Unit* attacker) {
    if (!attacker) return;
    const UnitEffects& a = attacker->getEffects();

    iceTotal += positive(a.iceRate * a.iceTime / iceResist);
    fireTotal += positive(a.fireTime * a.fireRate / fireResist);
    electroTotal += positive(a.electroRate * a.electroTime / electroResist);

    const float k = a.rollCritical();
    const float rate = k * (positive(a.iceRate / iceResist) + positive(a.fireRate / fireResist) +
                            positive(a.electroRate / electroResist));
    const float time = positive(a.fireTime) + positive(a.iceTime) + positive(a.electroTime);
    // Compared separately: a strong short hit raises the rate, a weak long one the time.
    extendedDamageTimeLeft = std::max(extendedDamageTimeLeft, time);
    extendedDamageRate = std::max(extendedDamageRate, rate);

    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, a.velocityTime);
    velocityMoveRate = std::max(0.0f, std::min(velocityMoveRate, a.velocityRate * moveResist));
}

NS_CC_END
