// Pieces both background painters draw with: a seeded generator, palette colours as cairo sources,
// smooth curves through points, distances to segments and point lists read from text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "artkit/MapPainter.h"
#include "artkit/Palette.h"

namespace kavart::painting {

// A small generator of our own so a picture is the same with any standard library.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xFFFFFF) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t s_;
};

// The palette's colour; an unknown name throws with the name in square brackets.
Rgb colour(const Palette& pal, const std::string& name);
void source(cairo_t* cr, const Palette& pal, const std::string& name, double alpha = 1.0);
// A smooth curve through the points (Catmull-Rom as cubic Béziers).
void smoothPath(cairo_t* cr, const std::vector<Pt>& p);
double distToSegment(Pt p, Pt a, Pt b);
// "x,y x,y ...": items that do not read as two numbers are skipped.
std::vector<Pt> parsePoints(const std::string& text);

}  // namespace kavart::painting
