#include "battle/menus/FieldView.h"

#include <algorithm>
#include <cmath>

#include "battle/screen/GameLayer.h"
#include "framework/scrolling/Scroller.h"

NS_CC_BEGIN

namespace fieldView {

namespace {

// Two towers' boxes (96 x 152) per step of road, its five points across: a card may hide a neighbour
// sooner than the road.
constexpr float kRoadPointWeight = 2 * 96 * 152 / 5;

}  // namespace

std::vector<Vec2> roadPoints(const Size& screen) {
    std::vector<Vec2> points;
    GameLayer* layer = GameLayer::current;
    Node* map = layer ? layer->getScroller() : nullptr;
    if (!map) return points;
    const Rect inside(0, 0, screen.width, screen.height);
    auto keep = [&](const Vec2& p) {
        if (inside.containsPoint(p)) points.push_back(p);
    };
    for (const Route& route : layer->getBoard().getRoutes())
        for (size_t i = 1; i < route.main.size(); ++i) {
            const Vec2 from = map->convertToWorldSpace(route.main[i - 1].position);
            const Vec2 to = map->convertToWorldSpace(route.main[i].position);
            const float length = from.distance(to);
            // A broken point (NaN, or far off) must not make the walk endless.
            if (!std::isfinite(length) || length <= 0) continue;
            const Vec2 across = (to - from).getPerp() * (kRoadHalfWidth / 2 / length);
            const int steps = std::max(1, static_cast<int>(std::min(length / kRoadStep, 4096.0f)));
            for (int k = i == 1 ? 0 : 1; k <= steps; ++k) {
                const Vec2 middle = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
                for (float side : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
                    keep(middle + across * side);
            }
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

}  // namespace fieldView

NS_CC_END
