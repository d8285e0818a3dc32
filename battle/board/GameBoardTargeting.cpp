// Who may aim at whom, the targets of every unit each frame, area hits and the search around a point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"

NS_CC_BEGIN

namespace {

// The map's perspective: vertical distances count one and a half times.
bool inRange(const Vec2& a, const Vec2& b, float radius) {
    const float dx = a.x - b.x;
    const float dy = 1.5f * (a.y - b.y);
    return radius * radius >= dx * dx + dy * dy;
}

int sideOf(const Unit* unit) {
    return unit->getUnitType() / 256;
}

}  // namespace

bool GameBoard::canTarget(const Unit* target, const Unit* attacker) const {
    if (!attacker || target == attacker || attacker->getUnitType() == UNIT_TYPE_CREEP) return false;
    if (!target || target->getHealth() <= 0) return false;
    if (sideOf(target) == sideOf(attacker)) return false;
    const Vec2 position = target->getPosition();
    const Size map = GameLayer::current ? GameLayer::current->getMapSize() : Size();
    if (!(position.x > 5 && position.x < map.width - 5 && position.y > 5 && position.y < map.height - 5))
        return false;
    if (!inRange(position, attacker->getPosition(), attacker->getRadius())) return false;
    return isLayerAllowed(target, attacker);
}

bool GameBoard::isLayerAllowed(const Unit* target, const Unit* attacker) const {
    const std::vector<int>& allowed = attacker->getAllowTargets();
    if (allowed.empty()) return true;
    for (int layer : allowed)
        if (layer == UNIT_LAYER_ANY || layer == target->getUnitLayer()) return true;
    return false;
}

void GameBoard::updateTargets() {
    // setTargets tells the machine, whose hooks may change the units vector: walk a copy.
    const std::vector<IntrusivePtr<Unit>> units = _units;
    for (const IntrusivePtr<Unit>& unit : units) {
        const int maxTargets = unit->getMaxTargets();
        if (maxTargets <= 0) continue;
        std::vector<IntrusivePtr<Unit>> targets;
        for (const IntrusivePtr<Unit>& target : unit->getTargets())
            if (canTarget(target, unit)) targets.push_back(target);
        for (const IntrusivePtr<Unit>& candidate : units) {
            if (static_cast<int>(targets.size()) >= maxTargets) break;
            if (std::find(targets.begin(), targets.end(), candidate) != targets.end()) continue;
            if (canTarget(candidate, unit)) targets.push_back(candidate);
        }
        unit->setTargets(targets);
    }
}

void GameBoard::areaDamage(Unit* attacker) {
    if (!attacker) return;
    // A hit may kill and its hooks may change the units vector: walk a copy.
    const std::vector<IntrusivePtr<Unit>> units = _units;
    for (const IntrusivePtr<Unit>& unit : units) {
        if (unit == attacker || sideOf(unit) == sideOf(attacker)) continue;
        if (!isLayerAllowed(unit, attacker)) continue;
        if (!inRange(unit->getPosition(), attacker->getPosition(), attacker->getRadius())) continue;
        if (attacker->getDamageBySector() && !isInSector(unit, attacker)) continue;
        // Already dead this frame: no second hit, score or count.
        if (unit->getHealth() <= 0) continue;
        unit->damage(1.0f, attacker);
        if (unit->getHealth() <= 0)
            _score += (unit->getEffects().armor + unit->getMaxHealth()) /
                      static_cast<float>(attacker->getLevel() + 1);
        if (GameLayer* layer = GameLayer::current)
            layer->addShootsEffects(attacker, unit, attacker->getEffectOnShoot());
    }
}

bool GameBoard::isInSector(const Unit* target, const Unit* attacker) const {
    const Vec2 d = target->getPosition() - attacker->getPosition();
    float direction = -std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI);
    int facing = attacker->getLastFacingAngle();
    if (facing == -1) facing = 359;
    // The smallest difference, so a sector across 0/360 holds both sides.
    float difference = std::fmod(std::fabs(static_cast<float>(facing) - direction), 360.0f);
    if (difference > 180) difference = 360 - difference;
    return attacker->getSectorAngle() >= difference;
}

void GameBoard::getUnitsInRadius(float radius, std::vector<Unit*>& out, const Vec2& centre) const {
    for (const IntrusivePtr<Unit>& unit : _units)
        if (inRange(unit->getPosition(), centre, radius)) out.push_back(unit);
}

NS_CC_END
