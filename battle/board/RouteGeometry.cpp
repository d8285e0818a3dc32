/*
 * Shows a tower's range as one shared sprite that moves between places, and measures how far a
 * point lies from the routes. Showing detaches the sprite and adds it to the current layer's
 * objects node, hiding just detaches it, and its parent tells whether it is shown.
 */
#include "battle/board/RouteGeometry.h"

#include <cmath>

#include "battle/screen/GameLayer.h"
#include "framework/foundations/Geometry.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

namespace {

// One sprite for the whole run, never released: it may outlive the engine at exit.
Sprite*& rangeSprite() {
    static Sprite* sprite = nullptr;
    return sprite;
}

}  // namespace

void showRangeCircle(const Vec2& position, float radius) {
    Sprite*& sprite = rangeSprite();
    if (!sprite) {
        sprite = createSpriteFromFrameOrFile("game::circle.png");
        if (!sprite) return;
        // This extra reference keeps the sprite alive while it has no parent.
        sprite->retain();
    }
    const Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) {
        sprite->setScaleX(radius / (size.width * 0.5f));
        // Flattened by the same 1.5 that inRange applies to vertical distances: a 200 by 200 image
        // at radius 150 scales to 1.5 across and 1.0 down.
        sprite->setScaleY(radius / (size.height * 0.5f) / 1.5f);
    }
    sprite->setPosition(position);
    // addChild requires a node without a parent.
    sprite->removeFromParent();
    int z = sprite->getLocalZOrder();
    if (z == 0) z = static_cast<int>(std::trunc(-position.y));
    Node* objects = GameLayer::current ? GameLayer::current->getObjects() : nullptr;
    if (objects) objects->addChild(sprite, z);
}

void hideRangeCircle() {
    if (Sprite* sprite = rangeSprite()) sprite->removeFromParent();
}

Sprite* getRangeCircle() {
    return rangeSprite();
}

bool isRangeCircleShown() {
    Sprite* sprite = rangeSprite();
    return sprite && sprite->getParent();
}

bool isPointNearRoute(const Vec2& point, const Route& route, float limit, float* distance) {
    // A route with fewer than two points has no segment and keeps this huge distance.
    float best = 2e36f;
    for (size_t i = 1; i < route.main.size(); ++i)
        best = std::min(best, distanceToSegment(route.main[i - 1].position, route.main[i].position, point));
    if (distance) *distance = best;
    return best < limit;
}

bool isPointNearRoutes(const Vec2& point, int bodyType, float limit, float* distance) {
    if (!GameLayer::current) return false;
    // Stops at the first route within the limit, which need not be the nearest.
    for (const Route& route : GameLayer::current->getBoard().getRoutes())
        if ((bodyType == UNIT_LAYER_ANY || route.bodyType == bodyType) &&
            isPointNearRoute(point, route, limit, distance))
            return true;
    return false;
}

NS_CC_END
