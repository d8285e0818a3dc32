// Walks a unit along its waypoints and keeps its facing: the first allowed angle whose window holds the
// direction of movement. It knows nothing of units and talks to its owner through three callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"

NS_CC_BEGIN

class Mover {
public:
    using PositionCallback = std::function<void(const Vec2&)>;
    using RouteEndCallback = std::function<void()>;
    using WaypointCallback = std::function<void(const std::string& message)>;

    Mover() = default;
    virtual ~Mover() = default;

    // The "mover" element: "params"/"allowangles" "value" (appended) and "params"/"thresold" "value".
    void load(const pugi::xml_node& element);
    // A copy, each point jittered by up to 2 in each axis; an empty route ends at once.
    void setRoute(const std::vector<RoutePoint>& route);
    // The waypoints ahead.
    const std::vector<RoutePoint>& getRoute() const { return _route; }
    void update(float dt);
    // Moves without walking: turns toward the move and tells the owner.
    void setPosition(const Vec2& position);
    Vec2 getPosition() const { return _position; }
    // Angles grow clockwise from +x: right 0, down 90, left 180, up 270.
    void updateFacing(const Vec2& direction);

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float velocity) { _velocity = velocity; }
    virtual float getBaseVelocity() const { return _baseVelocity; }
    virtual void setBaseVelocity(float velocity) { _baseVelocity = velocity; }
    virtual std::vector<int>& getAllowAngles() { return _allowAngles; }
    virtual void setAllowAngles(const std::vector<int>& angles) { _allowAngles = angles; }
    virtual unsigned getThreshold() const { return _threshold; }
    virtual void setThreshold(unsigned degrees) { _threshold = degrees; }
    virtual int getAngle() const { return _angle; }
    virtual void setAngle(int angle) { _angle = angle; }
    virtual const PositionCallback& getOnPositionChanged() const { return _onPositionChanged; }
    virtual void setOnPositionChanged(const PositionCallback& callback) { _onPositionChanged = callback; }
    virtual const RouteEndCallback& getOnRouteEnd() const { return _onRouteEnd; }
    virtual void setOnRouteEnd(const RouteEndCallback& callback) { _onRouteEnd = callback; }
    virtual const WaypointCallback& getOnWaypoint() const { return _onWaypoint; }
    virtual void setOnWaypoint(const WaypointCallback& callback) { _onWaypoint = callback; }

private:
    // Where the head waypoint is now: a dynamic one follows the route unit of the current board.
    Vec2 targetOf(RoutePoint& point) const;

    std::vector<RoutePoint> _route;
    Vec2 _position;
    float _velocity = 0;
    float _baseVelocity = 0;
    std::vector<int> _allowAngles;
    unsigned _threshold = 0;
    int _angle = 0;
    PositionCallback _onPositionChanged;
    RouteEndCallback _onRouteEnd;
    WaypointCallback _onWaypoint;
};

NS_CC_END
