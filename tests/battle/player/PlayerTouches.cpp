/*
 * Reads the live node tree to tell where a scripted touch will land, and sends drags through the
 * engine's own event dispatcher. Positions on the map and on the screen are different spaces here:
 * places are compared in map points, while drags and button rectangles are in world points.
 */
#include "PlayerTouches.h"

#include <algorithm>
#include <cmath>

#include "Coverage.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;

namespace playertest {

MenuItem* firstShownItem(Node* node) {
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        // A disabled item is passed over, but its children are still searched.
        if (auto* item = dynamic_cast<MenuItem*>(child); item && item->isEnabled()) return item;
        if (MenuItem* found = firstShownItem(child)) return found;
    }
    return nullptr;
}

const TowerPlace* placeSelectedBy(GameLayer* layer, const Vec2& point) {
    const TowerPlace* best = nullptr;
    float bestDistance = 0;
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces()) {
        // The perspective reach only decides which places qualify; among those the plain distance
        // picks the nearest, and a tie keeps the earlier place.
        if (!place->isVisible() || !inPerspectiveReach(point, place->getPosition(), 100)) continue;
        const float distance = point.distance(place->getPosition());
        if (!best || distance < bestDistance) {
            best = place.get();
            bestDistance = distance;
        }
    }
    return best;
}

void dragScreen(const Vec2& from, const Vec2& to) {
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(0, from.x, from.y);
    EventTouch event;
    event.setTouches({touch.get()});
    event.setEventCode(EventTouch::EventCode::BEGAN);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    // The same touch object is moved on, so it still knows its previous point and listeners can
    // work out how far the finger went.
    touch->setTouchInfo(0, to.x, to.y);
    event.setEventCode(EventTouch::EventCode::MOVED);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    event.setEventCode(EventTouch::EventCode::ENDED);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void collectButtons(Node* node, const GameLayer* layer, std::vector<Rect>& buttons) {
    // Returning here drops the whole subtree, so nothing inside the map's scroller or the two
    // tower menus is counted as a button.
    if (!node->isVisible() || node == layer->getScroller() || node == layer->getBuildMenu() ||
        node == layer->getUpgradeMenu())
        return;
    // A disabled menu lets taps through (a new unit's icon shrinking away after its tap).
    if (auto* menu = dynamic_cast<Menu*>(node); menu && !menu->isEnabled()) return;
    if (dynamic_cast<MenuItem*>(node) && node->getParent()) {
        const Rect box = node->getBoundingBox();
        const Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
        // Both corners are converted so that the parents' scale is included; the minimum and
        // absolute values below keep the size positive if a parent is mirrored.
        const Vec2 b =
            node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size.width, box.size.height));
        // Widens the box on every side: a 100 by 40 button blocks 124 by 64.
        constexpr float kMargin = 12;
        buttons.emplace_back(std::min(a.x, b.x) - kMargin, std::min(a.y, b.y) - kMargin,
                             std::fabs(b.x - a.x) + 2 * kMargin, std::fabs(b.y - a.y) + 2 * kMargin);
    }
    for (Node* child : node->getChildren())
        collectButtons(child, layer, buttons);
}

}  // namespace playertest
