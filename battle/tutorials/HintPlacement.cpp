/*
 * Moves a hint's bubble off the things a player must see in the running battle. Control starts in
 * standClear, which measures the drawn bubble, gathers the boxes to avoid and searches a grid for
 * the shortest shift clear of them all. Measuring and searching work in world coordinates, and
 * only the final position goes back to the parent's space. Nothing is kept between calls, so a
 * bubble placed once does not follow later changes of the field.
 */
#include "battle/tutorials/HintPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/waves/WaveIconPlacement.h"

NS_CC_BEGIN

namespace hintPlacement {

namespace {

// Strictly overlapping: a bubble that only touches a box's edge is clear of it.
bool meets(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

void addDrawn(Node* node, Rect& box, bool& any) {
    // A hidden node takes its whole subtree out of the box; a visible one without size adds
    // nothing itself, but its children still count.
    if (!node->isVisible()) return;
    const Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        Vec2 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        Vec2 high(-low.x, -low.y);
        // All four corners are converted, since under rotation or a negative scale the lowest and
        // highest points may come from any of them.
        for (const Vec2& corner : {Vec2::ZERO, Vec2(size.width, 0), Vec2(0, size.height), Vec2(size)}) {
            const Vec2 at = node->convertToWorldSpace(corner);
            low = Vec2(std::min(low.x, at.x), std::min(low.y, at.y));
            high = Vec2(std::max(high.x, at.x), std::max(high.y, at.y));
        }
        const Rect own(low.x, low.y, high.x - low.x, high.y - low.y);
        // The first box replaces the empty one: a union with it would stretch the result to the
        // screen's origin.
        box = any ? box.unionWithRect(own) : own;
        any = true;
    }
    for (Node* child : node->getChildren())
        addDrawn(child, box, any);
}

}  // namespace

Vec2 clearShift(const Rect& box, const std::vector<Rect>& keep, const Size& screen) {
    auto clearAt = [&](const Vec2& shift) {
        const Rect moved(box.origin + shift, box.size);
        if (moved.getMinX() < 0 || moved.getMinY() < 0 || moved.getMaxX() > screen.width ||
            moved.getMaxY() > screen.height)
            return false;
        return std::none_of(keep.begin(), keep.end(), [&](const Rect& k) { return meets(moved, k); });
    };
    // A bubble clear of the boxes stays put even if it is partly off the screen.
    if (std::none_of(keep.begin(), keep.end(), [&](const Rect& k) { return meets(box, k); }))
        return Vec2::ZERO;
    // Every spot of the grid that keeps the bubble on the screen; the nearest clear one wins, the first
    // met of equals (lower, then left) so the choice never wavers.
    const float left = -std::floor(box.getMinX() / kStep) * kStep;
    // On a screen 800 wide, a box from 25 to 765 gives dx from -20 to 30. A box wider than the
    // screen leaves the range empty, so the result is zero.
    const float right = std::floor((screen.width - box.getMaxX()) / kStep) * kStep;
    const float down = -std::floor(box.getMinY() / kStep) * kStep;
    const float up = std::floor((screen.height - box.getMaxY()) / kStep) * kStep;
    bool found = false;
    Vec2 best = Vec2::ZERO;
    for (float dy = down; dy <= up; dy += kStep)
        for (float dx = left; dx <= right; dx += kStep) {
            const Vec2 shift(dx, dy);
            // Until a spot is found `best` is zero, and the length test alone would reject every
            // shift.
            if (found && shift.length() >= best.length()) continue;
            if (clearAt(shift)) {
                best = shift;
                found = true;
            }
        }
    return found ? best : Vec2::ZERO;
}

std::vector<Rect> battleKeep() {
    std::vector<Rect> keep = waveIconPlacement::battleHud();
    GameLayer* layer = GameLayer::current;
    if (!layer) return keep;
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces())
        if (place && place->getParent() && place->isVisible() && place->isActive())
            keep.push_back(
                waveIconPlacement::towerBox(place->getParent()->convertToWorldSpace(place->getPosition())));
    for (const Rect& box : waveIconPlacement::battleField())
        keep.push_back(box);
    return keep;
}

Rect drawnBox(Node* node) {
    Rect box;
    bool any = false;
    if (node) addDrawn(node, box, any);
    return any ? box : Rect();
}

void standClear(Node* bubble) {
    if (!bubble || !bubble->getParent() || !GameLayer::current) return;
    // A bubble outside the battle's scene, or in none yet, has no place on the field to measure.
    if (bubble->getScene() != GameLayer::current->getScene()) return;
    const Rect box = drawnBox(bubble);
    if (box.size.width <= 0 || box.size.height <= 0) return;
    const Vec2 shift = clearShift(box, battleKeep(), Director::getInstance()->getWinSize());
    if (shift == Vec2::ZERO) return;
    // The shift is in the screen's space; the bubble moves in its parent's.
    Node* parent = bubble->getParent();
    // Going through world space keeps the shift right under a scaled parent: at scale 2, a shift
    // of 10 moves the position by 5.
    const Vec2 from = parent->convertToWorldSpace(bubble->getPosition());
    bubble->setPosition(parent->convertToNodeSpace(from + shift));
}

}  // namespace hintPlacement

NS_CC_END
