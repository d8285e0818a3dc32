// The range ellipse shown around a tower, and distances between a point and the routes of the board.
#pragma once

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"

NS_CC_BEGIN

void showRangeCircle(const Vec2& position, float radius);
void hideRangeCircle();
// The ellipse stands on a node.
bool isRangeCircleShown();
// The shared sprite; null before the first show.
Sprite* getRangeCircle();
bool isPointNearRoute(const Vec2& point, const Route& route, float limit, float* distance = nullptr);
bool isPointNearRoutes(const Vec2& point, int bodyType, float limit, float* distance = nullptr);

NS_CC_END
