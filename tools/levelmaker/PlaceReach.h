#pragma once
// Whether a tower place reaches a road, by the board's own rule: vertical distances count one and a
// half times, the reach is the tower's range times the place's factor, and a Murk within 5 px of the
// map's edge cannot be aimed at. A place no tower can shoot a road from is a trap for the player, so the
// maker refuses such a level or moves a generated place to the nearest spot that reaches.
#include <functional>
#include <string>
#include <vector>

#include "levelmaker/LevelMaker.h"

namespace kav::level {

// The plain distance from p to the segment a-b, and to the nearest point of a polyline (a huge number for
// one of fewer than two points).
double segmentDistance(Point p, Point a, Point b);
double polylineDistance(Point p, const std::vector<Point>& line);
// The same as a tower's reach counts it: vertical distances one and a half times.
double perspectiveDistance(Point p, const std::vector<Point>& line);

// The range of the shortest-ranged tower a level lets the player build (its index unlocks towers, its
// normal mode's "exclude" takes some away); 0 when none is left.
double shortestRange(int level, const std::string& exclude);

// True when a tower of `reach` at `place` can aim at some point of the polyline inside the map.
bool reachesRoad(Point place, double reach, const std::vector<Point>& road, double width, double height);

// The range of a tower the level gives by its unit name ("towers/bolter1"), at its first level; 0 for a
// name that is no tower.
double givenTowerRange(const std::string& unitName);

// A rectangle of the board (origin bottom-left, y up).
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The battle's bars and buttons over a map of this size, as they stand when the map is scrolled to
// their corner: the bonus items' bar open at the bottom left, the counters at the top left, the buttons
// at the top right (Resources/ini/gamescene/skillsmenu.xml and scene.xml; a test holds them to those).
std::vector<Box> hudBoxes(double width, double height);

// A tower place's pad: 96x56 about its centre.
Box padBox(Point place);

// The tallest tower as it stands on a place: its column and head, from the pad's lower edge to the head's
// top, 124 px above the place.
Box towerBox(Point place);

// The hearth's picture as the battle draws it for a hearth at `at`: 128 px square, raised 40 px above
// its foot. A pad under it is hidden behind the fire.
Box hearthBox(Point at);

// True when the boxes share more than an edge.
bool overlap(const Box& a, const Box& b);

// True when a tower place's pad lies partly under one of them.
bool underHud(Point place, double width, double height);

// True when the tallest tower built on a place, or its pad, lies partly under one of them or reaches
// out of the map: the player must see the whole of what stands on a place, its head included.
bool towerHidden(Point place, double width, double height);

// The battle's window: a map taller than it scrolls up and down beneath it.
inline constexpr double kWindowWidth = 1366, kWindowHeight = 768;

// Where a road (the board's main lane, in the way its Murk walk) first comes into a window showing the
// map's rows from `bottom` up: its first point when that is in it, else where the first segment that
// reaches the window crosses its edge, in map coordinates; false when none of it is in the window.
bool roadEntrance(const std::vector<Point>& road, double bottom, Point& entrance);

// True when, in every view of the map (scrolled to its bottom and to its top), the spot where the road
// comes into the window lies partly under the bars and buttons: the player would never see where its
// Murk come from.
bool entranceHidden(const std::vector<Point>& road, double width, double height);

// What a moved place keeps clear of, as the maker's drawing rules ask.
struct PlaceRules {
    double width = 1366, height = 768;
    std::vector<std::vector<Point>> murkRoads;   // the roads that count for reach
    std::vector<std::vector<Point>> allRoads;    // every road, the glimcart's too: kept clear
    std::vector<std::vector<Point>> earthRoads;  // a peatburner on them burns towers within 110 px
    std::vector<Point> places;                   // the other places
    std::vector<Point> props;
    std::vector<Box> pictures;         // what a pad must stay off besides the HUD, e.g. the hearth
    std::function<bool(Point)> keeps;  // what else the spot must do, e.g. guard what the place guarded
};

// The nearest spot of the 10 px grid to `from` that reaches a Murk road 5 px inside `reach` and keeps
// the drawing rules: 70 to 190 px from the roads, 112 px from an earth road, 100 px from the other places,
// 60 px from the props, its tower off the battle's bars and buttons and inside the map, its pad off the
// `pictures`, and taking the `keeps` test when one is given. False when there is none.
bool nearestReachingSpot(Point from, double reach, const PlaceRules& rules, Point& spot);

}  // namespace kav::level
