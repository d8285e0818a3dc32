/*
 * Turns palette names, point lists and text into what cairo drawing needs. Paths are only built
 * here, so the caller strokes or fills them afterwards.
 */
#include "artkit/PaintHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace kavart::painting {

Rgb colour(const Palette& pal, const std::string& name) {
    auto c = pal.resolve(name);
    if (!c) throw std::runtime_error("unknown colour [" + name + "]");
    return *c;
}

void source(cairo_t* cr, const Palette& pal, const std::string& name, double alpha) {
    const Rgb c = colour(pal, name);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void smoothPath(cairo_t* cr, const std::vector<Pt>& p) {
    cairo_new_path(cr);
    if (p.empty()) return;
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // An end point stands in for its missing neighbour, so two points give a straight line.
        // Both handles at an inner point follow the line between its neighbours, which keeps the
        // joint smooth.
        Pt p0 = p[i ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
}

double distToSegment(Pt p, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point between a and b; a segment of zero length measures to a and
    // avoids a division by zero.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

std::vector<Pt> parsePoints(const std::string& text) {
    std::vector<Pt> pts;
    std::stringstream ss(text);
    std::string item;
    while (ss >> item) {
        Pt p{};
        if (std::sscanf(item.c_str(), "%lf,%lf", &p.x, &p.y) == 2) pts.push_back(p);
    }
    return pts;
}

}  // namespace kavart::painting
