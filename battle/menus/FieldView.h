// How much of the running battle's field a box on the screen hides from the player: the roads the Murk
// come along first, then the pads and towers. The menus that open over the field weigh their places by it.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

class TowerPlace;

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

// A pad as a menu beside it must leave it: its stone with a gap about it, so that nothing is laid flush
// against it; a high place (one whose range the level raises) with the knoll the map shows it on, which
// the painter draws up to 80 px to either side of the place and two thirds as high, its outline 3 px
// wider, its middle 4 px below the place.
constexpr float kPadGap = 8;
constexpr float kKnollHalfWidth = 83, kKnollHalfHeight = 56, kKnollDrop = 4;
Rect padBox(const TowerPlace& place);

// The field as a menu beside a place sees it: the screen up to the HUD's row, the roads, the pads and
// towers it may hide at a cost, and what it must leave in view (the place's tower, the menu's buttons).
// A box keeps `margin` inside the screen's edges and below `top`.
struct Surroundings {
    Size screen;
    float top = 0;
    float margin = 0;
    std::vector<Vec2> road;
    std::vector<Rect> others;
    std::vector<Rect> keep;
};

// The running battle's field about the place whose tower stands at `tower` on the screen: the tallest
// tower there is kept in view with `keep` and a walker's width about each road's entrance on the screen,
// every other pad (its padBox) and tower may be hidden; the screen's top stops `hudBand` short of its edge.
constexpr float kEntranceHalf = 30;
Surroundings around(const Vec2& tower, const std::vector<Rect>& keep, float hudBand);

// What a box standing on the screen costs, the less the better: one reaching off the screen or into the
// HUD's row, or over what is kept, only where every box does; else what it hides, then how far it stands
// from `home` (a pixel of it weighs as little as kNearWeight square pixels of a neighbour).
constexpr float kNearWeight = 4;
constexpr float kOffScreen = 1e12f, kOverKept = 1e10f;
float spotCost(const Rect& box, const Vec2& home, const Surroundings& field);

}  // namespace fieldView

NS_CC_END
