#pragma once
#include <string>
#include <vector>

#include "artkit/Image.h"
#include "artkit/Palette.h"

namespace kavart {

struct Pt {
    double x, y;
};

struct Route {
    std::string kind;  // earth, sea, sky or any
    std::vector<Pt> points;
};

// What a battle background shows: y grows downward, in pixels.
struct MapDescription {
    int width = 1366, height = 768;
    std::string act = "spring";  // spring, summer, autumn, winter
    unsigned seed = 1;
    int quality = 88;
    std::vector<Route> routes;
    std::vector<Pt> places;      // tower places and the level's props: decor keeps off them
    std::vector<Pt> highGround;  // the places that stand on a knoll (also in `places`)
    std::vector<Pt> shrines;     // points of a road where thieves steal: a wayside shrine stands beside each
};

// <map width= height= act= seed= quality=><route kind= points="x,y x,y"/><place x= y= high=/>
// <shrine x= y=/></map>.
// Throws std::runtime_error when the file cannot be read.
MapDescription readMapDescription(const std::string& path);

// Ground texture in the act's tints, knolls under high ground, earth roads, rivers for sea routes,
// the act's decor scattered clear of roads, rivers and places, wind dashes over sky routes, fog over
// any-routes, a wayside shrine beside the road at each shrine point and a soft vignette. The shrines
// draw nothing from the scatter's generator, so the rest of the picture is the same with or without them.
Surface paintMap(const MapDescription& map, const Palette& palette);

// Half widths of a painted road and river with their edges.
constexpr double kRoadHalfWidth = 36;
constexpr double kRiverHalfWidth = 42;
// The distance a decor item, with all it draws, keeps from the edge of a road or river, and from a
// place (measured on the ground ellipse, vertical distances counting one and a half times).
constexpr double kDecorRoadEdgeClearance = 60;
constexpr double kDecorPlaceClearance = 70;
// A knoll reaches this far on the ground ellipse around its place, before it shrinks to keep off a road.
constexpr double kKnollRadius = 80;

}  // namespace kavart
