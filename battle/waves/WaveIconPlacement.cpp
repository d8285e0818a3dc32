/*
 * Finds a spot where a wave icon covers none of the boxes it must keep off, and gathers those
 * boxes. roadEntrance picks the point where a road enters the screen, and place moves the icon's
 * centre from there to the nearest free spot its search meets; both work on plain numbers and hold
 * no state. The remaining functions read the running battle through GameLayer::current and
 * GameScene::current and return boxes in world space, gathered afresh on each call. When those are
 * null the lists come back empty, so a caller needs no check of its own.
 */
#include "battle/waves/WaveIconPlacement.h"

#include <algorithm>
#include <cmath>

#include "battle/items/BoxMenu.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/ScoresNode.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIcon.h"

NS_CC_BEGIN

namespace waveIconPlacement {

namespace {

// The node must have a parent, since its bounding box is in the parent's space. Two opposite
// corners are converted and then sorted, so a mirrored ancestor still gives a box with a positive
// size; two corners are enough as long as no ancestor is rotated.
Rect worldBox(Node* node) {
    const Rect box = node->getBoundingBox();
    const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
    const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                std::abs(high.y - low.y));
}

// isVisible tells a node's own flag only, so a node under a hidden ancestor is found by walking up
// to the root.
bool shown(Node* node) {
    for (Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

// Collects buttons at any depth, but does not look inside a button, whose box already stands for
// its contents. A hidden node cuts off its whole branch. The root's ancestors are not looked at; a
// caller that cares asks shown first.
void addButtons(Node* root, std::vector<Rect>& boxes) {
    if (!root || !root->isVisible()) return;
    for (Node* child : root->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<MenuItem*>(child))
            boxes.push_back(worldBox(child));
        else
            addButtons(child, boxes);
    }
}

// Strictly overlapping: an icon that only touches a box's edge is clear of it.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace

Vec2 roadEntrance(const std::vector<Vec2>& road, const Size& screen) {
    if (road.empty()) return Vec2::ZERO;
    auto onScreen = [&](const Vec2& at) {
        return at.x >= 0 && at.x <= screen.width && at.y >= 0 && at.y <= screen.height;
    };
    if (onScreen(road.front())) return road.front();
    for (size_t i = 1; i < road.size(); ++i) {
        const Vec2 from = road[i - 1], to = road[i];
        // The segment's part on the screen (Liang-Barsky): its entry is the road's entrance.
        float enter = 0, leave = 1;
        const float d[2] = {to.x - from.x, to.y - from.y};
        const float low[2] = {-from.x, -from.y};
        const float high[2] = {screen.width - from.x, screen.height - from.y};
        bool misses = false;
        for (int axis = 0; axis < 2 && !misses; ++axis) {
            if (d[axis] == 0) {
                // A segment parallel to this pair of edges has no crossing to divide for: it
                // misses when it lies outside the strip between them, and otherwise leaves enter
                // and leave alone.
                misses = low[axis] > 0 || high[axis] < 0;
                continue;
            }
            float a = low[axis] / d[axis], b = high[axis] / d[axis];
            // A segment running left or down meets the far edge first, so the two crossings come
            // out in reverse order.
            if (a > b) std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        // On a 1024 x 768 screen, a segment from (-100, 400) to (300, 400) has d = (400, 0). The x
        // axis gives a = 100 / 400 = 0.25 and b = 2.81, the y axis does not miss, so enter is 0.25
        // and leave is 1: the road enters at (0, 400).
        if (!misses && enter <= leave) {
            // On the edge it crosses, however the sum rounds: a hair outside, it would be off the screen.
            const Vec2 at = from + (to - from) * enter;
            return Vec2(std::clamp(at.x, 0.0f, screen.width), std::clamp(at.y, 0.0f, screen.height));
        }
    }
    return road.front();
}

Rect iconBox(const Vec2& centre) {
    return Rect(centre.x - kRadius, centre.y - kRadius, 2 * kRadius, 2 * kRadius);
}

Vec2 place(const Vec2& entrance, const Size& screen, const std::vector<Rect>& hud) {
    const float left = kEdgeMarginX;
    // On a screen narrower than both margins together, right would fall below left, and std::clamp
    // needs its bounds in order; the max folds the range to a single value. top does the same.
    const float right = std::max(left, screen.width - kEdgeMarginX);
    const float bottom = kEdgeMarginY;
    const float top = std::max(bottom, screen.height - kEdgeMarginY);
    const Vec2 pinned(std::clamp(entrance.x, left, right), std::clamp(entrance.y, bottom, top));
    auto inside = [&](const Vec2& at) {
        return at.x >= left && at.x <= right && at.y >= bottom && at.y <= top;
    };
    auto clear = [&](const Vec2& at) {
        return std::none_of(hud.begin(), hud.end(),
                            [&](const Rect& box) { return overlaps(iconBox(at), box); });
    };
    if (clear(pinned)) return pinned;
    // The ways out of each box the icon meets, the icon's centre just clear of it, followed a few steps
    // (a way out of one box may lead onto its neighbour in the row); the nearest clear spot inside the
    // margins wins, and with none the icon stays pinned.
    constexpr int kSteps = 3;
    constexpr size_t kMostTried = 256;
    std::vector<Vec2> tried = {pinned};
    bool found = false;
    Vec2 best = pinned;
    // Take an icon pinned at (150, 400) on a 1024 x 768 screen and one box from (100, 380) to
    // (200, 480). Left gives x = 33, outside the margin of 150. Right gives (267, 400), 117 away;
    // below gives (150, 313), 87 away; above gives (150, 547), 147 away. The icon goes below. The
    // later steps run even after a find, because a detour round two boxes can end nearer than the
    // first clear spot.
    for (int step = 0; step < kSteps && !tried.empty(); ++step) {
        std::vector<Vec2> next;
        for (const Vec2& at : tried)
            for (const Rect& box : hud) {
                if (!overlaps(iconBox(at), box)) continue;
                for (const Vec2& way :
                     {Vec2(box.getMinX() - kRadius, at.y), Vec2(box.getMaxX() + kRadius, at.y),
                      Vec2(at.x, box.getMinY() - kRadius), Vec2(at.x, box.getMaxY() + kRadius)}) {
                    if (!inside(way)) continue;
                    if (clear(way)) {
                        // found is needed because best starts at pinned, at distance 0, which no
                        // way out could beat. On a tie the earlier one stays, in the order left,
                        // right, below, above.
                        if (!found || way.distance(pinned) < best.distance(pinned)) best = way;
                        // The cap bounds the work of a search that is repeated every frame. It
                        // limits only the spots to follow further; clear ones are still compared
                        // once it is reached.
                        found = true;
                    } else if (next.size() < kMostTried) {
                        next.push_back(way);
                    }
                }
            }
        tried = std::move(next);
    }
    return best;
}

std::vector<Rect> battleHud() {
    std::vector<Rect> boxes;
    if (GameLayer* layer = GameLayer::current) {
        addButtons(layer->getMenu(), boxes);
        for (const IntrusivePtr<BoxMenu>& box : layer->getBoxMenus())
            if (box && shown(box)) addButtons(box, boxes);
    }
    // The plank is no menu item, so addButtons would pass over it; its box is added by name.
    if (GameScene* scene = GameScene::current)
        if (ScoresNode* counters = scene->getHud())
            if (Node* plank = counters->getChildByName("panel"); plank && shown(plank))
                boxes.push_back(worldBox(plank));
    return boxes;
}

std::vector<Rect> newCreatureIcons() {
    std::vector<Rect> boxes;
    if (GameLayer* layer = GameLayer::current)
        if (Node* interface = layer->getInterface())
            for (Node* child : interface->getChildren())
                if (child->getName() == "unitinfo" && shown(child))
                    if (Node* icon = child->getChildByName("icon"); icon && shown(icon)) {
                        // Where it comes to rest at its full size: it flies there from where the
                        // creature came in, growing from nothing.
                        auto* info = dynamic_cast<UnitInfo*>(child);
                        if (!info) {
                            boxes.push_back(worldBox(icon));
                            continue;
                        }
                        // Its bob ("unitinfoicon.xml") swells it about its middle to 1.08 of its size.
                        constexpr float kBob = 1.08f;
                        const Rect bobbing = icon->getBoundingBox();
                        const Size size = icon->getContentSize() * kBob;
                        // The lower left corner of the swollen icon, measured within its unit
                        // info. A 50 x 50 icon becomes 54 x 54 about the same middle, so the
                        // corner moves out by 2 each way. Adding the slot below puts it where the
                        // info will rest, whatever its present position and scale.
                        const Vec2 from =
                            Vec2(bobbing.getMidX() - size.width / 2, bobbing.getMidY() - size.height / 2);
                        const Vec2 low = interface->convertToWorldSpace(info->getSlot() + from);
                        const Vec2 high = interface->convertToWorldSpace(info->getSlot() + from + Vec2(size));
                        boxes.emplace_back(std::min(low.x, high.x), std::min(low.y, high.y),
                                           std::abs(high.x - low.x), std::abs(high.y - low.y));
                    }
    return boxes;
}

// Uses the fixed iconBox rather than the drawn bounds, so the result does not change with the
// pulse or the arrow's direction. Icons still waiting for their appearance time are hidden and
// left out.
std::vector<Rect> shownWaveIcons() {
    std::vector<Rect> boxes;
    if (GameLayer* layer = GameLayer::current)
        for (const IntrusivePtr<WaveIcon>& icon : layer->getWaveIcons())
            if (icon && icon->getParent() && shown(icon))
                boxes.push_back(iconBox(icon->getParent()->convertToWorldSpace(icon->getPosition())));
    return boxes;
}

std::vector<Rect> openTowerMenuButtons() {
    std::vector<Rect> boxes;
    GameLayer* layer = GameLayer::current;
    MenuTower* menu = layer ? layer->getUpgradeMenu() : nullptr;
    // Until the menu has placed its buttons their positions cannot be relied on, so it contributes
    // no boxes.
    if (!menu || !menu->buttonsPlaced() || !menu->getParent() || !shown(menu)) return boxes;
    for (const char* name : {"upgrade", "upgrade_un", "sell", "confirm", "confirm_un", "lock"})
        if (Node* item = menu->getItem(name); item && item->getParent() && item->isVisible())
            boxes.push_back(worldBox(item));
    return boxes;
}

std::vector<Rect> battleField() {
    std::vector<Rect> boxes;
    GameLayer* layer = GameLayer::current;
    if (!layer) return boxes;
    for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces())
        if (place && place->getParent() && shown(place)) boxes.push_back(worldBox(place));
    // Towers get the fixed towerBox instead of their own bounds, so a tower's level or animation
    // does not shift the icon. Other units on the board are ignored, or the icon would dodge every
    // passing creep.
    for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
        if (unit && unit->getUnitType() == UNIT_TYPE_TOWER && unit->getParent())
            boxes.push_back(towerBox(unit->getParent()->convertToWorldSpace(unit->getPosition())));
    return boxes;
}

// For a tower at (500, 300) the box runs from 452 to 548 across and from 272 to 424 up.
Rect towerBox(const Vec2& screen) {
    constexpr float kHalfWidth = 48, kBelow = 28, kAbove = 124;
    return Rect(screen.x - kHalfWidth, screen.y - kBelow, 2 * kHalfWidth, kBelow + kAbove);
}

}  // namespace waveIconPlacement

NS_CC_END
