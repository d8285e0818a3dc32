/*
 * Turns a row of settings into a level source in XML: roads, tower places, mode settings, a
 * request for waves, units and decorations. readRow fills and checks a Row; makeVariantSource then
 * takes the named layout, mirrors and jitters its roads, and sets places and props by their
 * distance to the finished lines. One seeded Rng runs through places, high ground and props in
 * that order, so an added, dropped or reordered draw changes what is drawn after it. Jitter uses a
 * generator of its own for each point and leaves that sequence alone. The Murk table and the point
 * helpers in namespace variant also serve the code that draws the waves.
 */
#include "levelmaker/Variant.h"

#include "levelmaker/PlaceReach.h"
#include "levelmaker/VariantCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace kav::level {

using namespace variant;

namespace {

// The type is compared letter for letter with MurkInfo::layer when the waves choose a route, so a
// road of type "any" takes only Murk whose own layer is "any".
struct LayoutRoute {
    const char* type;
    const char* points;
};

// A route's position in the list becomes its name in the level, and the cart rules and a row's
// endGuards refer to it by that number. Reordering the routes of a layout therefore changes what
// walks where.
struct Layout {
    const char* id;
    int width, height;
    std::vector<LayoutRoute> routes;
    // Written for the unmirrored map. It is mirrored with the roads but not jittered, and neither
    // are the roads' last points, so the hearth keeps its distance from them.
    Point hearth;
    bool cart = false;  // route 0 carries the glimcart, route 1 ends where it is, route 2 has the shrine
};

// Built on the first call and constant from then on, so makeVariantSource can hold a pointer into
// it. Where two roads join, as in B from 760x400 on, the shared points must be written alike:
// jittered derives the offset from the coordinates, and differing ones would pull the roads apart.
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all{
        {"A",
         1366,
         768,
         {{"earth", "-30x560 260x560 420x380 700x300 900x470 1120x520 1290x360"}},
         {1300, 350}},
        {"B",
         1366,
         768,
         {{"earth", "-30x620 300x640 560x520 760x400 1000x400 1300x400"},
          {"earth", "-30x140 280x160 540x300 760x400 1000x400 1300x400"}},
         {1310, 400}},
        {"C",
         1366,
         1024,
         {{"earth", "200x1054 200x860 600x800 760x600 420x420 600x200 1000x160 1290x260"},
          {"sky", "1396x980 1100x700 1290x260"}},
         {1300, 250}},
        {"D",
         1366,
         768,
         {{"earth", "-30x300 400x260 700x380 1000x320 1290x430"},
          {"sea", "-30x700 300x640 620x560 900x600 1150x520 1280x450"}},
         {1300, 440}},
        {"E",
         1366,
         768,
         {{"earth", "-30x200 350x180 600x330 900x260 1290x380"}, {"any", "-30x600 500x560 900x520 1290x390"}},
         {1300, 385}},
        {"F",
         1366,
         768,
         {{"earth", "80x120 400x200 700x150 1000x260 1250x220"},
          {"earth", "-30x640 400x600 760x520 980x420"},
          {"earth", "1396x700 1100x640 900x700 600x760 400x798"}},
         {1260, 210},
         true},
    };
    return all;
}

// Has to equal an interior point of layout F's route 2, where it is the third one. Only then do
// the mirror and the jitter move both to the same spot.
const Point kShrine{900, 700};
// Places that reach the thieves' road before the shrine, and how near (in the map's perspective) they are.
constexpr int kShrineGuards = 2;
constexpr double kShrineGuardReach = 130;
// How near (in the map's perspective) a place guarding a road's last half stands to it: inside the
// shortest tower range, so it never moves for the reach.
constexpr double kEndGuardReach = 120;

// Writes the form that parse reads back: 80x120 and 400x200 become "80x120 400x200". An empty list
// gives an empty string.
std::string pointsText(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points)
        out += (out.empty() ? "" : " ") + num(p.x) + "x" + num(p.y);
    return out;
}

// Mirrors inside the map's own box, so a start 30 px off one edge lands 30 px off the opposite
// one: on a map 1366 wide, x -30 becomes 1396. A name that is none of the three mirrors leaves the
// point as it is.
Point transformed(Point p, const std::string& transform, int width, int height) {
    if (transform == "mirrorX" || transform == "mirrorXY") p.x = width - p.x;
    if (transform == "mirrorY" || transform == "mirrorXY") p.y = height - p.y;
    return p;
}

// The same point of two routes (where they join) moves the same way: the offset comes from the seed and
// the point itself, not from the route it belongs to.
Point jittered(Point p, unsigned seed) {
    // Adding 4096 keeps the rounded coordinates positive for starts off the map (-30 gives 4066),
    // and the factors keep x, y and seed from simply adding up, so swapped coordinates give
    // another state.
    Rng rng(seed * 1000003ull + static_cast<std::uint64_t>(std::lround(p.x) + 4096) * 8191ull +
            static_cast<std::uint64_t>(std::lround(p.y) + 4096));
    // Up to 24 px each way. The x offset is drawn first; swapping the two draws would change every
    // jittered road.
    const double dx = rng.range(-24, 24), dy = rng.range(-24, 24);
    return {p.x + dx, p.y + dy};
}

// Where a cart layout's shrine stands after the row's transform and jitter: on its road, whose interior
// points move the same way.
Point shrineOf(const Row& row, int width, int height) {
    // The mirror has to come before the jitter, as it does for the roads, because the offset is
    // computed from the mirrored coordinates.
    return jittered(transformed(kShrine, row.transform, width, height), row.seed);
}

// The line up to its point nearest to `end`.
std::vector<Point> stretchBefore(const std::vector<Point>& line, Point end) {
    // Compares the line's vertices only, not the segments between them, and the strict comparison
    // keeps the first of equally near ones. The nearest vertex is part of the result, so the line
    // needs at least one point.
    size_t last = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (std::hypot(line[i].x - end.x, line[i].y - end.y) <
            std::hypot(line[last].x - end.x, line[last].y - end.y))
            last = i;
    return {line.begin(), line.begin() + static_cast<std::ptrdiff_t>(last) + 1};
}

// The line from the point at `share` of its length on.
std::vector<Point> stretchFrom(const std::vector<Point>& line, double share) {
    // The start point takes the place of the vertex nearest to it, and the vertices after that one
    // follow. With vertices at x 0, 10, 20 and 30 and a share of 0.5 the start is 15; 10 and 20
    // are equally near, 10 comes first, and the result is 15, 20, 30.
    const Point start = along(line, share);
    const std::vector<Point> before = stretchBefore(line, start);
    std::vector<Point> out{start};
    out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(before.size()), line.end());
    return out;
}

// A road comes into the window where the bars and buttons leave its Murk in sight: when they cover the
// spot, its first point, which lies just off the map, moves round the map's edge by the least that clears
// it (a start on the map slides across it). False when no move within 800 px does.
bool slideEntranceIntoSight(std::vector<Point>& points, int width, int height) {
    // Tests the smoothed road, with the same 8 steps makeVariantSource uses, because the curve's
    // first stretch bends with the second and third points too.
    auto hidden = [&](const std::vector<Point>& line) {
        return entranceHidden(resample(catmullRom(line, 8), 40), width, height);
    };
    if (!hidden(points)) return true;
    // The ring the layouts' starts lie on, 30 px off the map, walked anticlockwise from the bottom left.
    const double off = 30, x0 = -off, y0 = -off, x1 = width + off, y1 = height + off;
    const double w = x1 - x0, h = y1 - y0, ring = 2 * (w + h);
    const Point start = points.front();
    auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    const bool onRing = near(start.x, x0) || near(start.x, x1) || near(start.y, y0) || near(start.y, y1);
    // Distance along the ring from the corner (x0, y0), running along the y0 side, then x1, y1 and
    // x0. On a 1366 by 768 map w is 1426 and h is 828, so a start at -30x560 lies at 2852 + 828 +
    // 798 - 560 = 3918. For a start off the ring the value goes unused.
    const double at = near(start.y, y0)   ? start.x - x0
                      : near(start.x, x1) ? w + start.y - y0
                      : near(start.y, y1) ? w + h + x1 - start.x
                                          : 2 * w + h + y1 - start.y;
    // The inverse of the distance above: 3918 is 238 past the last corner, which gives y 798 - 238
    // = 560 again. The doubled fmod brings negative distances back onto the ring, so -5 becomes 5
    // short of a full round.
    auto onRingAt = [&](double s) -> Point {
        s = std::fmod(std::fmod(s, ring) + ring, ring);
        if (s < w) return {x0 + s, y0};
        if (s < w + h) return {x1, y0 + s - w};
        if (s < 2 * w + h) return {x1 - (s - w - h), y1};
        return {x0, y1 - (s - 2 * w - h)};
    };
    // Steps of 10 px, both directions tried at each distance before going further, so the first
    // hit is the shortest move and the positive direction wins a tie.
    for (int step = 1; step <= 80; ++step)
        for (const int sign : {1, -1}) {
            // Only a copy is changed, and only its first point: the points shared with another
            // road or with the shrine stay put, and on failure the caller's road is unchanged.
            std::vector<Point> moved = points;
            moved.front() =
                onRing ? onRingAt(at + sign * step * 10.0) : Point{start.x + sign * step * 10.0, start.y};
            if (!hidden(moved)) {
                points = std::move(moved);
                return true;
            }
        }
    return false;
}

}  // namespace

namespace variant {

// Rows are name, cost, score, size, layer and first level. The waves keep and compare pointers
// into this one table, divide by the cost, which must stay above 0, and draw Murk by position, so
// reordering rows changes the waves a seed gives. The rows "clayback" and "reedhound" must stay,
// as the waves look them up without a null check.
const std::vector<MurkInfo>& murk() {
    static const std::vector<MurkInfo> all{
        {"pebbling", 4, 6, 0, "earth", 0},     {"reedhound", 4, 5, 0, "earth", 1},
        {"gnatkite", 7, 7, 0, "sky", 2},       {"eelwhip", 7, 9, 1, "sea", 3},
        {"fogwisp", 8, 10, 1, "any", 4},       {"latchkin", 8, 8, 0, "earth", 5},
        {"clayback", 15, 18, 2, "earth", 6},   {"mossmound", 11, 8, 2, "earth", 7},
        {"bogmender", 10, 12, 1, "earth", 7},  {"hivebearer", 18, 16, 2, "earth", 8},
        {"peatburner", 13, 14, 2, "earth", 9}, {"houndcaller", 14, 12, 1, "earth", 10},
    };
    return all;
}

const MurkInfo* murkInfo(const std::string& name) {
    for (const MurkInfo& m : murk())
        if (name == m.name) return &m;
    return nullptr;
}

std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::vector<Point> parse(const std::string& text) {
    std::vector<Point> out;
    parsePoints(text, out);  // the rows and routes it reads are the maker's own, already checked
    return out;
}

// Walks the segments, taking each length off the distance still to go. For 0x0, 30x0, 30x40 and a
// share of 0.5 that is 35 of 70: 30 go on the first segment, and the other 5 lead to 30x5. The
// line must have a point.
Point along(const std::vector<Point>& line, double share) {
    double total = 0;
    for (size_t i = 1; i < line.size(); ++i)
        total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    double left = total * share;
    for (size_t i = 1; i < line.size(); ++i) {
        const double length = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        // Doubled points make segments of length 0, which must be skipped before the division.
        if (left <= length && length > 0)
            return {line[i - 1].x + (line[i].x - line[i - 1].x) * left / length,
                    line[i - 1].y + (line[i].y - line[i - 1].y) * left / length};
        left -= length;
    }
    // Reached when rounding leaves a tiny rest after the last segment, or when the whole line has
    // no length.
    return line.back();
}

void appendWaypoint(pugi::xml_node route, Point at, int radius, const char* message) {
    pugi::xml_node waypoint = route.append_child("waypoint");
    waypoint.append_attribute("x") = num(at.x).c_str();
    waypoint.append_attribute("y") = num(at.y).c_str();
    waypoint.append_attribute("trigger") = 1;
    waypoint.append_attribute("radius") = radius;
    waypoint.append_attribute("message") = message;
}

}  // namespace variant

// The curve passes through every given point, which is what keeps the shrine on its smoothed road
// and joined roads together. The result holds 1 + (n - 1) * steps points, so 7 points at 8 steps
// give 49. Fewer than three points have nothing to bend and come back as they are.
std::vector<Point> catmullRom(const std::vector<Point>& p, int steps) {
    if (p.size() < 3) return p;
    std::vector<Point> out{p.front()};
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const Point p1 = p[i], p2 = p[i + 1];
        // The first and last segments lack a neighbour, so one is made by mirroring the inner
        // point through the end: ends at 0 and 10 get a neighbour at -10.
        const Point p0 = i > 0 ? p[i - 1] : Point{2 * p1.x - p2.x, 2 * p1.y - p2.y};
        const Point p3 = i + 2 < p.size() ? p[i + 2] : Point{2 * p2.x - p1.x, 2 * p2.y - p1.y};
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    // The last computed point may be off by rounding; setting it makes the road end exactly where
    // the layout says.
    out.back() = p.back();
    return out;
}

// Fields are read first and then checked in one chain, so only the first problem found is reported
// and a refused row still holds what was read. The result is whether `error` is empty, so it must
// come in empty, and the row must be fresh because end guards are appended to it.
bool readRow(const pugi::xml_node& node, Row& row, std::string& error) {
    row.index = node.attribute("index").as_int(-1);
    row.name = node.attribute("name").as_string();
    row.layout = node.attribute("layout").as_string();
    row.transform = node.attribute("transform").as_string("identity");
    row.seed = node.attribute("seed").as_uint(1);
    row.act = node.attribute("act").as_string();
    // A missing places or waves reads as 0, not as the 10 that Row starts with, and is refused
    // below.
    row.places = node.attribute("places").as_int(0);
    row.exclude = node.attribute("exclude").as_string();
    row.waves = node.attribute("waves").as_int(0);
    row.featured = node.attribute("featured").as_string();
    row.cartVelocity = node.attribute("cartvelocity").as_double(0);
    row.hardBudget = node.attribute("hardbudget").as_double(kHardBudget);
    row.hardRate = node.attribute("hardrate").as_double(0);
    row.money = node.attribute("money").as_double(1);
    row.budget = node.attribute("budget").as_double(1);
    const std::string guards = node.attribute("endguards").as_string();
    bool guardsRead = true;
    {
        std::istringstream in(guards);
        std::string item;
        while (std::getline(in, item, ',')) {
            int road = -1, count = 0;
            char colon = 0, rest = 0;
            std::istringstream pair(item);
            // Reading one more character catches leftovers such as "1:4x", while spaces are
            // skipped, so "0:2, 1:3" gives the pairs (0, 2) and (1, 3). Whether the road exists
            // depends on the layout and is checked in makeVariantSource.
            if (!(pair >> road >> colon >> count) || colon != ':' || pair >> rest || road < 0 || count < 1)
                guardsRead = false;
            else
                row.endGuards.emplace_back(road, count);
        }
    }
    const bool layoutKnown =
        std::any_of(layouts().begin(), layouts().end(), [&](const Layout& l) { return row.layout == l.id; });
    if (row.index < 0)
        error = "the row has no index";
    else if (!layoutKnown)
        error = "the row names the layout [" + row.layout + "], which does not exist";
    else if (row.transform != "identity" && row.transform != "mirrorX" && row.transform != "mirrorY" &&
             row.transform != "mirrorXY")
        error = "the row names the transform [" + row.transform + "], which does not exist";
    else if (row.act != "spring" && row.act != "summer" && row.act != "autumn" && row.act != "winter")
        error = "the row names the act [" + row.act + "], which does not exist";
    else if (row.places < 1 || row.waves < 1)
        error = "the row wants no places or no waves";
    else if (row.budget <= 0)
        error = "the row's budget [" + std::to_string(row.budget) + "] is no budget";
    else if (row.money <= 0)
        error = "the row's money [" + std::to_string(row.money) + "] is no money";
    else if (row.hardBudget <= 0)
        error = "the row's hard budget [" + std::to_string(row.hardBudget) + "] is no budget";
    else if (!guardsRead)
        error = "the row's end guards [" + guards + "] are not road:count pairs";
    else if (!row.featured.empty() && !murkInfo(row.featured))
        error = "the row features [" + row.featured + "], which is no Murk";
    return error.empty();
}

// The steps build on each other: roads first, then places beside them, then the moves of
// ill-placed ones, and props last, clear of the final places. Each failure sets `error` and
// returns at once, leaving the part already built in `source`.
bool makeVariantSource(const Row& row, pugi::xml_document& source, std::string& error) {
    const Layout* layout = nullptr;
    for (const Layout& l : layouts())
        if (row.layout == l.id) layout = &l;
    if (!layout) {
        error = "the layout [" + row.layout + "] does not exist";
        return false;
    }
    const int W = layout->width, H = layout->height, L = row.index;
    Rng rng(row.seed);

    pugi::xml_node level = source.append_child("level");
    level.append_attribute("index") = L;
    level.append_attribute("width") = W;
    level.append_attribute("height") = H;
    level.append_attribute("act") = row.act.c_str();
    level.append_attribute("seed") = row.seed;

    // 1-2: transform, jitter the interior points, smooth.
    std::vector<std::vector<Point>> lines;
    pugi::xml_node routes = level.append_child("routes");
    for (size_t r = 0; r < layout->routes.size(); ++r) {
        std::vector<Point> points = parse(layout->routes[r].points);
        for (size_t i = 0; i < points.size(); ++i) {
            points[i] = transformed(points[i], row.transform, W, H);
            // The first and last points are left alone: the start must stay on the ring off the
            // map that the slide below looks for, and the end must stay by the hearth.
            if (i > 0 && i + 1 < points.size()) points[i] = jittered(points[i], row.seed);
        }
        // Runs after the mirror, since what the bars cover is judged on the final map, and before
        // the smoothing, so the curve leads in from the moved start.
        if (!slideEntranceIntoSight(points, W, H)) {
            error = "the road [" + std::to_string(r) + "] comes in under the battle's bars and buttons";
            return false;
        }
        std::vector<Point> smooth = catmullRom(points, 8);
        lines.push_back(smooth);
        pugi::xml_node route = routes.append_child("route");
        route.append_attribute("name") = static_cast<int>(r);
        route.append_attribute("type") = layout->routes[r].type;
        route.append_attribute("points") = pointsText(smooth).c_str();
        // The end waypoint gets no coordinates, as this road ends wherever the cart is.
        if (layout->cart && r == 1) {
            pugi::xml_node end = route.append_child("waypoint");
            end.append_attribute("last") = "yes";
            end.append_attribute("dynamic") = "yes";
        }
        if (layout->cart && r == 2) {
            // The message is also the mark by which expandWaves recognises the thieves' road, so
            // the two strings must stay the same.
            appendWaypoint(route, shrineOf(row, W, H), 40, "event:steal");
        }
    }

    // 3: places off the routes and apart, one near every route, one or two on high ground.
    auto nearest = [&](Point p) {
        double best = 1e18;
        for (const auto& line : lines)
            best = std::min(best, polylineDistance(p, line));
        return best;
    };
    std::vector<Point> places;
    // The thieves steal at the shrine, so only their road before it is worth guarding: it gets places of
    // its own, each reaching a good stretch of it in the map's perspective.
    std::vector<Point> beforeShrine;
    if (layout->cart) beforeShrine = stretchBefore(lines[2], shrineOf(row, W, H));
    auto guards = [&](Point p) { return perspectiveDistance(p, beforeShrine) <= kShrineGuardReach; };
    using Guards = std::function<bool(Point)>;
    // A place stands 70 to 190 px from its nearest road, the cart's included, and at least 100 px
    // from the other places. A nearRoute of 0 or more also asks for that road within 190 px; -1
    // asks for no particular one. An empty guard accepts everything.
    auto fits = [&](Point p, int nearRoute, const Guards& guard) {
        const double d = nearest(p);
        if (d < 70 || d > 190) return false;
        if (nearRoute >= 0 && polylineDistance(p, lines[nearRoute]) > 190) return false;
        if (guard && !guard(p)) return false;
        for (const Point& q : places)
            if (std::hypot(p.x - q.x, p.y - q.y) < 100) return false;
        return true;
    };
    auto tryOne = [&](int nearRoute, const Guards& guard = {}) {
        for (int attempt = 0; attempt < 20000; ++attempt) {
            // Braces evaluate left to right, so x is drawn before y with every compiler. Each
            // attempt uses two draws, refused or not, so a change to what `fits` accepts shifts
            // the later draws as well.
            Point p{std::round(rng.range(60, W - 60)), std::round(rng.range(70, H - 120))};
            if (fits(p, nearRoute, guard)) {
                places.push_back(p);
                return true;
            }
        }
        return false;
    };
    // Draws places that `guard` accepts until `count` of them (at most all the row's places) do.
    auto guardWith = [&](const Guards& guard, int count) {
        // Places already standing count too, so one drawn for the shrine can also serve as an end
        // guard, and no draw is made when enough are there.
        while (std::count_if(places.begin(), places.end(), guard) < std::min(count, row.places))
            if (!tryOne(-1, guard)) return false;
        return true;
    };
    // What the places guard, and how many of them must: a moved place keeps its share.
    std::vector<std::pair<Guards, int>> guarded;
    if (!beforeShrine.empty()) {
        if (!guardWith(guards, kShrineGuards)) {
            error = "no place fits before the shrine";
            return false;
        }
        guarded.emplace_back(guards, std::min(kShrineGuards, row.places));
    }
    for (const auto& [road, count] : row.endGuards) {
        if (road >= static_cast<int>(lines.size()) || (layout->cart && road == 0)) {
            error = "the row wants end guards on the road [" + std::to_string(road) + "], which no Murk walk";
            return false;
        }
        // Takes the road as smoothed and slid, so the half is measured along the line the Murk
        // walk.
        const std::vector<Point> lastHalf = stretchFrom(lines[static_cast<size_t>(road)], 0.5);
        // Holds its own copy of the stretch: the guard is kept in `guarded` and called after this
        // pass of the loop has ended.
        auto guardsEnd = [lastHalf](Point p) { return perspectiveDistance(p, lastHalf) <= kEndGuardReach; };
        if (!guardWith(guardsEnd, count)) {
            error = "no place fits by the end of road [" + std::to_string(road) + "]";
            return false;
        }
        guarded.emplace_back(guardsEnd, std::min(count, row.places));
    }
    for (size_t r = 0; r < lines.size(); ++r) {
        bool served = false;
        // Places drawn as guards may already serve a road; only a road with none within 190 px
        // gets one of its own.
        for (const Point& q : places)
            served = served || polylineDistance(q, lines[r]) <= 190;
        if (!served && !tryOne(static_cast<int>(r))) {
            error = "no place fits near route [" + std::to_string(r) + "]";
            return false;
        }
    }
    while (static_cast<int>(places.size()) < row.places)
        if (!tryOne(-1)) {
            error = "only " + std::to_string(places.size()) + " places fit";
            return false;
        }
    const int high = 1 + rng.below(2);
    std::vector<int> highAt;
    // Redraws an index it already has. The cap at the row's places keeps the loop from running
    // forever when the row has a single place. The indexes stay right because the moves below
    // change places without reordering them.
    while (static_cast<int>(highAt.size()) < std::min(high, row.places)) {
        const int at = rng.below(row.places);
        if (std::find(highAt.begin(), highAt.end(), at) == highAt.end()) highAt.push_back(at);
    }
    // A place the level's shortest-ranged tower cannot shoot a road from, or whose tower the battle's bars
    // and buttons cover or the map's edge cuts, or whose pad lies under the hearth's picture, moves to the
    // nearest spot that reaches one (the glimcart's road does not count). A place that is one of the few
    // guarding a stretch moves to a spot that guards it too.
    const double range = shortestRange(L, row.exclude);
    PlaceRules rules;
    rules.width = W;
    rules.height = H;
    const Point hearth = transformed(layout->hearth, row.transform, W, H);
    rules.pictures.push_back(hearthBox(hearth));
    for (size_t r = 0; r < lines.size(); ++r) {
        rules.allRoads.push_back(lines[r]);
        // The cart's road is still in allRoads, but a place in reach of that road alone does not
        // count as reaching one.
        if (layout->cart && r == 0) continue;
        rules.murkRoads.push_back(resample(lines[r], 40));
        if (std::string(layout->routes[r].type) == "earth") rules.earthRoads.push_back(lines[r]);
    }
    for (size_t i = 0; i < places.size(); ++i) {
        const bool isHigh = std::find(highAt.begin(), highAt.end(), static_cast<int>(i)) != highAt.end();
        // The same 1.15 is written below as the place's radius; the two must agree, or places
        // would be judged by a range their towers do not have.
        const double reach = range * (isHigh ? 1.15 : 1);
        const bool reaches =
            std::any_of(rules.murkRoads.begin(), rules.murkRoads.end(),
                        [&](const auto& road) { return reachesRoad(places[i], reach, road, W, H); });
        if (reaches && !towerHidden(places[i], W, H) && !overlap(padBox(places[i]), rules.pictures[0]))
            continue;
        // Copied afresh for every place, so the spots that earlier moves chose count as taken.
        rules.places = places;
        rules.places.erase(rules.places.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<Guards> kept;
        // A guard binds this place only when the others are too few without it. Of three places
        // before the shrine, where two are needed, any one may leave; of two, neither may.
        for (const auto& [guard, count] : guarded)
            if (guard(places[i]) && std::count_if(rules.places.begin(), rules.places.end(), guard) < count)
                kept.push_back(guard);
        // Refers to `kept` of this pass, so it must be set again for each place before the search.
        rules.keeps = [&kept](Point p) {
            return std::all_of(kept.begin(), kept.end(), [p](const Guards& guard) { return guard(p); });
        };
        if (!nearestReachingSpot(places[i], reach, rules, places[i])) {
            error =
                "no spot near the place [" + num(places[i].x) + "x" + num(places[i].y) + "] reaches a road";
            return false;
        }
    }
    pugi::xml_node placesNode = level.append_child("towerplaces");
    for (size_t i = 0; i < places.size(); ++i) {
        pugi::xml_node place = placesNode.append_child("place");
        place.append_attribute("x") = num(places[i].x).c_str();
        place.append_attribute("y") = num(places[i].y).c_str();
        place.append_attribute("active") = "yes";
        if (std::find(highAt.begin(), highAt.end(), static_cast<int>(i)) != highAt.end())
            place.append_attribute("radius") = "1.15";
    }

    // The modes by the difficulty curve.
    const int act = row.act == "spring" ? 1 : row.act == "summer" ? 2 : row.act == "autumn" ? 3 : 4;
    // Money is rounded to tens. Level 5 starts with 260 + 100 = 360; hard mode takes 85 % of it,
    // 306, which becomes 310; a row with money 1.1 gets 396, which becomes 400.
    const int start = static_cast<int>(std::lround((260 + 20 * L) / 10.0)) * 10;
    const int startHard = static_cast<int>(std::lround(start * 0.85 / 10.0)) * 10;
    // Hard mode starts from the curve's money whatever normal mode's row asks.
    const int startNormal = static_cast<int>(std::lround(start * row.money / 10.0)) * 10;
    const int delay = act == 1 ? 24 : act == 2 ? 22 : act == 3 ? 20 : 18;
    const int cooldown = act == 1 ? 16 : act == 2 ? 14 : 12;
    for (const char* mode : {"normal", "hard"}) {
        const bool hard = std::string(mode) == "hard";
        pugi::xml_node params = level.append_child(mode);
        params.append_attribute("startscore") = hard ? startHard : startNormal;
        params.append_attribute("healths") = hard ? 0 : 10;
        params.append_attribute("star1") = 1;
        params.append_attribute("star2") = hard ? 5 : 10;
        params.append_attribute("star3") = hard ? 9 : 18;
        // A row's own hard rate wins over the curve. On the curve level 5 has 1.30 + 0.25 = 1.55
        // for hard and 1.10 for normal.
        const double hardRate = row.hardRate > 0 ? row.hardRate : 1.30 + 0.05 * L;
        params.append_attribute("rate") = fixed2(hard ? hardRate : 1.00 + 0.02 * L).c_str();
        params.append_attribute("wave_cooldown") = cooldown;
        if (!row.exclude.empty()) params.append_attribute("exclude") = row.exclude.c_str();
    }
    pugi::xml_node gen = level.append_child("wavegen");
    gen.append_attribute("level") = L;
    gen.append_attribute("seed") = row.seed;
    gen.append_attribute("featured") = row.featured.c_str();
    gen.append_attribute("waves") = row.waves;
    gen.append_attribute("delay") = delay;
    // Written only when they differ from what expandWaves assumes for a missing attribute, so the
    // defaults in both places have to stay equal.
    if (row.hardBudget != kHardBudget) gen.append_attribute("hardbudget") = row.hardBudget;
    if (row.budget != 1) gen.append_attribute("budget") = row.budget;

    pugi::xml_node units = level.append_child("units");
    pugi::xml_node base = units.append_child("unit");
    base.append_attribute("name") = "hearth";
    base.append_attribute("pos") = (num(hearth.x) + "x" + num(hearth.y)).c_str();
    if (layout->cart) {
        pugi::xml_node cart = units.append_child("unit");
        cart.append_attribute("name") = "glimcart";
        // This index also tells expandWaves that the road is the cart's, which keeps the waves off
        // it.
        cart.append_attribute("routeindex") = 0;
        cart.append_attribute("pos") = (num(lines[0].front().x) + "x" + num(lines[0].front().y)).c_str();
        if (row.cartVelocity > 0) cart.append_attribute("velocity") = num(row.cartVelocity).c_str();
    }

    // 5: props clear of the routes, the places, the hearth and each other; the first two can be cleared.
    std::vector<std::string> kinds{"thornbush", "mossrock", "windmill"};
    if (row.act == "spring" || row.act == "summer") kinds.push_back("reeds");
    const int propCount = 2 + rng.below(4);
    std::vector<Point> props;
    pugi::xml_node decorations = level.append_child("decorations");
    for (int attempt = 0; attempt < 20000 && static_cast<int>(props.size()) < propCount; ++attempt) {
        Point p{std::round(rng.range(50, W - 50)), std::round(rng.range(50, H - 80))};
        // Distances are to the centre points: 60 px from roads and places, 90 px from the hearth
        // and from other props.
        bool clear = nearest(p) >= 60 && std::hypot(p.x - hearth.x, p.y - hearth.y) >= 90;
        for (const Point& q : places)
            clear = clear && std::hypot(p.x - q.x, p.y - q.y) >= 60;
        for (const Point& q : props)
            clear = clear && std::hypot(p.x - q.x, p.y - q.y) >= 90;
        if (!clear) continue;
        const size_t n = props.size();
        // The seed's parity sets the order and the first two always differ: an even seed gives
        // thornbush then mossrock, an odd one the reverse. Later props draw from all kinds, which
        // takes a draw only once a spot is accepted.
        const std::string kind =
            n < 2 ? kinds[(n + row.seed) % 2] : kinds[rng.below(static_cast<int>(kinds.size()))];
        props.push_back(p);
        pugi::xml_node prop = decorations.append_child(kind.c_str());
        prop.append_attribute("x") = num(p.x).c_str();
        prop.append_attribute("y") = num(p.y).c_str();
        if (kind == "windmill")
            prop.append_attribute("action") =
                "RepeatForever[Animate[1.2,[folder:gameother::deco/,indexes:windmill.png,1:4]]]";
    }
    // Two to five props are wanted, but only two are required; a crowded map may end up with fewer
    // than it drew.
    if (props.size() < 2) {
        error = "no room for two props";
        return false;
    }
    return true;
}

}  // namespace kav::level
