#include "battle/units/Mover.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "battle/screen/GameLayer.h"
#include "battle/units/MoverSchema.h"
#include "battle/units/Unit.h"
#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// Up to 2 points either way, whatever the library's RAND_MAX.
float jitter() {
    return static_cast<float>((2.0 * std::rand() / RAND_MAX - 1.0) * 2.0);
}

// The threshold is a whole number of degrees; text that is no number, a negative value or one too large
// for the field reads as the nearest value it can hold.
unsigned thresholdFrom(float value) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<unsigned>::max()))
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(value);
}

}  // namespace

void Mover::load(const pugi::xml_node& element) {
    const pugi::xml_node params = element.child("params");
    const std::string file = xmlLoader::loading_file();
    // Each angle a whole number of degrees; an item that is none is left out, with its log line.
    for (double angle : SchemaReader(kav::data::kUnitValuesSchema, file)
                            .list(params.child("allowangles"), "allowangles", "value"))
        _allowAngles.push_back(static_cast<int>(angle));
    const SchemaReader reader(kav::data::kUnitSchema, file);
    _threshold = thresholdFrom(reader.number(params.child("thresold"), "thresold", "value"));
}

void Mover::setRoute(const std::vector<RoutePoint>& route) {
    _route = route;
    if (_route.empty()) {
        if (_onRouteEnd) _onRouteEnd();
        return;
    }
    // Units released on the same route do not walk exactly on top of each other.
    for (RoutePoint& point : _route) {
        point.position.x += jitter();
        point.position.y += jitter();
    }
    Vec2 direction(1, 0);
    if (_route.size() >= 2) direction = _route[1].position - _route[0].position;
    direction.normalize();
    updateFacing(direction);
    setPosition(_route.front().position);
}

Vec2 Mover::targetOf(RoutePoint& point) const {
    GameLayer* layer = GameLayer::current;
    if (!point.dynamic || !layer) return point.position;
    GameBoard& board = layer->getBoard();
    if (IntrusivePtr<Unit> routeUnit = board.getRouteUnit()) {
        board.getRouteUnitPosition() = routeUnit->getPosition();
        point.followedPosition = &board.getRouteUnitPosition();
    } else {
        // A point followed on an earlier board is gone with it.
        point.dynamic = false;
        point.followedPosition = nullptr;
    }
    return point.followedPosition ? *point.followedPosition : point.position;
}

void Mover::update(float dt) {
    if (_route.empty()) return;
    Vec2 direction;
    while (!_route.empty()) {
        RoutePoint& head = _route.front();
        direction = targetOf(head) - _position;
        const float distance = direction.length();
        if (head.trigger != 0 && distance <= head.radius && _onWaypoint) {
            --head.trigger;
            // A copy: the callback may set a new route.
            const std::string message = head.message;
            _onWaypoint(message);
            if (_route.empty() || &_route.front() != &head) break;
        }
        // Closer than this frame's step; a speed or a step of 0 reaches nothing.
        if (distance < _velocity * dt)
            _route.erase(_route.begin());
        else
            break;
    }
    direction.normalize();
    // Walking up or down the screen goes at half speed, sideways at full speed.
    const float k = (std::fabs(direction.x) + 1) * 0.5f;
    setPosition(_position + direction * (_velocity * dt * k));
    if (_route.empty() && _onRouteEnd) _onRouteEnd();
}

void Mover::setPosition(const Vec2& position) {
    Vec2 delta = position - _position;
    delta.normalize();
    _position = position;
    if (delta != Vec2::ZERO) updateFacing(delta);
    if (_onPositionChanged) _onPositionChanged(_position);
}

void Mover::updateFacing(const Vec2& direction) {
    // Clockwise degrees, in double so that the window edges compare exactly.
    double a = -std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) * 180.0 / M_PI;
    while (a < 0)
        a += 360;
    const double t = _threshold;
    for (int allowed : _allowAngles) {
        const double low = allowed - t;
        const bool matches = low >= 0 ? (low < a && a < allowed + t) : (a < allowed + t || a > low + 360);
        if (matches) {
            _angle = allowed;
            return;
        }
    }
}

NS_CC_END
