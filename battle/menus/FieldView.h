// How much of the running battle's field a box on the screen hides from the player: the roads the Murk
// come along first, then the pads and towers. The menus that open over the field weigh their places by it.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

namespace fieldView {

// A road is kRoadHalfWidth to either side of its middle line, and is told by five points across it, one
// row every kRoadStep along it.
constexpr float kRoadStep = 8;
constexpr float kRoadHalfWidth = 24;

// The points of every route's road in the running battle, on the screen as the map now stands; only
// those inside `screen`. Empty without a battle.
std::vector<Vec2> roadPoints(const Size& screen);

// What a box hides: each road point under it weighs as much as two towers' area for a whole row of five,
// and the area it shares with each of `field` (screen boxes of pads and towers) counts as it is.
float hidden(const Rect& box, const std::vector<Vec2>& road, const std::vector<Rect>& field);

// The area two boxes share.
float sharedArea(const Rect& a, const Rect& b);

}  // namespace fieldView

NS_CC_END
