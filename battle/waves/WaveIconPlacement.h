// Where a wave icon stands on the screen: at its route's entrance, pinned inside the screen's margins and
// kept off the battle's fixed HUD (the counters' plank, the buttons of the top row, the bonus items' box)
// and off the field's pads and towers, so a tap on the icon never lands on a HUD button or a pad, and
// neither the counters nor a tower are hidden.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

namespace waveIconPlacement {

// How far the icon's centre keeps from the screen's left and right edges, and from its top and bottom.
constexpr float kEdgeMarginX = 150;
constexpr float kEdgeMarginY = 100;
// Half the icon's extent as it draws, its arrow included: the 76-pixel ring, and the 28 x 24 arrow whose
// centre stands 35 pixels out and swings 10 further, all at the 1.05 of the pulse. The arrow points at
// the entrance, which may lie on any side, so the box reaches that far every way.
constexpr float kRingRadius = 40;
constexpr float kArrowOut = 35;
constexpr float kArrowSwing = 10;
constexpr float kPulse = 1.05f;
constexpr float kRadius = 67;
static_assert(kRadius >= kRingRadius * kPulse);
// The arrow's picture is 28 x 24: its far corner is sqrt(14^2 + 12^2) < 18.5 from its centre.
static_assert(kRadius >= (kArrowOut + kArrowSwing + 18.5f) * kPulse);

// The icon's centre for an entrance at `entrance` on a screen of `screen`: the entrance pinned inside the
// margins, then moved off every box it would meet by the shortest way that stays inside them.
Vec2 place(const Vec2& entrance, const Size& screen, const std::vector<Rect>& hud);

// Where a road (its points in screen coordinates, in the way the Murk walk) first comes onto the screen:
// its first point when that is on it, else where the first segment that reaches the screen crosses its
// edge; the first point when no part of it is on the screen. A road that starts far off a tall map so
// has its icon where its Murk will be seen, not beside the nearest point of the edge to its start.
Vec2 roadEntrance(const std::vector<Vec2>& road, const Size& screen);

// The icon's box around its centre, wide enough for the arrow pointing any way.
Rect iconBox(const Vec2& centre);

// The screen boxes of the running battle's fixed HUD: every visible button of the game layer's menu and
// its bonus items' boxes, and the counters' plank.
std::vector<Rect> battleHud();

// The screen boxes of the running battle's new-creature icons: a wave icon over one would hide it and take
// its tap.
std::vector<Rect> newCreatureIcons();

// The boxes (iconBox) of the running battle's wave icons on show: a tower's menu keeps its buttons off
// them, as off the HUD.
std::vector<Rect> shownWaveIcons();

// The screen boxes of the buttons the open tower menu shows: a wave icon or a new-creature icon that comes
// up while the menu is open keeps off them, so that neither takes a tap meant for the other.
std::vector<Rect> openTowerMenuButtons();

// The screen boxes of the running battle's field: every visible tower place's pad and every tower.
std::vector<Rect> battleField();

// The tallest tower standing on a place at `screen`: its pad's width, from the pad's lower edge to the
// head's top.
Rect towerBox(const Vec2& screen);

}  // namespace waveIconPlacement

NS_CC_END
