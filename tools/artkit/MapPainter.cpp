#include "artkit/MapPainter.h"

#include "artkit/PaintHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <pugixml.hpp>

namespace kavart {
namespace {

using painting::distToSegment;
using painting::parsePoints;
using painting::Rng;
using painting::smoothPath;
using painting::source;

enum class TreeShape { Bush, Broadleaf, Pine };

// What sets an act apart: the tints of its ground and decals, the trees and rocks that grow there, its
// water, and the pools it scatters (marsh pools in summer, ice in winter; none when `pool` is empty).
// An act names only what differs from the defaults.
struct Act {
    std::string ground, blobLight, blobDark;  // the ground and its soft patches
    double patchAlpha;                        // how strongly its broad patches show
    std::string knoll;                        // the lit face of a knoll
    std::string tuft;                         // grass stems
    std::string accent, accentCentre;         // flowers, reeds, fallen leaves or drifts
    std::string rock = "stone_l";
    std::string tree = "pine", tree2;  // two foliage tones
    TreeShape treeShape;
    std::string water, bank, ripple = "snow";
    std::string roadCentre = "path_l.light";  // the worn strip down a road
    double roadCentreAlpha = 0.5;
    std::string wind = "snow";  // the dashes over sky routes
    std::string pool = {}, poolRim = {};
    // Shares of the scatter: tufts, then accents, then rocks; trees take the rest.
    double tufts, accents, rocks;
};

Act actLook(const std::string& act) {
    if (act == "summer")  // a reedmarsh: teal wet ground, yellow reed beds, dark pools
        return {.ground = "meadow_m",
                .blobLight = "reed",
                .blobDark = "bogteal",
                .patchAlpha = 0.2,
                .knoll = "meadow_m",
                .tuft = "pine",
                .accent = "reed",
                .accentCentre = "timber",
                .tree2 = "bogteal",
                .treeShape = TreeShape::Bush,
                .water = "deepwater.dark",
                .bank = "deepwater",
                .ripple = "deepwater.light",
                .pool = "deepwater.dark",
                .poolRim = "deepwater",
                .tufts = 0.22,
                .accents = 0.48,
                .rocks = 0.1};
    if (act == "autumn")  // copper hills: dry grass, fallen leaves, copper rocks, turning trees
        return {.ground = "autumn_grass",
                .blobLight = "copper",  // the copper and leaf patches set the sandy roads off
                .blobDark = "autumn_leaf",
                .patchAlpha = 0.22,
                .knoll = "autumn_grass",
                .tuft = "autumn_leaf",
                .accent = "autumn_leaf",
                .accentCentre = "ember",
                .rock = "copper",
                .tree = "autumn_leaf",
                .tree2 = "copper",
                .treeShape = TreeShape::Broadleaf,
                .water = "deepwater",
                .bank = "deepwater.light",
                .tufts = 0.22,
                .accents = 0.42,
                .rocks = 0.16};
    if (act == "winter")  // the glacier: snow, ice patches, pines under snow, a packed-snow track
        return {.ground = "snow",
                .blobLight = "frost",
                .blobDark = "glacier_l",
                .patchAlpha = 0.14,
                .knoll = "frost",  // icy knolls stand apart from the snow
                .tuft = "glacier_m",
                .accent = "snow",
                .accentCentre = "glacier_l",
                .tree2 = "pine",
                .treeShape = TreeShape::Pine,
                .water = "glacier_m",
                .bank = "frost",
                .roadCentre = "snow",
                .roadCentreAlpha = 0.55,
                .wind = "glacier_m",
                .pool = "frost",
                .poolRim = "glacier_m",
                .tufts = 0.24,
                .accents = 0.22,
                .rocks = 0.14};
    // spring: a fresh meadow with flowers
    return {.ground = "meadow_l",
            .blobLight = "meadow_l.light",
            .blobDark = "meadow_m",
            .patchAlpha = 0.1,
            .knoll = "meadow_l",
            .tuft = "meadow_m",
            .accent = "spring_flower",
            .accentCentre = "glim",
            .tree2 = "meadow_m",
            .treeShape = TreeShape::Bush,
            .water = "deepwater",
            .bank = "deepwater.light",
            .tufts = 0.45,
            .accents = 0.3,
            .rocks = 0.12};
}

using Shape = std::function<void(cairo_t*)>;

// An arc of the ellipse about (x, y) from angle `from` to `to`, as a new sub-path.
void ellipseArc(cairo_t* cr, double x, double y, double rx, double ry, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
    ellipseArc(cr, x, y, rx, ry, 0, 2 * M_PI);
}

// The part of the shape that the shape moved by (dx, dy) does not cover, filled in the colour.
void rim(cairo_t* cr, const Palette& pal, const Shape& shape, double dx, double dy, const std::string& colour,
         double alpha, double reach) {
    cairo_save(cr);
    cairo_rectangle(cr, -reach, -reach, 2 * reach, 2 * reach);  // keeps the group small
    cairo_clip(cr);
    cairo_push_group(cr);
    cairo_new_path(cr);
    shape(cr);
    source(cr, pal, colour);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_translate(cr, dx, dy);
    shape(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The guide's one hand: a flat face, one shadow tone on the lower right, a highlight on the upper left
// (light from the upper left), and an ink outline. `reach` bounds the shape around the origin.
void shaded(cairo_t* cr, const Palette& pal, const Shape& shape, const std::string& face, double shadeShift,
            double outline, double reach) {
    // A stroke twice as wide under the face outlines the silhouette only, not each part of it.
    if (outline > 0) {
        cairo_new_path(cr);
        shape(cr);
        source(cr, pal, "ink");
        cairo_set_line_width(cr, 2 * outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    shape(cr);
    source(cr, pal, face);
    cairo_fill(cr);
    rim(cr, pal, shape, -shadeShift, -shadeShift, face + ".shade", 1.0, reach);
    rim(cr, pal, shape, shadeShift * 0.6, shadeShift * 0.6, "white", 0.35, reach);
}

void contactShadow(cairo_t* cr, const Palette& pal, double x, double y, double rx, double ry) {
    cairo_new_path(cr);
    ellipsePath(cr, x, y, rx, ry);
    source(cr, pal, "ink", 0.3);
    cairo_fill(cr);
}

// The ground ellipse's distance: vertical distances count one and a half times.
double groundDistance(Pt a, Pt b) {
    const double dx = a.x - b.x, dy = (a.y - b.y) * 1.5;
    return std::sqrt(dx * dx + dy * dy);
}

struct Pool {
    Pt at;
    double rx, ry;
};

struct Obstacles {
    const std::vector<Route>& routes;
    const std::vector<Pt>& places;
    const std::vector<Pt>& knolls;
    std::vector<Pool> pools;

    // Whether an item reaching `reach` around p keeps its distances.
    bool clear(Pt p, double reach) const {
        for (const Route& r : routes) {
            // Wind dashes and fog stay readable: decor keeps a little off them too.
            const double keep = r.kind == "earth" ? kRoadHalfWidth + kDecorRoadEdgeClearance
                                : r.kind == "sea" ? kRiverHalfWidth + kDecorRoadEdgeClearance
                                                  : 24;
            for (size_t i = 0; i + 1 < r.points.size(); ++i)
                if (distToSegment(p, r.points[i], r.points[i + 1]) < keep + reach) return false;
        }
        for (Pt q : places)
            if (groundDistance(p, q) < kDecorPlaceClearance + reach) return false;
        for (Pt q : knolls)
            if (groundDistance(p, q) < kKnollRadius + 12 + reach) return false;
        for (const Pool& pool : pools) {
            const double dx = (p.x - pool.at.x) / (pool.rx + reach),
                         dy = (p.y - pool.at.y) / (pool.ry + reach);
            if (dx * dx + dy * dy < 1) return false;
        }
        return true;
    }
};

void paintGround(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng, int W, int H) {
    source(cr, pal, act.ground);
    cairo_paint(cr);
    // Broad flat patches of the act's tones, then many small soft blobs.
    for (int i = 0; i < W * H / 30000; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H), r = rng.range(50, 130);
        source(cr, pal, rng.next() < 0.5 ? act.blobLight : act.blobDark, act.patchAlpha);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, r, r / 1.5);
        cairo_fill(cr);
    }
    for (int i = 0; i < W * H / 900; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H), r = rng.range(6, 26);
        source(cr, pal, rng.next() < 0.5 ? act.blobLight : act.blobDark, rng.range(0.05, 0.14));
        cairo_new_path(cr);
        ellipsePath(cr, x, y, r, r / 1.5);
        cairo_fill(cr);
    }
}

// The knoll's radius on the ground ellipse: as large as the guide wants, smaller where a road or river
// passes close, so the mound ends 4 px before the road's edge.
double knollRadius(Pt at, const std::vector<Route>& routes) {
    double radius = kKnollRadius;
    for (const Route& r : routes) {
        double half = r.kind == "earth" ? kRoadHalfWidth : r.kind == "sea" ? kRiverHalfWidth : -1;
        if (half < 0) continue;
        for (size_t i = 0; i + 1 < r.points.size(); ++i) {
            const Pt a = r.points[i], b = r.points[i + 1];
            const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 4));
            for (int s = 0; s <= steps; ++s) {
                const Pt q{a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps};
                const double d = std::hypot(q.x - at.x, q.y - at.y);
                if (d < 1) return 0;
                radius = std::min(radius, groundDistance(q, at) * (1 - (half + 4) / d));
            }
        }
    }
    return radius;
}

void paintKnolls(cairo_t* cr, const Palette& pal, const Act& act, const std::vector<Pt>& knolls,
                 const std::vector<Route>& routes) {
    for (Pt at : knolls) {
        const double rx = std::max(knollRadius(at, routes), 56.0), ry = rx / 1.5;
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y + 4);  // the place sits on the mound's top
        contactShadow(cr, pal, 7, 8, rx, ry);
        // The footprint shows its flank in the shadow tone below the lit top, thickest on the lower
        // right; the top takes the highlight on its upper left.
        const Shape footprint = [rx, ry](cairo_t* c) { ellipsePath(c, 0, 0, rx, ry); };
        const Shape top = [rx, ry](cairo_t* c) {
            ellipsePath(c, -0.05 * rx, -0.18 * ry, 0.9 * rx, 0.8 * ry);
        };
        cairo_new_path(cr);
        footprint(cr);
        top(cr);
        source(cr, pal, "ink");
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        footprint(cr);
        source(cr, pal, act.knoll + ".shade");
        cairo_fill(cr);
        cairo_new_path(cr);
        top(cr);
        source(cr, pal, act.knoll);
        cairo_fill(cr);
        rim(cr, pal, top, 0.12 * rx, 0.12 * rx, "white", 0.35, rx + 12);
        // The brow of the flank: a detail line where the top meets it.
        cairo_new_path(cr);
        ellipseArc(cr, -0.05 * rx, -0.18 * ry, 0.9 * rx, 0.8 * ry, 0.1 * M_PI, 0.9 * M_PI);
        source(cr, pal, "ink", 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void paintPools(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng, Obstacles& obstacles, int W,
                int H) {
    if (act.pool.empty()) return;
    for (int i = 0; i < 24 && obstacles.pools.size() < 5; ++i) {
        const Pt at{rng.range(0, W), rng.range(0, H)};
        const double rx = rng.range(30, 62), ry = rx / 1.7;
        if (!obstacles.clear(at, rx + 16)) continue;
        obstacles.pools.push_back({at, rx, ry});
        cairo_new_path(cr);
        ellipsePath(cr, at.x, at.y, rx + 4, ry + 4);
        source(cr, pal, act.poolRim);
        cairo_fill(cr);
        cairo_new_path(cr);
        ellipsePath(cr, at.x + 1, at.y + 1.5, rx, ry);
        source(cr, pal, act.pool);
        cairo_fill(cr);
        // A glint on the upper left, where the light falls.
        cairo_new_path(cr);
        cairo_set_line_width(cr, 3);
        ellipseArc(cr, at.x, at.y, rx * 0.7, ry * 0.6, M_PI * 1.1, M_PI * 1.45);
        source(cr, pal, "white", 0.5);
        cairo_stroke(cr);
    }
}

void paintRivers(cairo_t* cr, const Palette& pal, const Act& act, const std::vector<Route>& routes) {
    for (const Route& r : routes) {
        if (r.kind != "sea") continue;
        smoothPath(cr, r.points);
        source(cr, pal, act.bank);
        cairo_set_line_width(cr, 2 * kRiverHalfWidth);
        cairo_stroke_preserve(cr);
        source(cr, pal, act.water);
        cairo_set_line_width(cr, 70);
        cairo_stroke_preserve(cr);
        double dash[] = {18, 40};
        cairo_set_dash(cr, dash, 2, 0);
        source(cr, pal, act.ripple, 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void paintRoads(cairo_t* cr, const Palette& pal, const Act& act, const std::vector<Route>& routes) {
    for (const Route& r : routes) {
        if (r.kind != "earth") continue;
        smoothPath(cr, r.points);
        source(cr, pal, "path_d");
        cairo_set_line_width(cr, 2 * kRoadHalfWidth);
        cairo_stroke_preserve(cr);
        source(cr, pal, "path_l");
        cairo_set_line_width(cr, 60);
        cairo_stroke_preserve(cr);
        source(cr, pal, act.roadCentre, act.roadCentreAlpha);
        cairo_set_line_width(cr, 26);
        cairo_stroke(cr);
    }
}

// Decor items, drawn around the origin at their size; each returns nothing and keeps within its reach.
void tuft(cairo_t* cr, const Palette& pal, const Act& act) {
    source(cr, pal, act.tuft);
    cairo_set_line_width(cr, 2.5);
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, k * 4, 0);
        cairo_line_to(cr, k * 7, -10 - (k == 0) * 4);
    }
    cairo_stroke(cr);
}

void accent(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng) {
    if (act.accent == "reed") {  // a clump of reeds, two with their brown heads
        for (int k = 0; k < 4; ++k) {
            const double x = k * 5 - 7.5, top = -18 - rng.range(0, 9), lean = rng.range(-4, 4);
            cairo_move_to(cr, x, 2);
            cairo_curve_to(cr, x, top / 2, x + lean, top / 2, x + lean, top);
            source(cr, pal, act.accent);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            if (k % 2 == 0) continue;
            cairo_new_path(cr);
            ellipsePath(cr, x + lean, top + 3, 2.6, 5.5);
            source(cr, pal, act.accentCentre);
            cairo_fill_preserve(cr);
            source(cr, pal, "ink", 0.6);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    } else if (act.accent == "snow") {  // a small drift
        const Shape drift = [](cairo_t* c) {
            cairo_move_to(c, -15, 2);
            cairo_curve_to(c, -10, -9, 8, -11, 15, 2);
            cairo_close_path(c);
        };
        shaded(cr, pal, drift, "snow", 3, 1.5, 20);
    } else if (act.accent == "autumn_leaf") {  // fallen leaves in three tones
        const char* tones[] = {"autumn_leaf", "copper", "ember"};
        for (int k = 0; k < 3; ++k) {
            cairo_save(cr);
            cairo_translate(cr, k * 8 - 8, (k % 2) * 5 - 2);
            cairo_rotate(cr, rng.range(0, M_PI));
            cairo_new_path(cr);
            ellipsePath(cr, 0, 0, 5, 2.6);
            source(cr, pal, tones[(k + static_cast<int>(rng.range(0, 3))) % 3]);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else {  // flowers with bright hearts
        for (int k = 0; k < 3; ++k) {
            const double x = k * 7 - 7, y = (k % 2) * 4;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
            source(cr, pal, act.accent);
            cairo_fill(cr);
            cairo_arc(cr, x, y, 1.2, 0, 2 * M_PI);
            source(cr, pal, act.accentCentre);
            cairo_fill(cr);
        }
    }
}

void rock(cairo_t* cr, const Palette& pal, const Act& act) {
    contactShadow(cr, pal, 3, 4, 12, 8);
    const Shape stone = [](cairo_t* c) { ellipsePath(c, 0, 0, 10, 7.5); };
    shaded(cr, pal, stone, act.rock, 3, 2, 16);
    if (act.ground == "snow") {  // a snow cap
        cairo_new_path(cr);
        cairo_move_to(cr, -8.5, -3);
        cairo_curve_to(cr, -5, -9, 5, -9, 8.5, -3);
        cairo_curve_to(cr, 4, -4.5, -4, -1.5, -8.5, -3);
        source(cr, pal, "snow");
        cairo_fill(cr);
    }
}

// A tree's shadow on the ground and its outlined trunk, from `top` down to `bottom`.
void trunk(cairo_t* cr, const Palette& pal, double top, double bottom, const std::string& wood) {
    contactShadow(cr, pal, 5, 3, 20, 8);
    cairo_rectangle(cr, -3, top, 6, bottom - top);
    source(cr, pal, wood);
    cairo_fill_preserve(cr);
    source(cr, pal, "ink");
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void tree(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng) {
    const std::string& face = rng.next() < 0.6 ? act.tree : act.tree2;
    if (act.treeShape == TreeShape::Pine) {
        trunk(cr, pal, -6, 3, "timber_d");
        const Shape tiers = [](cairo_t* c) {
            for (int k = 0; k < 3; ++k) {
                const double apex = -48 + k * 12, base = apex + 20 + k * 2, half = 11 + k * 5;
                cairo_move_to(c, 0, apex);
                cairo_line_to(c, half, base);
                cairo_line_to(c, -half, base);
                cairo_close_path(c);
            }
        };
        shaded(cr, pal, tiers, "pine", 4, 3, 50);
        for (int k = 0; k < 3; ++k) {  // snow on each tier's top
            const double apex = -48 + k * 12;
            cairo_move_to(cr, 0, apex + 1.5);
            cairo_line_to(cr, 5, apex + 9);
            cairo_line_to(cr, 0, apex + 7);
            cairo_line_to(cr, -5, apex + 9);
            cairo_close_path(cr);
        }
        source(cr, pal, "snow");
        cairo_fill(cr);
        return;
    }
    if (act.treeShape == TreeShape::Broadleaf) {
        trunk(cr, pal, -10, 2, "timber");
        const Shape crown = [](cairo_t* c) {
            // A heaped crown, taller than wide, so it reads as a tree and not a toadstool.
            ellipsePath(c, -9, -17, 10, 9);
            ellipsePath(c, 9, -17, 10, 9);
            ellipsePath(c, -5, -28, 11, 10);
            ellipsePath(c, 6, -30, 10, 10);
            ellipsePath(c, 0, -38, 8, 7);
        };
        shaded(cr, pal, crown, face, 4, 3, 42);
        return;
    }
    contactShadow(cr, pal, 4, 9, 20, 13);
    const Shape lobes = [](cairo_t* c) {
        for (int k = 0; k < 3; ++k) {
            cairo_new_sub_path(c);
            cairo_arc(c, k * 10 - 10, -(k == 1) * 8, 11, 0, 2 * M_PI);
        }
    };
    shaded(cr, pal, lobes, face, 4, 3, 30);
}

void paintDecor(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng, const Obstacles& obstacles, int W,
                int H) {
    // Summer reeds stand round the marsh pools.
    if (act.accent == "reed")
        for (const Pool& pool : obstacles.pools)
            for (int k = 0; k < 4; ++k) {
                const double angle = rng.range(0, 2 * M_PI);
                cairo_save(cr);
                cairo_translate(cr, pool.at.x + std::cos(angle) * (pool.rx + 4),
                                pool.at.y + std::sin(angle) * (pool.ry + 4));
                accent(cr, pal, act, rng);
                cairo_restore(cr);
            }
    const int attempts = W * H / 4000;
    for (int i = 0; i < attempts; ++i) {
        const Pt p{rng.range(0, W), rng.range(0, H)};
        const double kind = rng.next(), size = rng.range(0.7, 1.3);
        const bool isTuft = kind < act.tufts, isAccent = !isTuft && kind < act.tufts + act.accents,
                   isRock = !isTuft && !isAccent && kind < act.tufts + act.accents + act.rocks;
        const double reach = (isTuft || isAccent                 ? 22
                              : isRock                           ? 16
                              : act.treeShape == TreeShape::Bush ? 30
                                                                 : 50) *
                             size;
        if (!obstacles.clear(p, reach)) continue;
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, size, size);
        cairo_new_path(cr);
        if (isTuft)
            tuft(cr, pal, act);
        else if (isAccent)
            accent(cr, pal, act, rng);
        else if (isRock)
            rock(cr, pal, act);
        else
            tree(cr, pal, act, rng);
        cairo_restore(cr);
    }
}

// The shrine's sizes on the map: about 50 x 72 px, a little smaller than a place's pad with its tower, or
// 40 x 58 where the larger one finds no room.
constexpr double kShrineScales[] = {1.25, 1.0};

// A wayside shrine, its foot at the origin, 40 x 58 px before scaling: a lantern in the niche of a stone
// pillar on a plinth, under a timber roof; snow on the roof in winter.
void shrine(cairo_t* cr, const Palette& pal, const Act& act) {
    contactShadow(cr, pal, 4, 1, 22, 8);
    const Shape plinth = [](cairo_t* c) { cairo_rectangle(c, -17, -9, 34, 10); };
    shaded(cr, pal, plinth, "stone_d", 2, 2, 30);
    const Shape pillar = [](cairo_t* c) { cairo_rectangle(c, -11, -38, 22, 29); };
    shaded(cr, pal, pillar, "stone_l", 3, 2, 50);
    // The niche, arched at the top, and the lantern glowing in it.
    cairo_new_path(cr);
    cairo_move_to(cr, -6.5, -13);
    cairo_line_to(cr, -6.5, -27);
    cairo_arc(cr, 0, -27, 6.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, 6.5, -13);
    cairo_close_path(cr);
    source(cr, pal, "ink", 0.85);
    cairo_fill(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, -21, 0, 0, -21, 11);
    const Rgb glim = painting::colour(pal, "glim");
    cairo_pattern_add_color_stop_rgba(glow, 0, glim.r / 255.0, glim.g / 255.0, glim.b / 255.0, 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, glim.r / 255.0, glim.g / 255.0, glim.b / 255.0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source(cr, glow);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -21, 11, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(glow);
    const Shape lantern = [](cairo_t* c) { ellipsePath(c, 0, -20, 3.5, 4.5); };
    shaded(cr, pal, lantern, "glim", 1.5, 1, 12);
    const Shape roof = [](cairo_t* c) {
        cairo_move_to(c, -20, -35);
        cairo_line_to(c, 0, -56);
        cairo_line_to(c, 20, -35);
        cairo_close_path(c);
    };
    shaded(cr, pal, roof, "timber", 3, 2, 60);
    if (act.ground == "snow") {
        cairo_new_path(cr);
        cairo_move_to(cr, -10, -45);
        cairo_line_to(cr, 0, -55);
        cairo_line_to(cr, 10, -45);
        cairo_curve_to(cr, 4, -48, -4, -45, -10, -45);
        source(cr, pal, "snow");
        cairo_fill(cr);
    }
}

// Where a shrine at road point `at` stands: its foot just off the road it is on, as near the point as the
// whole of it keeps off every road, river and place and on the map; the far side of the road (up) when
// both sides do, so the road stays in front of it.
bool shrineFoot(Pt at, const MapDescription& map, Pt& foot, double& scale) {
    Pt a{}, b{};
    double nearest = 1e9;
    for (const Route& r : map.routes)
        for (size_t i = 0; i + 1 < r.points.size(); ++i)
            if (const double d = distToSegment(at, r.points[i], r.points[i + 1]); d < nearest) {
                nearest = d;
                a = r.points[i];
                b = r.points[i + 1];
            }
    if (nearest > kRoadHalfWidth) return false;  // on no road
    const double len = std::max(1e-9, std::hypot(b.x - a.x, b.y - a.y));
    Pt normal{(a.y - b.y) / len, (b.x - a.x) / len};
    if (normal.y > 0) normal = {-normal.x, -normal.y};  // the up side first
    auto clear = [&](Pt f, double k) {
        // The outline of the shrine, from its shadow to its roof's ridge.
        for (const Pt o :
             {Pt{-20, 6}, Pt{4, 9}, Pt{26, 4}, Pt{-22, -35}, Pt{22, -35}, Pt{0, -58}, Pt{0, -20}}) {
            const Pt p{f.x + o.x * k, f.y + o.y * k};
            if (p.x < 0 || p.x > map.width || p.y < 0 || p.y > map.height) return false;
            for (const Route& r : map.routes) {
                const double keep = r.kind == "earth" ? kRoadHalfWidth
                                    : r.kind == "sea" ? kRiverHalfWidth
                                                      : 24;
                for (size_t i = 0; i + 1 < r.points.size(); ++i)
                    if (distToSegment(p, r.points[i], r.points[i + 1]) < keep + 3) return false;
            }
        }
        // Clear of a place's pad (96 x 48), a prop's foot and a knoll.
        for (Pt q : map.places)
            if (std::abs(f.x - q.x) < 48 + 24 * k && f.y - 58 * k < q.y + 28 && f.y + 9 * k > q.y - 28)
                return false;
        for (Pt q : map.highGround)  // the knoll as painted, shrunk by a road
            if (groundDistance({f.x, f.y - 25 * k}, {q.x, q.y + 4}) <
                std::max(knollRadius(q, map.routes), 56.0) + 30 * k)
                return false;
        return true;
    };
    // The spot nearest the point: sliding along the road counts a little less than stepping off it, and
    // the smaller shrine is taken where the larger one would stand far off.
    const Pt along{(b.x - a.x) / len, (b.y - a.y) / len};
    double best = 1e9;
    for (const double k : kShrineScales)
        for (double slide = -100; slide <= 100; slide += 4)
            for (double off = 8; off <= 90; off += 2)
                for (const double side : {1.0, -1.0}) {
                    const double cost =
                        off + 0.7 * std::abs(slide) + (side < 0) + (k < kShrineScales[0]) * 30;
                    const double d = side * (kRoadHalfWidth + off);
                    const Pt f{at.x + normal.x * d + along.x * slide, at.y + normal.y * d + along.y * slide};
                    if (cost < best && clear(f, k)) {
                        best = cost;
                        foot = f;
                        scale = k;
                    }
                }
    return best < 1e9;
}

void paintShrines(cairo_t* cr, const Palette& pal, const Act& act, const MapDescription& map) {
    for (Pt at : map.shrines) {
        Pt foot{};
        double k = 1;
        if (!shrineFoot(at, map, foot, k)) {
            std::fprintf(stderr, "no room beside the road for the shrine at [%gx%g]\n", at.x, at.y);
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, foot.x, foot.y);
        cairo_scale(cr, k, k);
        cairo_new_path(cr);
        shrine(cr, pal, act);
        cairo_restore(cr);
    }
}

// A copy of the line moved sideways by `d` (left of travel for positive d, y down).
std::vector<Pt> offsetLine(const std::vector<Pt>& p, double d) {
    std::vector<Pt> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt a = p[i ? i - 1 : 0], b = p[i + 1 < p.size() ? i + 1 : i];
        const double len = std::max(1e-9, std::hypot(b.x - a.x, b.y - a.y));
        out.push_back({p[i].x + (b.y - a.y) / len * d, p[i].y - (b.x - a.x) / len * d});
    }
    return out;
}

// Sky routes: two staggered streaks of wind dashes, each on an ink shadow so they read on any ground.
// Any-routes: soft fog wisps along the line.
void paintAirAndFog(cairo_t* cr, const Palette& pal, const Act& act, Rng& rng,
                    const std::vector<Route>& routes) {
    for (const Route& r : routes) {
        if (r.kind == "sky") {
            for (int side = -1; side <= 1; side += 2) {
                const std::vector<Pt> line = offsetLine(r.points, side * 9.0);
                // A long streak and a short one, then a gap: gusts rather than lane markings.
                double dash[] = {34, 14, 10, 48};
                cairo_set_dash(cr, dash, 4, side > 0 ? 58 : 0);
                cairo_save(cr);
                cairo_translate(cr, 2, 2);
                smoothPath(cr, line);
                cairo_restore(cr);
                source(cr, pal, "ink", 0.3);
                cairo_set_line_width(cr, 7);
                cairo_stroke(cr);
                smoothPath(cr, line);
                source(cr, pal, act.wind, 0.9);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
                cairo_set_dash(cr, nullptr, 0, 0);
            }
        } else if (r.kind == "any") {
            for (size_t i = 0; i < r.points.size(); ++i) {
                const Pt at = r.points[i];
                for (int k = 0; k < 1 + static_cast<int>(i % 2); ++k) {
                    const double x = at.x + rng.range(-10, 10), y = at.y + rng.range(-6, 6),
                                 rx = rng.range(14, 24);
                    cairo_new_path(cr);
                    ellipsePath(cr, x + 4, y + 4, rx, rx / 1.6);
                    source(cr, pal, "fog.dark", 0.16);
                    cairo_fill(cr);
                    ellipsePath(cr, x, y, rx, rx / 1.6);
                    source(cr, pal, "fog", 0.5);
                    cairo_fill(cr);
                    ellipsePath(cr, x - rx * 0.3, y - rx * 0.2, rx * 0.45, rx * 0.25);
                    source(cr, pal, "white", 0.3);
                    cairo_fill(cr);
                }
            }
        }
    }
}

void paintVignette(cairo_t* cr, int W, int H) {
    cairo_pattern_t* v = cairo_pattern_create_radial(W / 2.0, H / 2.0, H * 0.45, W / 2.0, H / 2.0, W * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.17, 0.13, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.17, 0.13, 0.2, 0.45);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

void paint(cairo_t* cr, const Palette& pal, const MapDescription& map) {
    const Act act = actLook(map.act);
    const int W = map.width, H = map.height;
    Rng rng(map.seed);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paintGround(cr, pal, act, rng, W, H);
    Obstacles obstacles{map.routes, map.places, map.highGround, {}};
    paintPools(cr, pal, act, rng, obstacles, W, H);
    paintKnolls(cr, pal, act, map.highGround, map.routes);
    paintRivers(cr, pal, act, map.routes);
    paintRoads(cr, pal, act, map.routes);
    paintDecor(cr, pal, act, rng, obstacles, W, H);
    paintShrines(cr, pal, act, map);
    paintAirAndFog(cr, pal, act, rng, map.routes);
    paintVignette(cr, W, H);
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
    for (auto p : m.children("place")) {
        const Pt at{p.attribute("x").as_double(), p.attribute("y").as_double()};
        d.places.push_back(at);
        if (p.attribute("high").as_bool()) d.highGround.push_back(at);
    }
    for (auto s : m.children("shrine"))
        d.shrines.push_back({s.attribute("x").as_double(), s.attribute("y").as_double()});
    return d;
}

Surface paintMap(const MapDescription& map, const Palette& palette) {
    Surface img = makeSurface(map.width, map.height);
    cairo_t* cr = cairo_create(img.get());
    paint(cr, palette, map);
    cairo_destroy(cr);
    cairo_surface_flush(img.get());
    return img;
}

}  // namespace kavart
