/*
 * Reads a unit's attack values and resistances from its description and turns one hit into lasting
 * effects on the target. In applyHit the attacker's block gives the rates, times and critical
 * factor, while the target's own block gives the resistances and stores the result. The attacker
 * is only read. This code raises the times left but does not count them down.
 */
#include "battle/units/UnitEffects.h"

#include <algorithm>
#include <cstdlib>

#include "battle/units/Unit.h"
#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// A uniform draw in [0, 1): the critical roll compares against it, whatever the library's RAND_MAX.
double randomUnit() {
    // The sum is made in double because RAND_MAX + 1 can overflow an int. The extra 1 keeps the
    // result below 1, so a crit of 1 always succeeds and a crit of 0 never does.
    return std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
}

// NaN fails the comparison too and becomes 0, so an undefined quotient adds nothing to a total.
float positive(float value) {
    return value > 0 ? value : 0;
}

}  // namespace

UnitEffects::UnitEffects(Unit* unit) : owner(unit) {}

// Fields are copied one by one: a field added to the class must be added here as well, or the
// target silently keeps its old value.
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

// Sets every value except the three totals, which keep what they held before the call.
void UnitEffects::load(const pugi::xml_node& element) {
    // Missing nodes and attributes give the defaults; each value through its declared kind and bound.
    const SchemaReader reader(kav::data::kUnitSchema, xmlLoader::loading_file());
    const pugi::xml_node negative = element.child("negative");
    auto less = [&reader, &negative](const char* key) { return reader.number(negative, "negative", key); };
    velocityMoveRate = less("velocityMoveRate");
    velocityMoveTimeLeft = less("velocityMoveTimeLeft");
    armorLowRate = less("armorLowRate");
    armorLowTimeLeft = less("armorLowTimeLeft");
    extendedDamageRate = less("extendedDamageRate");
    extendedDamageTimeLeft = less("extendedDamageTimeLeft");

    // Inside this method the name means the node and hides the clamping function above.
    const pugi::xml_node positive = element.child("positive");
    auto more = [&reader, &positive](const char* key) { return reader.number(positive, "positive", key); };
    damage = more("damage");
    armor = more("armor");
    isCanStoppedMove = reader.flag(positive, "positive", "isCanStoppedMove");
    crit = more("crit");
    critvalue = more("critvalue");
    fireRate = more("fireRate");
    iceRate = more("iceRate");
    electroRate = more("electroRate");
    velocityRate = more("velocityRate");
    fireTime = more("fireTime");
    iceTime = more("iceTime");
    electroTime = more("electroTime");
    velocityTime = more("velocityTime");
    fireResist = more("fireResist");
    electroResist = more("electroResist");
    iceResist = more("iceResist");
    moveResist = more("moveResist");
}

// Each call draws again, so a hit that needs one consistent factor must call once and keep the
// result.
float UnitEffects::rollCritical() const {
    return crit > randomUnit() ? critvalue : 1.0f;
}

void UnitEffects::applyHit(const Unit* attacker) {
    if (!attacker) return;
    const UnitEffects& a = attacker->getEffects();

    // Totals grow with each hit and leave the critical factor out. An iceRate of 10 for an iceTime
    // of 3 against an iceResist of 2 adds 15.
    iceTotal += positive(a.iceRate * a.iceTime / iceResist);
    fireTotal += positive(a.fireTime * a.fireRate / fireResist);
    electroTotal += positive(a.electroRate * a.electroTime / electroResist);

    // One roll covers all three elements: with a factor of 2, unresisted rates of 10 and 4 give
    // 28.
    const float k = a.rollCritical();
    const float rate = k * (positive(a.iceRate / iceResist) + positive(a.fireRate / fireResist) +
                            positive(a.electroRate / electroResist));
    // The times of the elements are summed and no resist shortens them: fire for 2 and ice for 3
    // give 5.
    const float time = positive(a.fireTime) + positive(a.iceTime) + positive(a.electroTime);
    // Compared separately: a strong short hit raises the rate, a weak long one the time.
    extendedDamageTimeLeft = std::max(extendedDamageTimeLeft, time);
    extendedDamageRate = std::max(extendedDamageRate, rate);

    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, a.velocityTime);
    // A smaller factor is a stronger slow, hence the min. A velocityRate of 0.5 with a moveResist
    // of 1.2 gives 0.6, which replaces 0.8 but not 0.4; the floor of 0 prevents backward movement.
    velocityMoveRate = std::max(0.0f, std::min(velocityMoveRate, a.velocityRate * moveResist));
}

NS_CC_END
