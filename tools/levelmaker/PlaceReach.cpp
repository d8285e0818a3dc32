#include "levelmaker/PlaceReach.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kav::level {

namespace {
constexpr double kPerspective = 1.5;  // vertical distances count this much more
}

double segmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double polylineDistance(Point p, const std::vector<Point>& line) {
    double best = 1e18;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
    return best;
}

// In a space whose y is stretched by the perspective, as the board measures.
double perspectiveDistance(Point p, const std::vector<Point>& line) {
    std::vector<Point> stretched;
    for (const Point& q : line)
        stretched.push_back({q.x, q.y * kPerspective});
    return polylineDistance({p.x, p.y * kPerspective}, stretched);
}

namespace {

struct Tower {
    const char* name;
    double range;
    int firstLevel;
};

// The first level of every tower's range (Resources/ini/units/towers/<name>1.xml) and the level that
// unlocks it (Resources/ini/towers.xml); the staged levels' test holds the game's own to this.
constexpr Tower kTowers[] = {{"bolter", 165, 0}, {"mortar", 185, 0},  {"coil", 145, 2},
                             {"prism", 210, 2},  {"brazier", 125, 4}, {"rime", 150, 3}};

constexpr double kEdge = 5;    // the board aims at nothing this near the map's edge
constexpr double kInside = 5;  // a moved place reaches this far past the road
constexpr double kGrid = 10;
constexpr double kRoadClear = 70, kRoadNear = 190, kEarthClear = 112, kPlaceApart = 100, kPropClear = 60;

// The part of a-b inside the box (Liang-Barsky); false when none is.
bool clipToBox(Point& a, Point& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const Point start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

}  // namespace

double shortestRange(int level, const std::string& exclude) {
    std::vector<std::string> excluded;
    std::istringstream in(exclude);
    for (std::string name; std::getline(in, name, ',');)
        excluded.push_back(name);
    double best = 0;
    for (const Tower& t : kTowers)
        if (t.firstLevel <= level && std::find(excluded.begin(), excluded.end(), t.name) == excluded.end() &&
            (best == 0 || t.range < best))
            best = t.range;
    return best;
}

double givenTowerRange(const std::string& unitName) {
    const std::string prefix = "towers/";
    if (unitName.compare(0, prefix.size(), prefix) != 0) return 0;
    std::string kind = unitName.substr(prefix.size());
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9')
        kind.pop_back();
    for (const Tower& t : kTowers)
        if (kind == t.name) return t.range;
    return 0;
}

std::vector<Box> hudBoxes(double width, double height) {
    // The satchel's six charms and its shop button stand 96 px apart from x 60 to 736 at y 60, each about
    // 80 px across; the counters' panel spans 420 px at the top left; the four buttons sit 80 px apart
    // from 50 px off the right edge, 50 px down, each about 70 px across.
    return {{0, 0, 780, 105}, {0, height - 85, 420, height}, {width - 330, height - 90, width, height}};
}

Box padBox(Point place) {
    constexpr double kPadHalfWidth = 48, kPadHalfHeight = 28;
    return {place.x - kPadHalfWidth, place.y - kPadHalfHeight, place.x + kPadHalfWidth,
            place.y + kPadHalfHeight};
}

Box towerBox(Point place) {
    constexpr double kHalfWidth = 44, kBelow = 28, kAbove = 124;
    return {place.x - kHalfWidth, place.y - kBelow, place.x + kHalfWidth, place.y + kAbove};
}

Box hearthBox(Point at) {
    constexpr double kHalf = 64, kRaise = 40;
    return {at.x - kHalf, at.y + kRaise - kHalf, at.x + kHalf, at.y + kRaise + kHalf};
}

bool overlap(const Box& a, const Box& b) {
    return a.x1 > b.x0 && a.x0 < b.x1 && a.y1 > b.y0 && a.y0 < b.y1;
}

bool underHud(Point place, double width, double height) {
    const Box pad = padBox(place);
    for (const Box& b : hudBoxes(width, height))
        if (overlap(pad, b)) return true;
    return false;
}

bool towerHidden(Point place, double width, double height) {
    const Box tower = towerBox(place), pad = padBox(place);
    if (tower.x0 < 0 || tower.y0 < 0 || tower.x1 > width || tower.y1 > height) return true;
    for (const Box& b : hudBoxes(width, height))
        if (overlap(pad, b) || overlap(tower, b)) return true;
    return false;
}

bool roadEntrance(const std::vector<Point>& road, double bottom, Point& entrance) {
    const double x0 = 0, y0 = bottom, x1 = kWindowWidth, y1 = bottom + kWindowHeight;
    for (size_t i = 0; i < road.size(); ++i) {
        Point a = road[i], b = i + 1 < road.size() ? road[i + 1] : road[i];
        if (clipToBox(a, b, x0, y0, x1, y1)) {
            entrance = a;
            return true;
        }
    }
    return false;
}

bool entranceHidden(const std::vector<Point>& road, double width, double height) {
    // A walker's width about the spot, inside the window, as the battle's own check measures it.
    constexpr double kHalf = 30;
    std::vector<double> bottoms{0};
    if (height > kWindowHeight) bottoms.push_back(height - kWindowHeight);
    bool seen = false;
    for (const double bottom : bottoms) {
        Point at;
        if (!roadEntrance(road, bottom, at)) continue;
        seen = true;
        const Box spot{std::max(0.0, at.x - kHalf), std::max(bottom, at.y - kHalf),
                       std::min(width, at.x + kHalf), std::min(bottom + kWindowHeight, at.y + kHalf)};
        bool hidden = false;
        for (Box b : hudBoxes(width, kWindowHeight)) {
            b.y0 += bottom;
            b.y1 += bottom;
            hidden = hidden || overlap(spot, b);
        }
        if (!hidden) return false;
    }
    return seen;
}

bool reachesRoad(Point place, double reach, const std::vector<Point>& road, double width, double height) {
    // In a space whose y is stretched by the perspective the reach is a circle.
    const Point centre{place.x, place.y * kPerspective};
    for (size_t i = 1; i < road.size(); ++i) {
        Point a = road[i - 1], b = road[i];
        if (!clipToBox(a, b, kEdge, kEdge, width - kEdge, height - kEdge)) continue;
        if (segmentDistance(centre, {a.x, a.y * kPerspective}, {b.x, b.y * kPerspective}) <= reach)
            return true;
    }
    return false;
}

bool nearestReachingSpot(Point from, double reach, const PlaceRules& rules, Point& spot) {
    auto keeps = [&](Point p) {
        double nearest = 1e18;
        for (const auto& road : rules.allRoads)
            nearest = std::min(nearest, polylineDistance(p, road));
        if (nearest < kRoadClear || nearest > kRoadNear) return false;
        for (const auto& road : rules.earthRoads)
            if (perspectiveDistance(p, road) < kEarthClear) return false;
        for (const Point& q : rules.places)
            if (std::hypot(p.x - q.x, p.y - q.y) < kPlaceApart) return false;
        for (const Point& q : rules.props)
            if (std::hypot(p.x - q.x, p.y - q.y) < kPropClear) return false;
        if (towerHidden(p, rules.width, rules.height)) return false;
        for (const Box& b : rules.pictures)
            if (overlap(padBox(p), b)) return false;
        if (rules.keeps && !rules.keeps(p)) return false;
        for (const auto& road : rules.murkRoads)
            if (reachesRoad(p, reach - kInside, road, rules.width, rules.height)) return true;
        return false;
    };
    double best = 1e18;
    for (double x = std::ceil(60 / kGrid) * kGrid; x <= rules.width - 60; x += kGrid)
        for (double y = std::ceil(70 / kGrid) * kGrid; y <= rules.height - 120; y += kGrid) {
            const double d = std::hypot(x - from.x, y - from.y);
            if (d < best && keeps({x, y})) {
                best = d;
                spot = {x, y};
            }
        }
    return best < 1e18;
}

}  // namespace kav::level
