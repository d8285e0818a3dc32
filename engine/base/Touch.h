// One touch gesture. The same object lives from began to ended; locations are design points, y-up.
#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

NS_CC_BEGIN

class Touch : public Ref {
public:
    Touch() = default;

    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    // location - previous location
    Vec2 getDelta() const { return _point - _prevPoint; }
    // The location with y measured from the top of the design area.
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;
    int getID() const { return _id; }

    // The first call also sets the start and previous locations.
    void setTouchInfo(int id, float x, float y);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

NS_CC_END
