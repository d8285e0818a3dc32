#include "artkit/MapPainter.h"

#include "artkit/PaintHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

namespace kavart {
namespace {

using painting::distToSegment;
using painting::parsePoints;
using painting::Rng;
using painting::smoothPath;
using painting::source;

struct Act {
    std::string ground, groundLight, groundDark, accent, water, bank;  // bank: the river's pale edge
};

Act actColours(const std::string& act) {
    if (act == "summer") return {"meadow_m", "reed", "pine", "reed", "deepwater.dark", "deepwater"};
    if (act == "autumn")
        return {"autumn_grass", "path_l", "autumn_leaf", "copper", "deepwater", "deepwater.light"};
    if (act == "winter") return {"snow", "frost", "glacier_l", "pine", "glacier_m", "glacier_m.light"};
    return {"meadow_l", "meadow_l.light", "meadow_m", "spring_flower", "deepwater", "deepwater.light"};
}

bool clearOf(Pt p, const std::vector<Route>& routes, const std::vector<Pt>& places, double margin) {
    for (const Route& r : routes) {
        if (r.kind != "earth" && r.kind != "sea") continue;
        for (size_t i = 0; i + 1 < r.points.size(); ++i)
            if (distToSegment(p, r.points[i], r.points[i + 1]) < kDecorRouteClearance + margin) return false;
    }
    for (Pt q : places) {
        double dx = p.x - q.x, dy = (p.y - q.y) * 1.5;  // places are ground ellipses
        if (dx * dx + dy * dy < (kDecorPlaceClearance + margin) * (kDecorPlaceClearance + margin))
            return false;
    }
    return true;
}

void paint(cairo_t* cr, const Palette& pal, int W, int H, const std::string& actName, uint32_t seed,
           const std::vector<Route>& routes, const std::vector<Pt>& places) {
    const Act act = actColours(actName);
    Rng rng(seed);
    source(cr, pal, act.ground);
    cairo_paint(cr);
    // Ground texture: many soft flat blobs of the act's light and dark grass.
    for (int i = 0; i < W * H / 900; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H), r = rng.range(6, 26);
        source(cr, pal, rng.next() < 0.5 ? act.groundLight : act.groundDark, rng.range(0.05, 0.14));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 1 / 1.5);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Route& r : routes) {
        if (r.kind != "sea") continue;
        smoothPath(cr, r.points);
        source(cr, pal, act.bank);
        cairo_set_line_width(cr, 84);
        cairo_stroke_preserve(cr);
        source(cr, pal, act.water);
        cairo_set_line_width(cr, 70);
        cairo_stroke_preserve(cr);
        double dash[] = {18, 40};
        cairo_set_dash(cr, dash, 2, 0);
        source(cr, pal, "snow", 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    for (const Route& r : routes) {
        if (r.kind != "earth") continue;
        smoothPath(cr, r.points);
        source(cr, pal, "path_d");
        cairo_set_line_width(cr, 72);
        cairo_stroke_preserve(cr);
        source(cr, pal, "path_l");
        cairo_set_line_width(cr, 60);
        cairo_stroke_preserve(cr);
        source(cr, pal, "path_l.light", 0.5);
        cairo_set_line_width(cr, 26);
        cairo_stroke(cr);
    }
    for (const Route& r : routes) {
        if (r.kind != "sky" && r.kind != "any") continue;
        smoothPath(cr, r.points);
        double dash[] = {0.1, 22};
        cairo_set_dash(cr, dash, 2, 0);
        source(cr, pal, r.kind == "sky" ? "snow" : "fog", 0.55);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Decor kept clear of the roads, rivers and tower places.
    // The margin covers the largest decor item (a bush reaches about 26 px from its centre).
    for (int i = 0; i < 260; ++i) {
        Pt p{rng.range(0, W), rng.range(0, H)};
        double kind = rng.next(), size = rng.range(0.7, 1.3);
        if (!clearOf(p, routes, places, 30 * size)) continue;
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, size, size);
        if (kind < 0.55) {  // grass tuft
            source(cr, pal, act.groundDark);
            cairo_set_line_width(cr, 2.5);
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, k * 4, 0);
                cairo_line_to(cr, k * 7, -10 - (k == 0) * 4);
            }
            cairo_stroke(cr);
        } else if (kind < 0.8) {  // flowers or leaves
            source(cr, pal, act.accent);
            for (int k = 0; k < 3; ++k) {
                cairo_arc(cr, k * 7 - 7, (k % 2) * 4, 3, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        } else if (kind < 0.93) {  // stone with its contact shadow
            source(cr, pal, "ink", 0.3);
            cairo_save(cr);
            cairo_scale(cr, 1, 1 / 1.5);
            cairo_arc(cr, 3, 6, 12, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_scale(cr, 1, 0.75);
            cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
            cairo_restore(cr);
            source(cr, pal, "stone_l");
            cairo_fill_preserve(cr);
            source(cr, pal, "ink");
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else {  // bush
            source(cr, pal, "ink", 0.3);
            cairo_save(cr);
            cairo_scale(cr, 1, 1 / 1.5);
            cairo_arc(cr, 4, 14, 20, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k)
                cairo_arc(cr, k * 10 - 10, -(k == 1) * 8, 11, 0, 2 * M_PI), cairo_close_path(cr);
            source(cr, pal, "pine");
            cairo_fill_preserve(cr);
            source(cr, pal, "ink");
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    // Soft vignette.
    cairo_pattern_t* v = cairo_pattern_create_radial(W / 2.0, H / 2.0, H * 0.45, W / 2.0, H / 2.0, W * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.17, 0.13, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.17, 0.13, 0.2, 0.45);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

}  // namespace

MapDescription readMapDescription(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read [" + path + "]");
    pugi::xml_node m = doc.child("map");
    if (!m) throw std::runtime_error("no <map> in [" + path + "]");
    MapDescription d;
    d.width = m.attribute("width").as_int(1366);
    d.height = m.attribute("height").as_int(768);
    d.act = m.attribute("act").as_string("spring");
    d.seed = m.attribute("seed").as_uint(1);
    d.quality = m.attribute("quality").as_int(88);
    for (auto r : m.children("route"))
        d.routes.push_back(
            {r.attribute("kind").as_string("earth"), parsePoints(r.attribute("points").as_string())});
    for (auto p : m.children("place"))
        d.places.push_back({p.attribute("x").as_double(), p.attribute("y").as_double()});
    return d;
}

Surface paintMap(const MapDescription& map, const Palette& palette) {
    Surface img = makeSurface(map.width, map.height);
    cairo_t* cr = cairo_create(img.get());
    paint(cr, palette, map.width, map.height, map.act, map.seed, map.routes, map.places);
    cairo_destroy(cr);
    cairo_surface_flush(img.get());
    return img;
}

}  // namespace kavart
