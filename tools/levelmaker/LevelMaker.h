#pragma once
// Turns a level source into the two files made from it, so the painted roads lie exactly under the
// routes the board walks:
//  - the level file: routes with their main, left and right lanes resampled every 40 px, the tower
//    places, and every other element of the source (modes, waves, units, decorations) as written;
//  - the painter's description: the main lanes, and the places and the props (decorations) that its
//    scatter keeps clear of, with y counted downward.
// Source coordinates are the board's (origin bottom-left, y up). A source may also be a row of the level
// table (<variant>) or ask for generated waves (<wavegen>): see Variant.h.
#include <string>
#include <vector>

namespace kav::level {

struct Point {
    double x = 0, y = 0;
};

struct LanePoint {
    Point at;
    int trigger = 0;
    double radius = 0;
    std::string message;
    bool dynamic = false;
};

struct Lanes {
    std::vector<LanePoint> main, left, right;
};

// Half the distance between the side lanes, by route type: earth and any 22, sky 30, sea 28.
double laneOffset(const std::string& type);

// A number as the level files write it: one decimal at most, none for a whole number, never "-0".
std::string num(double v);

// Points written as "1396x700 1100,640 ..." appended to `out`; false at the first item that is not one
// or when fewer than two were read.
bool parsePoints(const std::string& text, std::vector<Point>& out);

// The polyline resampled every `step` px along its length, its first and last points kept.
std::vector<Point> resample(const std::vector<Point>& polyline, double step);

// The main lane and the two side lanes offset perpendicular to the way of travel (left of it is left).
Lanes buildLanes(const std::vector<Point>& polyline, const std::string& type);

struct Made {
    std::string levelFile;
    std::string painterDescription;
};

// Reads the source text; an empty result and a message in `error` when it cannot be made.
bool makeLevel(const std::string& sourceText, Made& made, std::string& error);

}  // namespace kav::level
