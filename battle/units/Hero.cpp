#include "battle/units/Hero.h"

#include <algorithm>
#include <cmath>

#include "battle/board/RouteGeometry.h"
#include "battle/screen/GameLayer.h"

NS_CC_BEGIN

namespace {

// How far from a route a point may be to walk it.
constexpr float kRouteReach = 50;

size_t nearestPoint(const std::vector<RoutePoint>& lane, const Vec2& point) {
    size_t best = 0;
    float bestDistance = 9999;
    for (size_t i = 0; i < lane.size(); ++i) {
        const float distance = lane[i].position.getDistance(point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

RoutePoint pointAt(const Vec2& position) {
    RoutePoint point;
    point.position = position;
    return point;
}

// The walk from the hero to the tapped point through the chain.
float walkLength(const Vec2& start, const std::vector<RoutePoint>& chain, const Vec2& end) {
    std::vector<RoutePoint> walk;
    walk.reserve(chain.size() + 2);
    walk.push_back(pointAt(start));
    walk.insert(walk.end(), chain.begin(), chain.end());
    walk.push_back(pointAt(end));
    return pathLength(walk);
}

// Along one route, then with one switch between two; empty when no route reaches both points.
std::vector<RoutePoint> searchRoutes(const std::vector<Route>& routes, const Vec2& from, const Vec2& to) {
    std::vector<RoutePoint> path;
    for (const Route& route : routes) {
        findRoutePath(route, from, to, path);
        if (!path.empty()) return path;
    }

    // The routes the hero stands on, then those the point lies on (a route may come twice).
    std::vector<const Route*> candidates;
    for (const Vec2& end : {from, to})
        for (const Route& route : routes) {
            if (route.main.empty()) continue;
            std::vector<RoutePoint> probe;
            findRoutePath(route, end, route.main.front().position, probe);
            if (!probe.empty()) candidates.push_back(&route);
        }

    std::vector<std::vector<RoutePoint>> partials;
    for (const Route* route : candidates)
        for (const RoutePoint& point : route->main) {
            std::vector<RoutePoint> partial;
            findRoutePath(*route, from, point.position, partial);
            if (partial.empty()) continue;
            partial.push_back(point);
            partials.push_back(std::move(partial));
        }

    std::vector<std::vector<RoutePoint>> complete;
    for (std::vector<RoutePoint>& partial : partials) {
        const size_t before = partial.size();
        for (const Route* route : candidates)
            findRoutePath(*route, partial.back().position, to, partial);
        if (partial.size() > before) complete.push_back(std::move(partial));
    }
    if (complete.empty()) return {};
    // The walk the hero really makes, from where it stands to the tap.
    return *std::min_element(complete.begin(), complete.end(), [&](const auto& a, const auto& b) {
        return walkLength(from, a, to) < walkLength(from, b, to);
    });
}

}  // namespace

Hero::Hero() {
    setUnitType(UNIT_TYPE_HERO);
}

bool Hero::init(const std::string& file) {
    if (!Unit::init(file)) return false;
    setUnitType(UNIT_TYPE_HERO);
    return true;
}

void Hero::setMoveTarget(const Vec2& point) {
    _moveTarget = point;
}

bool Hero::moveTo(const Vec2& point) {
    GameLayer* layer = GameLayer::current;
    if (!layer) return false;
    const Vec2 start = getPosition();
    std::vector<RoutePoint> path = searchRoutes(layer->getBoard().getRoutes(), start, point);
    if (path.empty()) return false;

    path.push_back(pointAt(point));
    // Points behind the hero (more than 90 degrees off the next step) are skipped, so it never turns back.
    while (path.size() >= 2) {
        const Vec2 v = path[0].position - start;
        const Vec2 w = path[1].position - path[0].position;
        const float angle = std::atan2(v.cross(w), v.dot(w)) * -180.0f / static_cast<float>(M_PI);
        if (std::fabs(angle) <= 90) break;
        path.erase(path.begin());
    }
    path.insert(path.begin(), pointAt(start));

    setMoveTarget(point);
    getMover().setRoute(path);
    pushEventMove();
    return true;
}

void findRoutePath(const Route& route, const Vec2& from, const Vec2& to, std::vector<RoutePoint>& path) {
    if (!isPointNearRoute(from, route, kRouteReach) || !isPointNearRoute(to, route, kRouteReach)) return;
    const size_t a = nearestPoint(route.main, from);
    const size_t b = nearestPoint(route.main, to);
    if (a == b) {
        path.push_back(route.main[a]);
        return;
    }
    for (size_t i = a; i != b; i = a < b ? i + 1 : i - 1)
        path.push_back(route.main[i]);
}

float pathLength(const std::vector<RoutePoint>& path) {
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += path[i - 1].position.getDistance(path[i].position);
    return length;
}

NS_CC_END
