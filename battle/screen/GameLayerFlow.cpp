// The game layer's side of the level's progress: shot effects on the map.
#include <cmath>

#include "battle/effects/ShootsEffects.h"
#include "battle/screen/GameLayer.h"

NS_CC_BEGIN

void GameLayer::addShootsEffects(Unit* attacker, Unit* target, const std::string& effectText) {
    Node* objects = getObjects();
    if (!objects) return;
    for (const IntrusivePtr<Node>& effect : createShootsEffects(attacker, target, effectText)) {
        // Drawn in the depth order of the units: lower on the map is nearer.
        int z = effect->getLocalZOrder();
        if (z == 0) z = -static_cast<int>(std::trunc(effect->getPositionY()));
        objects->addChild(effect, z);
    }
}

NS_CC_END
