#include "battle/menus/FieldView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/scrolling/Scroller.h"

NS_CC_BEGIN

namespace fieldView {

namespace {

// Two towers' boxes (96 x 152) per step of road, its five points across: a card may hide a neighbour
// sooner than the road.
constexpr float kRoadPointWeight = 2 * 96 * 152 / 5;

// A box of `node`'s parent on the screen.
Rect onScreen(const Node* parent, const Rect& box) {
    const Vec2 low = parent->convertToWorldSpace(box.origin);
    const Vec2 high = parent->convertToWorldSpace(box.origin + Vec2(box.size));
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                std::fabs(high.y - low.y));
}

bool shown(Node* node) {
    for (Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

}  // namespace

Rect padBox(const TowerPlace& place) {
    const Node* parent = place.getParent();
    if (!parent) return Rect();
    if (place.getRadius() > 1) {
        const Vec2 at = place.getPosition();
        return onScreen(parent, Rect(at.x - kKnollHalfWidth, at.y - kKnollDrop - kKnollHalfHeight,
                                     2 * kKnollHalfWidth, 2 * kKnollHalfHeight));
    }
    const Rect stone = onScreen(parent, place.getBoundingBox());
    return Rect(stone.getMinX() - kPadGap, stone.getMinY() - kPadGap, stone.size.width + 2 * kPadGap,
                stone.size.height + 2 * kPadGap);
}

std::vector<Vec2> roadPoints(const Size& screen) {
    std::vector<Vec2> points;
    GameLayer* layer = GameLayer::current;
    Node* map = layer ? layer->getScroller() : nullptr;
    if (!map) return points;
    const Rect inside(0, 0, screen.width, screen.height);
    // Routes that share a stretch (the roads running into one hearth) hide the field there once: a point of
    // a route on a cell of the screen that an earlier route's road covers is not counted again.
    constexpr float kCell = kRoadStep;
    const int columns = static_cast<int>(std::ceil(screen.width / kCell)) + 1;
    const int rows = static_cast<int>(std::ceil(screen.height / kCell)) + 1;
    std::vector<char> covered(static_cast<size_t>(columns * rows), 0);
    auto cellOf = [&](const Vec2& p) {
        return static_cast<size_t>(static_cast<int>(p.y / kCell) * columns + static_cast<int>(p.x / kCell));
    };
    // Every point of a route's road, `step` apart along it and `acrossStep` across it.
    auto walk = [&](const Route& route, float step, float acrossStep,
                    const std::function<void(const Vec2&)>& at) {
        for (size_t i = 1; i < route.main.size(); ++i) {
            const Vec2 from = map->convertToWorldSpace(route.main[i - 1].position);
            const Vec2 to = map->convertToWorldSpace(route.main[i].position);
            const float length = from.distance(to);
            // A broken point (NaN, or far off) must not make the walk endless.
            if (!std::isfinite(length) || length <= 0) continue;
            const Vec2 across = (to - from).getPerp() * (acrossStep / length);
            const int steps = std::max(1, static_cast<int>(std::min(length / step, 8192.0f)));
            const int sides = static_cast<int>(std::round(kRoadHalfWidth / acrossStep));
            for (int k = i == 1 ? 0 : 1; k <= steps; ++k) {
                const Vec2 middle = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
                for (int side = -sides; side <= sides; ++side) {
                    const Vec2 p = middle + across * static_cast<float>(side);
                    if (inside.containsPoint(p)) at(p);
                }
            }
        }
    };
    for (const Route& route : layer->getBoard().getRoutes()) {
        walk(route, kRoadStep, kRoadHalfWidth / 2, [&](const Vec2& p) {
            if (!covered[cellOf(p)]) points.push_back(p);
        });
        walk(route, kCell / 2, kCell / 2, [&](const Vec2& p) { covered[cellOf(p)] = 1; });
    }
    return points;
}

float sharedArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.0f;
}

float hidden(const Rect& box, const std::vector<Vec2>& road, const std::vector<Rect>& field) {
    float total = 0;
    for (const Vec2& p : road)
        if (box.containsPoint(p)) total += kRoadPointWeight;
    for (const Rect& other : field)
        total += sharedArea(box, other);
    return total;
}

Surroundings around(const Vec2& tower, const std::vector<Rect>& keep, float hudBand) {
    Surroundings field;
    field.screen = Director::getInstance()->getVisibleSize();
    field.top = field.screen.height - hudBand;
    field.road = roadPoints(field.screen);
    if (GameLayer* layer = GameLayer::current) {
        for (const IntrusivePtr<TowerPlace>& place : layer->getTowerPlaces())
            if (place && place->getParent() && shown(place.get())) {
                const Rect box = padBox(*place);
                if (!box.containsPoint(tower)) field.others.push_back(box);
            }
        for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
            if (unit && unit->getUnitType() == UNIT_TYPE_TOWER && unit->getParent()) {
                const Rect box =
                    waveIconPlacement::towerBox(unit->getParent()->convertToWorldSpace(unit->getPosition()));
                if (!box.containsPoint(tower)) field.others.push_back(box);
            }
    }
    field.keep.push_back(waveIconPlacement::towerBox(tower));
    // Where a road comes onto the screen the player watches for what comes next.
    if (GameLayer* layer = GameLayer::current)
        if (Node* map = layer->getScroller())
            for (const Route& route : layer->getBoard().getRoutes()) {
                std::vector<Vec2> road;
                for (const RoutePoint& p : route.main)
                    road.push_back(map->convertToWorldSpace(p.position));
                const Vec2 at = waveIconPlacement::roadEntrance(road, field.screen);
                if (Rect(0, 0, field.screen.width, field.screen.height).containsPoint(at))
                    field.keep.emplace_back(at.x - kEntranceHalf, at.y - kEntranceHalf, 2 * kEntranceHalf,
                                            2 * kEntranceHalf);
            }
    field.keep.insert(field.keep.end(), keep.begin(), keep.end());
    return field;
}

float spotCost(const Rect& box, const Vec2& home, const Surroundings& field) {
    // Half a pixel of slack: a box laid right under the HUD's row must not count as reaching into it.
    constexpr float kSlack = 0.5f;
    float total = Vec2(box.getMidX(), box.getMidY()).distance(home) * kNearWeight;
    const float inset = field.margin - kSlack;
    if (box.getMinX() < inset || box.getMinY() < inset || box.getMaxX() > field.screen.width - inset ||
        box.getMaxY() > field.top - inset)
        total += kOffScreen;
    for (const Rect& kept : field.keep)
        if (sharedArea(box, kept) > 0) total += kOverKept;
    if (total < kOverKept) total += hidden(box, field.road, field.others);
    return total;
}

}  // namespace fieldView

NS_CC_END
