/*
 * Paints the world map from an XML description: blended ground, soft texture, water, scattered
 * decor and a darkened border, in that order. Patches of the acts give each point its colours
 * through normalised weights, and the strongest patch decides the act there. The texture and the
 * decor draw from one random stream seeded by the map, so the same description gives the same
 * placement. worldMapDecor relies on this to list the decor without painting, by skipping the
 * draws the texture would have used.
 */
#include "artkit/WorldMapPainter.h"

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

using painting::colour;
using painting::distToSegment;
using painting::parsePoints;
using painting::Rng;
using painting::smoothPath;
using painting::source;

// The fields hold palette names, with or without a tone suffix, and are turned into colours only
// when something is painted.
struct ActLook {
    std::string ground, light, dark, accent, tree;
};

// An act with no row of its own gets the last look, which is also the one for the reader's default
// act, "spring".
ActLook lookOf(const std::string& act) {
    if (act == "summer") return {"moss", "reed", "bogteal", "reed", "pine"};
    if (act == "autumn") return {"autumn_grass", "path_l", "autumn_leaf", "copper", "autumn_leaf"};
    if (act == "winter") return {"snow", "frost", "glacier_l", "glacier_m", "pine"};
    return {"meadow_l", "meadow_l.light", "meadow_m", "spring_flower", "meadow_m.dark"};
}

// A line of fewer than two points has no segments and counts as endlessly far away, so a map
// without roads blocks nothing.
double distToPolyline(Pt p, const std::vector<Pt>& line) {
    double best = 1e18;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, distToSegment(p, line[i], line[i + 1]));
    return best;
}

// Weights of the patches at a point; they sum to 1.
std::vector<double> weights(const WorldMapDescription& map, Pt p) {
    std::vector<double> w(map.patches.size());
    double sum = 0;
    for (size_t i = 0; i < map.patches.size(); ++i) {
        const ActPatch& patch = map.patches[i];
        const double dx = (p.x - patch.centre.x) / patch.radius, dy = (p.y - patch.centre.y) / patch.radius;
        // The weight falls off as a bell curve: 1 at the centre, about 0.37 at one radius and 0.02
        // at two. The tiny addend keeps the sum above zero far from all patches, where the
        // exponentials vanish and the division would otherwise be 0 / 0. The radius must not be
        // zero.
        w[i] = std::exp(-(dx * dx + dy * dy)) + 1e-12;
        sum += w[i];
    }
    for (double& x : w)
        x /= sum;
    return w;
}

// An item of decor `margin` wide at its feet (it stands about one and a half margins tall, and its stone
// and contact shadow reach most of a margin below them) meets the flag: the round clearance about its
// foot, or the picture and stars above it.
bool nearFlag(Pt flag, Pt p, double margin) {
    // Stretching the vertical distance makes the clearance an ellipse lying on the ground: 30
    // pixels up or down count like 45 sideways. The shadows are flattened by the same 1.5.
    const double dx = p.x - flag.x, dy = (p.y - flag.y) * 1.5;
    if (dx * dx + dy * dy < (kWorldFlagClearance + margin) * (kWorldFlagClearance + margin)) return true;
    return std::abs(dx) < kWorldFlagHalfWidth + margin && p.y > flag.y - kWorldFlagHeight - margin &&
           p.y < flag.y + 1.5 * margin;
}

bool clearForDecor(const WorldMapDescription& map, Pt p, double margin) {
    if (inWater(map, p, margin)) return false;
    if (distToPolyline(p, map.roads) < kWorldRoadClearance + margin) return false;
    // The points of the roads are treated as flags too, so decor keeps away from them by the
    // flag's larger shape and not just by the road clearance.
    for (const std::vector<Pt>* flags : {&map.roads, &map.flags})
        for (Pt flag : *flags)
            if (nearFlag(flag, p, margin)) return false;
    return true;
}

void paintGround(const Surface& img, const WorldMapDescription& map, const Palette& pal) {
    std::vector<Rgb> grounds;
    for (const ActPatch& patch : map.patches)
        grounds.push_back(colour(pal, lookOf(patch.act).ground));
    unsigned char* data = cairo_image_surface_get_data(img.get());
    const int stride = cairo_image_surface_get_stride(img.get());
    // Coarse cells, blended in between, keep the many exponentials affordable.
    constexpr int kCell = 8;
    // Two extra nodes give the last pixels a neighbour to blend with. At height 1350 there are 168
    // + 2 rows; pixel row 1349 lies in cell 168 and also reads row 169.
    const int cw = map.width / kCell + 2, ch = map.height / kCell + 2;
    std::vector<double> grid(static_cast<size_t>(cw) * ch * 3);
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            const std::vector<double> w = weights(map, {cx * double(kCell), cy * double(kCell)});
            double r = 0, g = 0, b = 0;
            for (size_t i = 0; i < w.size(); ++i) {
                r += w[i] * grounds[i].r;
                g += w[i] * grounds[i].g;
                b += w[i] * grounds[i].b;
            }
            double* cell = &grid[(static_cast<size_t>(cy) * cw + cx) * 3];
            cell[0] = r, cell[1] = g, cell[2] = b;
        }
    for (int y = 0; y < map.height; ++y) {
        // The stride is in bytes and may be larger than four times the width, so rows are found
        // through it and not by counting pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        const int cy = y / kCell;
        const double fy = double(y % kCell) / kCell;
        for (int x = 0; x < map.width; ++x) {
            const int cx = x / kCell;
            const double fx = double(x % kCell) / kCell;
            double c[3];
            for (int k = 0; k < 3; ++k) {
                const auto at = [&](int gx, int gy) {
                    return grid[(static_cast<size_t>(gy) * cw + gx) * 3 + k];
                };
                // Blends the four surrounding nodes, first across and then down. Pixel x = 12 lies
                // halfway through cell 1, so columns 1 and 2 count half each. A cell ends where
                // the next begins, which leaves no visible steps.
                const double top = at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx;
                const double bottom = at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx;
                c[k] = std::clamp(top * (1 - fy) + bottom * fy, 0.0, 255.0);
            }
            // The colour is fully opaque, so the premultiplied form cairo expects is the same as
            // the plain one.
            row[x] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]);
        }
    }
    // Cairo has to be told that the pixels were changed behind its back before it draws on the
    // surface again.
    cairo_surface_mark_dirty(img.get());
}

void paintWater(cairo_t* cr, const WorldMapDescription& map, const Palette& pal) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& river : map.rivers) {
        // One path serves three strokes, each kept for the next by the preserving call. The 46
        // wide stroke shows past the 34 wide one as a bank of 6 pixels on either side.
        smoothPath(cr, river);
        source(cr, pal, "deepwater.light");
        cairo_set_line_width(cr, 46);
        cairo_stroke_preserve(cr);
        source(cr, pal, "deepwater");
        cairo_set_line_width(cr, 34);
        cairo_stroke_preserve(cr);
        double dash[] = {14, 36};
        cairo_set_dash(cr, dash, 2, 0);
        source(cr, pal, "snow", 0.35);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The dash is part of the context's state and would otherwise break up the outlines drawn
        // later.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    for (const Lake& lake : map.lakes) {
        for (int ring = 0; ring < 3; ++ring) {
            cairo_save(cr);
            cairo_translate(cr, lake.centre.x, lake.centre.y);
            // The ellipses grow by 14, 7 and 0 pixels and are painted from the largest inwards,
            // leaving two rims of 7 pixels around the dark middle.
            const double grow = 14 - ring * 7;
            cairo_scale(cr, lake.rx + grow, lake.ry + grow);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            source(cr, pal, ring == 0 ? "deepwater.light" : ring == 1 ? "deepwater" : "deepwater.dark");
            cairo_fill(cr);
        }
        // The sunken lanternworks: dark roofs under the water, with a glint of glim.
        for (int k = 0; k < 4; ++k) {
            // The four roofs sit at -0.48, -0.16, 0.16 and 0.48 of rx from the centre, so they
            // spread with the lake; at rx = 150 that is -72, -24, 24 and 72. Their heights
            // alternate between 14 above and 10 below the centre.
            const double x = lake.centre.x + (k - 1.5) * lake.rx * 0.32,
                         y = lake.centre.y + (k % 2 ? 10 : -14);
            cairo_move_to(cr, x - 16, y + 8);
            cairo_line_to(cr, x, y - 10);
            cairo_line_to(cr, x + 16, y + 8);
            cairo_close_path(cr);
            source(cr, pal, "ink", 0.28);
            cairo_fill(cr);
            cairo_arc(cr, x, y + 2, 3, 0, 2 * M_PI);
            source(cr, pal, "glim", 0.8);
            cairo_fill(cr);
        }
        double dash[] = {10, 26};
        cairo_set_dash(cr, dash, 2, 0);
        for (int ring = 1; ring <= 2; ++ring) {
            // The scale is undone before the stroke. The path keeps its elliptical shape, but the
            // pen stays round and 2 pixels wide all the way along.
            cairo_save(cr);
            cairo_translate(cr, lake.centre.x, lake.centre.y);
            cairo_scale(cr, lake.rx * (1 - 0.25 * ring), lake.ry * (1 - 0.25 * ring));
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            source(cr, pal, "snow", 0.3);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// Draws about the origin as the foot of the trunk, with y negative upwards; the caller sets place
// and scale. The order matters: the shadow lies under the trunk, and the crown covers the trunk's
// top.
void tree(cairo_t* cr, const Palette& pal, const ActLook& look, bool winter) {
    source(cr, pal, "ink", 0.3);
    cairo_save(cr);
    cairo_scale(cr, 1, 1 / 1.5);
    // Under the flattening, the centre at 12 and radius 18 become 8 and 12, so the shadow reaches
    // from y = -4 to 20. That 20 is the lower edge of the tree's box in unitBox.
    cairo_arc(cr, 4, 12, 18, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    source(cr, pal, "timber_d");
    cairo_rectangle(cr, -3, -6, 6, 14);
    cairo_fill(cr);
    cairo_move_to(cr, -18, -2);
    cairo_line_to(cr, 0, -44);
    cairo_line_to(cr, 18, -2);
    cairo_close_path(cr);
    source(cr, pal, look.tree);
    cairo_fill_preserve(cr);
    source(cr, pal, "ink");
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (winter) {
        cairo_move_to(cr, -8, -26);
        cairo_line_to(cr, 0, -44);
        cairo_line_to(cr, 8, -26);
        cairo_close_path(cr);
        source(cr, pal, "snow");
        cairo_fill(cr);
    }
}

// Chooses by the raw draw, with the same limits 0.45, 0.68 and 0.8 as kindOf. They must be changed
// together, or an item's box would describe another kind than the one painted.
void decor(cairo_t* cr, const Palette& pal, const std::string& act, double kind) {
    const ActLook look = lookOf(act);
    const bool winter = act == "winter";
    if (kind < 0.45) {  // tufts, reeds or snow grass
        source(cr, pal, look.dark);
        cairo_set_line_width(cr, 2.5);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, k * 4, 0);
            // The middle blade is the tallest: 14 units, or 20 in summer, against 10 for the outer
            // two.
            cairo_line_to(cr, k * 7, -10 - (k == 0) * (act == "summer" ? 10 : 4));
        }
        cairo_stroke(cr);
    } else if (kind < 0.68) {  // flowers, berries, leaves or frost glints
        source(cr, pal, look.accent);
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, k * 7 - 7, (k % 2) * 4, 3, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else if (kind < 0.8) {  // a stone with its contact shadow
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
        source(cr, pal, winter ? "frost" : "stone_l");
        cairo_fill_preserve(cr);
        source(cr, pal, "ink");
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else {
        tree(cr, pal, look, winter);
    }
}

// The ground texture's blobs, and the stream's draws each takes (place, radius, tone, strength).
int textureBlobs(const WorldMapDescription& map) {
    // A 2400 x 1350 map gets 3600 blobs. Both the painting and the skipping use this count, so
    // they cannot drift apart.
    return map.width * map.height / 900;
}
// Has to match the random calls in the blob loop of paintWorldMap; otherwise worldMapDecor would
// start at another point of the stream and list decor that is not in the picture.
constexpr int kTextureDraws = 5;

WorldMapDecor::Kind kindOf(double draw) {
    if (draw < 0.45) return WorldMapDecor::Kind::tuft;
    if (draw < 0.68) return WorldMapDecor::Kind::flowers;
    if (draw < 0.8) return WorldMapDecor::Kind::stone;
    return WorldMapDecor::Kind::tree;
}

// What decor() draws of each kind at scale 1 about the foot, outlines and contact shadows included.
PictureBox unitBox(WorldMapDecor::Kind kind) {
    // These boxes follow the numbers in decor() and tree() and need updating with them. The stone,
    // for example, ends at x = 15 because its shadow is centred at 3 with radius 12, and at y = 12
    // because (6 + 12) / 1.5 = 12.
    switch (kind) {
        case WorldMapDecor::Kind::tuft:
            return {-9, -22, 18, 23};
        case WorldMapDecor::Kind::flowers:
            return {-10, -3, 20, 10};
        case WorldMapDecor::Kind::stone:
            return {-11, -9, 26, 21};
        case WorldMapDecor::Kind::tree:
            break;
    }
    return {-20, -46, 42, 66};  // the winter cap stays within the crown's outline
}

// Decor in reading order of its feet, so nearer items overlap farther ones.
std::vector<WorldMapDecor> placeDecor(const WorldMapDescription& map, Rng& rng) {
    std::vector<WorldMapDecor> items;
    // The count is of attempts, 623 on a 2400 x 1350 map. A rejected place is not tried again, so
    // crowded maps end up with fewer items.
    for (int i = 0; i < map.width * map.height / 5200; ++i) {
        WorldMapDecor item;
        item.foot.x = rng.range(0, map.width);
        item.foot.y = rng.range(0, map.height);
        item.draw = rng.next();
        item.size = rng.range(0.7, 1.3);
        item.kind = kindOf(item.draw);
        const PictureBox unit = unitBox(item.kind);
        // A tree of size 1 with its foot at 100, 200 covers x from 80 to 122 and y from 154 to
        // 220.
        item.box = {item.foot.x + unit.x * item.size, item.foot.y + unit.y * item.size, unit.w * item.size,
                    unit.h * item.size};
        // The tests come after all of the item's draws, so a rejected item uses up as much of the
        // stream as an accepted one. Moving a flag or a kept box therefore removes or restores
        // items near it without shifting the others.
        if (!clearForDecor(map, item.foot, 30 * item.size)) continue;
        if (std::any_of(map.kept.begin(), map.kept.end(),
                        [&](const PictureBox& kept) { return kept.meets(item.box); }))
            continue;
        items.push_back(item);
    }
    // A stable sort leaves items with equal feet in the order they were drawn, so overlaps come
    // out the same each time.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldMapDecor& a, const WorldMapDecor& b) { return a.foot.y < b.foot.y; });
    return items;
}

}  // namespace

bool inWater(const WorldMapDescription& map, Pt p, double margin) {
    // The widest river stroke reaches 23 pixels from its middle, so 30 leaves a further 7 of bank
    // before the margin is added.
    for (const auto& river : map.rivers)
        if (distToPolyline(p, river) < 30 + margin) return true;
    for (const Lake& lake : map.lakes) {
        // The margin is added to both half-axes, which makes the test an ellipse grown by that
        // much; a point exactly on its edge counts as dry.
        const double dx = (p.x - lake.centre.x) / (lake.rx + margin),
                     dy = (p.y - lake.centre.y) / (lake.ry + margin);
        if (dx * dx + dy * dy < 1) return true;
    }
    return false;
}

// A file that is absent or is not valid XML simply gives false, so this can be used to probe paths
// before reading them.
bool isWorldMapDescription(const std::string& path) {
    pugi::xml_document doc;
    return doc.load_file(path.c_str()) && doc.child("worldmap");
}

WorldMapDescription readWorldMapDescription(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read [" + path + "]");
    pugi::xml_node m = doc.child("worldmap");
    if (!m) throw std::runtime_error("no <worldmap> in [" + path + "]");
    WorldMapDescription d;
    d.width = m.attribute("width").as_int(2400);
    d.height = m.attribute("height").as_int(1350);
    d.seed = m.attribute("seed").as_uint(1);
    d.quality = m.attribute("quality").as_int(88);
    for (auto p : m.children("patch"))
        d.patches.push_back({p.attribute("act").as_string("spring"),
                             {p.attribute("x").as_double(), p.attribute("y").as_double()},
                             p.attribute("r").as_double(400)});
    for (auto r : m.children("river"))
        d.rivers.push_back(parsePoints(r.attribute("points").as_string()));
    for (auto l : m.children("lake"))
        d.lakes.push_back({{l.attribute("x").as_double(), l.attribute("y").as_double()},
                           l.attribute("rx").as_double(150),
                           l.attribute("ry").as_double(90)});
    // All roads run together into one list of points. For the clearance test, the stretch from the
    // end of one road to the start of the next therefore counts as road as well.
    for (auto r : m.children("road"))
        for (Pt p : parsePoints(r.attribute("points").as_string()))
            d.roads.push_back(p);
    for (auto f : m.children("flag"))
        d.flags.push_back({f.attribute("x").as_double(), f.attribute("y").as_double()});
    for (auto k : m.children("keep"))
        d.kept.push_back({k.attribute("x").as_double(), k.attribute("y").as_double(),
                          k.attribute("w").as_double(), k.attribute("h").as_double()});
    // At least one patch is required because actAt picks the largest of the weights, and there is
    // none to pick from an empty list.
    if (d.patches.empty()) throw std::runtime_error("no <patch> in [" + path + "]");
    return d;
}

// Where two patches weigh the same, the one listed first wins.
std::string actAt(const WorldMapDescription& map, Pt point) {
    const std::vector<double> w = weights(map, point);
    return map.patches[std::max_element(w.begin(), w.end()) - w.begin()].act;
}

std::vector<WorldMapDecor> worldMapDecor(const WorldMapDescription& map) {
    // The decor's draws follow the ground texture's on the same stream.
    Rng rng(map.seed);
    // The values are thrown away; only the position in the stream matters.
    for (int i = 0; i < textureBlobs(map) * kTextureDraws; ++i)
        rng.next();
    return placeDecor(map, rng);
}

// The decor must be placed after the blob loop and from the same generator, as worldMapDecor
// assumes. Painting the water in between is harmless because it draws no random numbers.
Surface paintWorldMap(const WorldMapDescription& map, const Palette& pal) {
    Surface img = makeSurface(map.width, map.height);
    paintGround(img, map, pal);
    cairo_t* cr = cairo_create(img.get());
    Rng rng(map.seed);
    // Ground texture: soft blobs of the light and dark tones of the act beneath each.
    for (int i = 0; i < textureBlobs(map); ++i) {
        // Braces evaluate from left to right, so x is always drawn before y.
        const Pt p{rng.range(0, map.width), rng.range(0, map.height)};
        const double r = rng.range(8, 30);
        const ActLook look = lookOf(actAt(map, p));
        source(cr, pal, rng.next() < 0.5 ? look.light : look.dark, rng.range(0.05, 0.14));
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, 1.0, 1 / 1.5);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    paintWater(cr, map, pal);
    for (const WorldMapDecor& item : placeDecor(map, rng)) {
        cairo_save(cr);
        cairo_translate(cr, item.foot.x, item.foot.y);
        cairo_scale(cr, item.size, item.size);
        // The act comes from the foot alone, so an item on a border between patches takes its look
        // from a single act.
        decor(cr, pal, actAt(map, item.foot), item.draw);
        cairo_restore(cr);
    }
    // Darkens the map towards its corners. At 2400 x 1350 the shade starts 675 pixels from the
    // centre and would be full at 1440; a corner, about 1377 away, gets an opacity near 0.37. It
    // is painted last and so covers the decor too.
    cairo_pattern_t* v = cairo_pattern_create_radial(map.width / 2.0, map.height / 2.0, map.height * 0.5,
                                                     map.width / 2.0, map.height / 2.0, map.width * 0.6);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.17, 0.13, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.17, 0.13, 0.2, 0.4);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    cairo_destroy(cr);
    // Finishes pending drawing, so code that reads the pixels directly sees the complete picture.
    cairo_surface_flush(img.get());
    return img;
}

}  // namespace kavart
