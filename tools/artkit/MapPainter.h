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
    std::vector<Pt> places;  // tower places
};

// <map width= height= act= seed= quality=><route kind= points="x,y x,y"/><place x= y=/></map>.
// Throws std::runtime_error when the file cannot be read.
MapDescription readMapDescription(const std::string& path);

// Ground texture in the act's colours, earth roads, rivers for sea routes, dotted marks for sky and
// any routes, decor scattered clear of roads, rivers and places, and a soft vignette.
Surface paintMap(const MapDescription& map, const Palette& palette);

// The distance a decor item keeps from the centre line of a road or river, and from a place.
constexpr double kDecorRouteClearance = 48;
constexpr double kDecorPlaceClearance = 70;

}  // namespace kavart
