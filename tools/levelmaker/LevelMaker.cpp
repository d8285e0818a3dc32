/*
 * Turns the source XML of one level into two texts: the level file, whose roads are written as
 * three lanes of closely spaced points, and the description from which the level's picture is
 * painted. A row of the level table is first grown into a full source, and the waves are expanded
 * before anything reads them. The routes come next, because they fill the rules by which tower
 * places, given towers and road ends are then checked. Any failed check stops the work with a
 * message, and the results are stored at the very end. Level coordinates have y up, while the
 * painter's have y down.
 */
#include "levelmaker/LevelMaker.h"

#include "levelmaker/PlaceReach.h"
#include "levelmaker/Variant.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kav::level {

// Writes at most one decimal and drops a trailing ".0": 12.04 becomes "12" and 12.26 becomes
// "12.3". A tiny negative such as -0.04 rounds to "-0.0", loses its ending and is then turned into
// plain "0".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

// Reads points parted by blanks, each written as 100x200 or 100,200, and adds them to the end of
// out. On a malformed item it stops, and the points read before it stay in out.
bool parsePoints(const std::string& text, std::vector<Point>& out) {
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        Point p;
        char sep = 0;
        std::istringstream one(item);
        if (!(one >> p.x >> sep >> p.y) || (sep != 'x' && sep != ',')) return false;
        out.push_back(p);
    }
    // A road needs two points, so a single one counts as failure. Callers that want one position
    // add a dummy second point to the text.
    return out.size() >= 2;
}

namespace {

// The distance between lane points, measured along the road in level units.
constexpr double kStep = 40;

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The extra attributes are written only where they are set, so an ordinary point carries just x
// and y. The y goes out unflipped here, unlike in the painter's description.
void writeLane(pugi::xml_node parent, const char* name, const std::vector<LanePoint>& lane) {
    pugi::xml_node node = parent.append_child(name);
    for (const LanePoint& p : lane) {
        pugi::xml_node point = node.append_child("point");
        point.append_attribute("x") = num(p.at.x).c_str();
        point.append_attribute("y") = num(p.at.y).c_str();
        if (p.trigger) point.append_attribute("trigger") = p.trigger;
        if (p.radius > 0) point.append_attribute("radius") = num(p.radius).c_str();
        if (!p.message.empty()) point.append_attribute("message") = p.message.c_str();
        if (p.dynamic) point.append_attribute("dynamic") = "yes";
    }
}

std::string toText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// Murk that cost no lantern where their road ends (Resources/ini/units/<name>.xml, lifecost 0): the
// thieves, who take theirs at the shrine.
constexpr const char* kCostNothingAtTheEnd[] = {"latchkin"};
constexpr double kHearthReach = 60;  // a road's end this near the hearth enters it

// The Murk the level sends down each route, by route name, in both modes.
std::vector<std::pair<int, std::string>> walkers(pugi::xml_node level) {
    // A unit without a route of its own takes its wave's, and a wave without one takes route 0. In
    // a wave on route 2, a unit with no routeindex is listed under 2 and one with routeindex 3
    // under 3. A name on the wave itself counts as a walker too.
    std::vector<std::pair<int, std::string>> out;
    for (const char* waves : {"waves", "waves_hard"})
        for (pugi::xml_node wave : level.child(waves).children("wave")) {
            const int route = wave.attribute("routeindex").as_int(0);
            if (wave.attribute("name")) out.emplace_back(route, wave.attribute("name").as_string());
            for (pugi::xml_node unit : wave.children("unit"))
                out.emplace_back(unit.attribute("routeindex").as_int(route),
                                 unit.attribute("name").as_string());
        }
    return out;
}

// Routes are passed over when they belong to the cart, when their end follows the cart, or when
// nobody who costs a lantern walks them. The first other road that ends off the map or too far
// from the hearth fails the level. Each route's points must have been parsed successfully before,
// as makeLevel does, because the end is read without a check here.
bool roadEndsShowTheirCost(pugi::xml_node level, int cartRoute, std::string& error) {
    const double width = level.attribute("width").as_double(1366),
                 height = level.attribute("height").as_double(768);
    // A position far outside the map, so that in a level without a hearth every road that costs a
    // lantern fails the distance test.
    Point hearth{-1e9, -1e9};
    for (pugi::xml_node unit : level.child("units").children("unit"))
        if (std::string name = unit.attribute("name").as_string();
            name.size() >= 6 && name.compare(name.size() - 6, 6, "hearth") == 0) {  // the great hearth too
            std::vector<Point> at;
            // The added "0x0" is the second point that parsePoints insists on. A unit without a
            // position still yields one point, fails, and leaves the hearth as it was.
            if (parsePoints(std::string(unit.attribute("pos").as_string()) + " 0x0", at)) hearth = at[0];
        }
    const auto sent = walkers(level);
    for (pugi::xml_node route : level.child("routes").children("route")) {
        const int name = route.attribute("name").as_int();
        // Without a cart the number is -1.
        if (name == cartRoute) continue;
        bool followsCart = false;
        for (pugi::xml_node waypoint : route.children("waypoint"))
            followsCart = followsCart ||
                          (waypoint.attribute("last").as_bool() && waypoint.attribute("dynamic").as_bool());
        // One waypoint must be both last and dynamic for the road's end to count as following the
        // cart, and this excuses the road only in a level that has a cart.
        if (followsCart && cartRoute >= 0) continue;
        // One walker outside the list of thieves is enough to make the road cost; a road walked by
        // thieves alone, or by nobody, does not.
        bool costs = false;
        for (const auto& [walked, murk] : sent)
            costs = costs || (walked == name &&
                              std::find(std::begin(kCostNothingAtTheEnd), std::end(kCostNothingAtTheEnd),
                                        murk) == std::end(kCostNothingAtTheEnd));
        if (!costs) continue;
        std::vector<Point> polyline;
        parsePoints(route.attribute("points").as_string(), polyline);
        const Point end = polyline.back();
        const bool onMap = end.x >= 0 && end.x <= width && end.y >= 0 && end.y <= height;
        if (!onMap || distance(end, hearth) > kHearthReach) {
            error = "the road [" + std::to_string(name) + "] ends at [" + num(end.x) + "x" + num(end.y) +
                    "], away from the hearth, and its Murk cost a lantern there";
            return false;
        }
    }
    return true;
}

}  // namespace

// The distance of each side lane from the middle one, so an earth road is 44 wide between its
// outer lanes. Any type other than sky and sea is treated as earth.
double laneOffset(const std::string& type) {
    if (type == "sky") return 30;
    if (type == "sea") return 28;
    return 22;
}

std::vector<Point> resample(const std::vector<Point>& polyline, double step) {
    std::vector<Point> out;
    if (polyline.empty()) return out;
    out.push_back(polyline.front());
    double carried = 0;  // length walked since the last emitted point
    for (size_t i = 1; i < polyline.size(); ++i) {
        Point a = polyline[i - 1], b = polyline[i];
        double length = distance(a, b);
        double at = step - carried;
        // A point that falls exactly on a corner is left to the next piece, which emits it at
        // distance 0, so it does not appear twice. A piece of no length never enters the loop, so
        // nothing is divided by zero.
        while (at < length - 1e-9) {
            out.push_back({a.x + (b.x - a.x) * at / length, a.y + (b.y - a.y) * at / length});
            at += step;
        }
        // After the loop, at is the first distance beyond the piece, so at - step is where the
        // last point fell. If none fell on this piece, the length is simply added to what was
        // carried.
        carried = length - (at - step);
    }
    // The last point stays where the route ends, however close the one before it.
    if (distance(out.back(), polyline.back()) > 1e-9) out.push_back(polyline.back());
    return out;
}

// The three lanes have the same number of points, and equal indexes lie side by side across the
// road. The waypoints in makeLevel depend on this.
Lanes buildLanes(const std::vector<Point>& polyline, const std::string& type) {
    Lanes lanes;
    const std::vector<Point> points = resample(polyline, kStep);
    const double offset = laneOffset(type);
    for (size_t i = 0; i < points.size(); ++i) {
        // The direction runs from the point before to the point after, which eases the side lanes
        // round a corner. At the ends the missing neighbour is replaced by the point itself.
        Point before = points[i > 0 ? i - 1 : i], after = points[i + 1 < points.size() ? i + 1 : i];
        double dx = after.x - before.x, dy = after.y - before.y, length = std::hypot(dx, dy);
        // Left of the way of travel, with y up: the direction turned a quarter anticlockwise.
        double nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 0;
        LanePoint main, left, right;
        main.at = points[i];
        // Travelling to the right, the normal is (0, 1), so the left lane of an earth road lies 22
        // above the middle and the right lane 22 below. Where no direction can be had, the normal
        // is zero and the three lanes meet.
        left.at = {points[i].x + nx * offset, points[i].y + ny * offset};
        right.at = {points[i].x - nx * offset, points[i].y - ny * offset};
        lanes.main.push_back(main);
        lanes.left.push_back(left);
        lanes.right.push_back(right);
    }
    return lanes;
}

bool makeLevel(const std::string& sourceText, Made& made, std::string& error) {
    pugi::xml_document source;
    if (!source.load_string(sourceText.c_str())) {
        error = "the source is not XML";
        return false;
    }
    pugi::xml_node level = source.document_element();
    // A row of the level table: the generator writes the whole source from it.
    pugi::xml_document generated;
    // The node is only a handle into its document, so the generated document is declared outside
    // this block and lives as long as level points into it.
    if (std::string(level.name()) == "variant") {
        Row row;
        if (!readRow(level, row, error) || !makeVariantSource(row, generated, error)) return false;
        level = generated.document_element();
    }
    // This has to come before the road-end check and the final copy, since both read the waves
    // from this node.
    if (!expandWaves(level, error) || !scaleHandMadeHardWaves(level, error)) return false;
    const double height = level.attribute("height").as_double(768);

    pugi::xml_document file, painter;
    pugi::xml_node map = file.append_child("map");
    pugi::xml_node picture = painter.append_child("map");
    picture.append_attribute("width") = level.attribute("width").as_int(1366);
    picture.append_attribute("height") = static_cast<int>(height);
    picture.append_attribute("act") = level.attribute("act").as_string("spring");
    picture.append_attribute("seed") = level.attribute("seed").as_uint(1);
    picture.append_attribute("quality") = 88;

    const double width = level.attribute("width").as_double(1366);
    // Stays -1 when there is no cart, and every route then counts as a Murk road.
    int cartRoute = -1;
    for (pugi::xml_node unit : level.child("units").children("unit"))
        if (std::string(unit.attribute("name").as_string()) == "glimcart")
            cartRoute = unit.attribute("routeindex").as_int(0);
    PlaceRules rules;  // what a place keeps clear of, for the spot a stranded one could move to
    rules.width = width;
    rules.height = height;

    pugi::xml_node routes = map.append_child("routes");
    for (pugi::xml_node route : level.child("routes").children("route")) {
        std::vector<Point> polyline;
        const std::string type = route.attribute("type").as_string("earth");
        if (!parsePoints(route.attribute("points").as_string(), polyline)) {
            error = std::string("route [") + route.attribute("name").as_string() + "] has unreadable points";
            return false;
        }
        Lanes lanes = buildLanes(polyline, type);
        std::vector<Point> shrines;  // where the thieves steal: the painter draws a wayside shrine there
        // Waypoints mark the nearest point of every lane with the same index.
        for (pugi::xml_node waypoint : route.children("waypoint")) {
            Point at{waypoint.attribute("x").as_double(), waypoint.attribute("y").as_double()};
            // Compares against the middle lane alone; on a tie the earlier point wins.
            size_t nearest = 0;
            for (size_t i = 1; i < lanes.main.size(); ++i)
                if (distance(lanes.main[i].at, at) < distance(lanes.main[nearest].at, at)) nearest = i;
            // A waypoint marked last goes to the end of the road whatever its own coordinates say.
            if (waypoint.attribute("last").as_bool()) nearest = lanes.main.size() - 1;
            // All three lanes get the mark, so it is met whichever lane is walked. An attribute
            // the waypoint lacks keeps the point's present value, so two waypoints that fall on
            // the same point add up instead of wiping each other.
            for (auto* lane : {&lanes.main, &lanes.left, &lanes.right}) {
                LanePoint& p = (*lane)[nearest];
                p.trigger = waypoint.attribute("trigger").as_int(p.trigger);
                p.radius = waypoint.attribute("radius").as_double(p.radius);
                p.message = waypoint.attribute("message").as_string(p.message.c_str());
                p.dynamic = p.dynamic || waypoint.attribute("dynamic").as_bool();
            }
            if (std::string(waypoint.attribute("message").as_string()) == "event:steal")
                shrines.push_back(lanes.main[nearest].at);
        }
        rules.allRoads.push_back(polyline);
        if (type == "earth") rules.earthRoads.push_back(polyline);
        // The cart's road is left out, because a tower that reaches only the cart's road would
        // have no Murk to shoot at.
        if (route.attribute("name").as_int() != cartRoute) {
            rules.murkRoads.emplace_back();
            for (const LanePoint& p : lanes.main)
                rules.murkRoads.back().push_back(p.at);
        }
        pugi::xml_node out = routes.append_child("route");
        out.append_attribute("name") = route.attribute("name").as_int();
        out.append_attribute("type") = type.c_str();
        writeLane(out, "main", lanes.main);
        writeLane(out, "left", lanes.left);
        writeLane(out, "right", lanes.right);

        std::string points;
        // The painter counts y from the top, so with a height of 768 a point at y 100 is written
        // as 668. The same turn is made for shrines, places and props.
        for (const LanePoint& p : lanes.main)
            points += (points.empty() ? "" : " ") + num(p.at.x) + "," + num(height - p.at.y);
        pugi::xml_node painted = picture.append_child("route");
        painted.append_attribute("kind") = type.c_str();
        painted.append_attribute("points") = points.c_str();
        for (const Point& at : shrines) {
            pugi::xml_node shrine = picture.append_child("shrine");
            shrine.append_attribute("x") = num(at.x).c_str();
            shrine.append_attribute("y") = num(height - at.y).c_str();
        }
    }

    // Every place reaches a Murk road with the shortest-ranged tower the level builds.
    const double range = shortestRange(level.attribute("index").as_int(0),
                                       level.child("normal").attribute("exclude").as_string());
    // Holds the places in document order, skipping nodes that are not elements; the check below
    // walks them the same way, so its index stays in step.
    std::vector<Point> placed;
    for (pugi::xml_node place : level.child("towerplaces").children())
        if (place.type() == pugi::node_element)
            placed.push_back({place.attribute("x").as_double(), place.attribute("y").as_double()});
    for (pugi::xml_node prop : level.child("decorations").children())
        if (prop.type() == pugi::node_element)
            rules.props.push_back({prop.attribute("x").as_double(), prop.attribute("y").as_double()});
    // The nearest spot that would do for a place or a given tower, for whoever moves it.
    auto named = [&](Point at, double reach, std::vector<Point> others) {
        // The list of neighbours is replaced on each call, and for a tower place it leaves out the
        // place itself, which would otherwise keep the search away from its own surroundings.
        rules.places = std::move(others);
        Point spot;
        const std::string move = nearestReachingSpot(at, reach, rules, spot)
                                     ? " (to " + num(spot.x) + "x" + num(spot.y) + ")"
                                     : "";
        return "[" + num(at.x) + "x" + num(at.y) + "]" + move;
    };
    auto reachesAny = [&](Point at, double reach) {
        for (const auto& road : rules.murkRoads)
            if (reachesRoad(at, reach, road, width, height)) return true;
        return false;
    };
    std::string stranded, covered;
    size_t index = 0;
    for (pugi::xml_node place : level.child("towerplaces").children()) {
        if (place.type() != pugi::node_element) continue;
        const Point at = placed[index++];
        // The place's radius is a factor, 1 when absent: a shortest range of 100 and a radius of
        // 1.5 give a reach of 150.
        const double reach = range * place.attribute("radius").as_double(1);
        const bool reaches = reachesAny(at, reach), hidden = underHud(at, width, height);
        if (reaches && !hidden) continue;
        std::vector<Point> others = placed;
        // The index has already moved on, so this place stands one before it.
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(index - 1));
        // A place that fails both tests is listed among the stranded ones. Bad places are gathered
        // before failing, so one run names every one of that kind.
        std::string& list = reaches ? covered : stranded;
        list += (list.empty() ? "" : " ") + named(at, reach, others);
    }
    if (!stranded.empty()) {
        error = "the places " + stranded + " reach no road with a tower of range " + num(range);
        return false;
    }
    // A pad under the bonus items' bar or the buttons can be neither seen nor tapped while they show.
    if (!covered.empty()) {
        error = "the places " + covered + " lie under the battle's bars and buttons";
        return false;
    }

    // A tower the level gives guards a road by the same rule, with its own range, off the pads.
    std::vector<Point> given;
    for (pugi::xml_node unit : level.child("units").children("unit")) {
        const std::string name = unit.attribute("name").as_string();
        if (name.compare(0, 7, "towers/") != 0) continue;
        const double reach = givenTowerRange(name);
        std::vector<Point> at;
        // A range of zero or less means the name gave no usable tower. As with the hearth, "0x0"
        // supplies the second point that parsePoints asks for.
        if (reach <= 0 || !parsePoints(std::string(unit.attribute("pos").as_string()) + " 0x0", at)) {
            error = "the given tower [" + name + "] is no tower the maker knows, or stands nowhere";
            return false;
        }
        bool clear = !underHud(at[0], width, height);
        // A given tower keeps at least 100 from the centre of each tower place; exactly 100 still
        // passes.
        for (const Point& q : placed)
            clear = clear && std::hypot(at[0].x - q.x, at[0].y - q.y) >= 100;
        if (!clear || !reachesAny(at[0], reach)) {
            error = "the given tower [" + name + "] at " + named(at[0], reach, placed) +
                    " reaches no road with its range " + num(reach) + " or stands on the pads or the bars";
            return false;
        }
        // Kept for the painter, which is told of these towers further down.
        given.push_back(at[0]);
    }

    // Every road whose Murk cost a lantern ends on the map at the hearth, or at the route unit (its last
    // point follows it), so the player sees where each lantern goes. Thieves steal theirs at the shrine
    // painted by their road and cost nothing where they leave.
    if (!roadEndsShowTheirCost(level, cartRoute, error)) return false;

    pugi::xml_node places = map.append_child("towerplaces");
    for (pugi::xml_node place : level.child("towerplaces").children()) {
        pugi::xml_node out = places.append_copy(place);
        // Added only where it is missing, so a place that the source marks as inactive stays so.
        if (!out.attribute("active")) out.append_attribute("active") = "yes";
        pugi::xml_node painted = picture.append_child("place");
        painted.append_attribute("x") = num(place.attribute("x").as_double()).c_str();
        painted.append_attribute("y") = num(height - place.attribute("y").as_double()).c_str();
        // High ground (a larger reach) stands on a painted knoll.
        if (place.attribute("radius").as_double(1) > 1) painted.append_attribute("high") = "yes";
    }

    // The map's props and the towers it gives: the painter keeps its own trees and rocks off them as off
    // the places.
    for (pugi::xml_node prop : level.child("decorations").children())
        if (prop.type() == pugi::node_element)
            given.push_back({prop.attribute("x").as_double(), prop.attribute("y").as_double()});
    // By now the list holds the given towers and the decorations; both are passed on as ordinary
    // places, without the mark for high ground.
    for (const Point& at : given) {
        pugi::xml_node painted = picture.append_child("place");
        painted.append_attribute("x") = num(at.x).c_str();
        painted.append_attribute("y") = num(height - at.y).c_str();
    }

    // Routes and tower places already stand in the file in their finished form, so copying them
    // here would double them. The other elements go over as they are, with the waves already
    // expanded.
    for (pugi::xml_node child : level.children())
        if (child.type() == pugi::node_element && std::string(child.name()) != "routes" &&
            std::string(child.name()) != "towerplaces")
            map.append_copy(child);

    // Nothing is stored before this point, so a failed run leaves the caller's result as it was.
    made.levelFile = toText(file);
    made.painterDescription = toText(painter);
    return true;
}

}  // namespace kav::level
