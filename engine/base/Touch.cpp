/*
 * Records one gesture's points and converts them for y-down readers. setTouchInfo() moves the
 * current point to the previous one; the InView getters convert the stored points through Director
 * when called.
 */
#include "base/Touch.h"

#include "base/Director.h"

NS_CC_BEGIN

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _prevPoint = _point;
    _point = Vec2(x, y);
    // On the first call _prevPoint is overwritten too, so getDelta() starts at zero: a first touch
    // at (50, 80) does not report a move from (0, 0).
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocationInView() const {
    return Director::getInstance()->convertToUI(_point);
}
Vec2 Touch::getPreviousLocationInView() const {
    return Director::getInstance()->convertToUI(_prevPoint);
}
Vec2 Touch::getStartLocationInView() const {
    return Director::getInstance()->convertToUI(_startPoint);
}

NS_CC_END
