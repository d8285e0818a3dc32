// The variant generator's waves: each wave's budget spent on groups of the Murk a level opens, the hard
// waves drawn after the normal ones, and a hand-made level's hard waves scaled to a budget.
#include <algorithm>
#include <cmath>
#include <map>

#include "levelmaker/Variant.h"
#include "levelmaker/VariantCommon.h"

namespace kav::level {

using namespace variant;

namespace {

// One route as expandWaves gathers it: name, type and points from the route itself, thieves from
// its steal waypoint, cart from a unit that names the route.
struct SourceRoute {
    int name = 0;
    std::string type;
    std::vector<Point> points;
    bool thieves = false;  // has the shrine: the latchkins' road
    bool cart = false;     // the glimcart's own road: no wave walks it
};

// So many of one Murk on one route. The unit points into the table that murk() keeps. The route is
// a position in WaveContext::routes and is written out as routeindex, so it matches the route's
// name only while names count 0, 1, 2 without gaps, as makeVariantSource gives them.
struct Group {
    const MurkInfo* unit;
    int count;
    int route;
};

struct WaveContext {
    int level = 0;
    std::string featured;
    std::vector<SourceRoute> routes;
    bool hasSky = false;
    bool bossOnEveryRoad = false;  // the boss wave's claybacks take the earth roads in turn
};

// The routes a unit may walk, by position.
std::vector<int> routesFor(const WaveContext& c, const MurkInfo& m) {
    // On layout F, where route 0 is the cart's and route 2 has the shrine, a latchkin gets route 2
    // and a pebbling route 1. On a level without a shrine the latchkin gets none, and pool then
    // leaves it out.
    std::vector<int> out, plain;
    for (size_t i = 0; i < c.routes.size(); ++i) {
        const SourceRoute& r = c.routes[i];
        if (r.cart || r.type != m.layer) continue;
        if (std::string(m.name) == "latchkin") {
            if (r.thieves) out.push_back(static_cast<int>(i));
        } else {
            out.push_back(static_cast<int>(i));
            if (!r.thieves) plain.push_back(static_cast<int>(i));
        }
    }
    // Other Murk keep off a shrine road while there is another one of their layer.
    return plain.empty() ? out : plain;
}

// Every Murk returned has at least one route, which pickRoute relies on. The table's order is
// kept, because makeWaves draws from the list by position.
std::vector<const MurkInfo*> pool(const WaveContext& c) {
    std::vector<const MurkInfo*> out;
    for (const MurkInfo& m : murk()) {
        if (m.firstLevel > c.level) continue;
        if (std::string(m.name) == "hivebearer" && !c.hasSky) continue;
        if (routesFor(c, m).empty()) continue;
        out.push_back(&m);
    }
    return out;
}

// Writes a single group as attributes of the wave itself and anything else as a list of units.
// Needs at least one group.
void writeWave(pugi::xml_node waves, const WaveContext& c, const std::vector<Group>& groups,
               double healthrate) {
    const std::string rate = fixed2(healthrate);
    static const char* const kDelays[] = {"1.1", "1.6", "2.4"};
    pugi::xml_node wave = waves.append_child("wave");
    const Group& first = groups.front();
    // A lone group of houndcallers is still listed unit by unit, since each one brings a reedhound
    // that the short form has no room for.
    const bool uniform = groups.size() == 1 && std::string(first.unit->name) != "houndcaller";
    if (uniform) {
        wave.append_attribute("name") = first.unit->name;
        wave.append_attribute("count") = first.count;
        wave.append_attribute("delay") = kDelays[first.unit->size];
        wave.append_attribute("score") = first.unit->score;
        wave.append_attribute("healthrate") = rate.c_str();
        wave.append_attribute("routeindex") = first.route;
        wave.append_attribute("routesubtype") = first.unit->size == 2 ? "main" : "random";
        return;
    }
    wave.append_attribute("healthrate") = rate.c_str();
    // A listed unit that names route 0 walks its wave's route: where a group walks route 0, the wave
    // names it, as long as the first unit's layer has it.
    const bool onRouteZero =
        std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.route == 0; });
    // If the first group walks route 2 and a later one route 0, both earth, the wave names 0. If
    // the first unit flies and route 0 is earth, the wave names the flyer's route instead.
    const bool firstFits = !c.routes.empty() && c.routes.front().type == first.unit->layer;
    wave.append_attribute("routeindex") = onRouteZero && firstFits ? 0 : first.route;
    bool firstUnit = true;
    auto add = [&](const MurkInfo& m, int route, const char* subtype) {
        pugi::xml_node unit = wave.append_child("unit");
        unit.append_attribute("name") = m.name;
        unit.append_attribute("delay") = firstUnit ? "3.0" : kDelays[m.size];
        unit.append_attribute("score") = m.score;
        unit.append_attribute("healthrate") = rate.c_str();
        unit.append_attribute("routeindex") = route;
        unit.append_attribute("routesubtype") = subtype;
        firstUnit = false;
    };
    for (const Group& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            // Small Murk spread at random, large ones keep to the middle, and medium ones
            // alternate within their group, beginning on the left.
            const char* subtype = g.unit->size == 0   ? "random"
                                  : g.unit->size == 2 ? "main"
                                                      : (i % 2 ? "right" : "left");
            if (std::string(g.unit->name) == "houndcaller") {
                add(*g.unit, g.route, "main");
                add(*murkInfo("reedhound"), g.route, "main");
            } else {
                add(*g.unit, g.route, subtype);
            }
        }
    }
}

// The Murk must have a route, as those from pool do. A draw is taken even when there is only one
// route to choose, so the number of draws does not depend on how many there are.
int pickRoute(const WaveContext& c, const MurkInfo& m, Rng& rng) {
    const std::vector<int> routes = routesFor(c, m);
    return routes[rng.below(static_cast<int>(routes.size()))];
}

// Appends `count` waves, each spending waveBudget times `factor`. The generator is passed by
// reference and carries on from wave to wave, and expandWaves goes on drawing from where it stops.
void makeWaves(pugi::xml_node waves, const WaveContext& c, int count, double factor, Rng& rng) {
    const std::vector<const MurkInfo*> all = pool(c);
    const MurkInfo* featured = murkInfo(c.featured);
    for (int w = 0; w < count; ++w) {
        const double budget = waveBudget(c.level, w) * factor;
        const double healthrate = 1.0 + 0.05 * w;
        if (isBossLevel(c.level) && w == count - 1) {
            const MurkInfo& clay = *murkInfo("clayback");
            // On level 15 the tenth wave has 120 * 1.9 = 228 to spend, and 228 / 15 = 15.2 gives
            // 15 claybacks. The boss wave takes no draws.
            const int n = std::max(1, static_cast<int>(std::lround(budget / clay.cost)));
            std::vector<int> roads = routesFor(c, clay);
            // Keeps only the first road unless the source asks for all of them.
            if (!c.bossOnEveryRoad) roads.resize(1);
            std::vector<Group> line;
            if (roads.size() == 1) line.push_back({&clay, n, roads.front()});
            // Groups of one, dealt out in turn: five claybacks on roads 0 and 1 walk 0, 1, 0, 1,
            // 0. Having several groups also makes writeWave list them singly.
            for (int i = 0; roads.size() > 1 && i < n; ++i)
                line.push_back({&clay, 1, roads[static_cast<size_t>(i) % roads.size()]});
            writeWave(waves, c, line, healthrate * kBossHealth);
            continue;
        }
        // The first wave opens on small Murk, so the first towers earn their keep; hivebearers, whose
        // kites cost nothing of the budget, come only where they are the level's own Murk.
        std::vector<const MurkInfo*> others;
        for (const MurkInfo* m : all)
            if (m != featured && std::string(m->name) != "hivebearer" && (w >= 1 || m->size == 0))
                others.push_back(m);
        const bool withFeatured = featured && w >= 1;
        int groupsWanted = 1 + rng.below(3);
        if (!withFeatured && others.empty()) return;
        std::vector<Group> groups;
        double left = budget;
        if (withFeatured) {
            // The featured Murk leads with 40 to 60 %; alone only where no other Murk can walk.
            const bool alone = others.empty();
            // The featured group counts as one of those wanted, so at least one other joins it
            // while there is another Murk to pick.
            groupsWanted = std::max(groupsWanted, 2);
            const double share = alone ? budget : budget * rng.range(0.4, 0.6);
            // Rounding up holds the featured Murk at 40 % or more of the budget. With 78 to spend
            // and a cost of 15, 31.2 / 15 = 2.08 asks for 3, where rounding a share of 42 % would
            // give only 2. The small subtraction stops a rounding error from lifting an exact
            // whole number by one.
            int n = static_cast<int>(std::ceil(0.4 * budget / featured->cost - 1e-9));
            n = std::max(n, static_cast<int>(std::lround(share / featured->cost)));
            groups.push_back({featured, n, pickRoute(c, *featured, rng)});
            left -= n * featured->cost;
            --groupsWanted;
        }
        std::vector<const MurkInfo*> picks;
        for (int g = 0; g < groupsWanted && !others.empty(); ++g) {
            const int at = rng.below(static_cast<int>(others.size()));
            picks.push_back(others[at]);
            // Taken out once picked, so no Murk forms two groups in a wave.
            others.erase(others.begin() + at);
        }
        // The cheapest unit comes last and brings the wave to its budget.
        std::stable_sort(picks.begin(), picks.end(),
                         [](const MurkInfo* a, const MurkInfo* b) { return a->cost > b->cost; });
        for (size_t i = 0; i < picks.size(); ++i) {
            const MurkInfo& m = *picks[i];
            int n;
            // Every pick but the last gets an even part of what is left, rounded down, but at
            // least one unit. With 90 left and costs 15, 10 and 4: 2 for 30, then 3 for 30, then
            // 30 / 4 = 7.5 rounds to 8, which overspends by 2.
            if (i + 1 < picks.size())
                n = std::max(1, static_cast<int>(std::floor(left / (picks.size() - i) / m.cost)));
            else
                n = static_cast<int>(std::lround(left / m.cost));
            // A skipped pick takes no route draw, so the budget can change how many draws a wave
            // uses.
            if (n <= 0) continue;
            groups.push_back({&m, n, pickRoute(c, m, rng)});
            left -= n * m.cost;
        }
        // Only a wave without the featured Murk can get here, when the budget is too small for
        // half of its single pick. It sends one unit, as writeWave needs a group.
        if (groups.empty()) groups.push_back({picks.front(), 1, pickRoute(c, *picks.front(), rng)});
        writeWave(waves, c, groups, healthrate);
    }
}
}  // namespace

int threatCost(const std::string& unit) {
    const MurkInfo* m = murkInfo(unit);
    return m ? m->cost : 0;
}

double waveBudget(int level, int wave) {
    // The bonus level sits on the curve where its money and health rate put it, by level 24.
    const int at = level == kBonusLevel ? kBonusCurveLevel : level;
    // Waves count from 0 and each adds a tenth of the first: level 5 starts at 60 and wave 10 has
    // 120. The bonus level starts at 30 + 6 * 24 = 174.
    return (30.0 + 6.0 * at) * (1.0 + 0.1 * wave);
}

bool isBossLevel(int level) {
    return level == 15 || level == 23 || level == 29;
}
bool scaleHandMadeHardWaves(pugi::xml_node level, std::string& error) {
    pugi::xml_node hard = level.child("waves_hard");
    // Without hard waves the node is null and so is its attribute, so pugixml lets this end in the
    // plain return.
    pugi::xml_attribute asked = hard.attribute("hardbudget");
    if (!asked) return true;
    const double budget = asked.as_double(0);
    if (budget <= 0) {
        error = "the hard budget [" + std::string(asked.as_string()) + "] is no budget";
        return false;
    }
    // Removed once read, so a second call finds nothing to scale. The error text above needs the
    // attribute and has to come first.
    hard.remove_attribute(asked);
    const double factor = budget / kHardBudget;
    // A hardbudget of 0.65 gives a factor of 0.5: a count of 6 becomes 3, 5 becomes 3 because
    // halves round up, and 1 stays 1.
    auto scaled = [&](int n) { return std::max(1, static_cast<int>(std::lround(n * factor))); };
    for (pugi::xml_node wave : hard.children("wave")) {
        if (wave.attribute("count").as_int(0) > 0) {
            wave.attribute("count") = scaled(wave.attribute("count").as_int());
            continue;
        }
        // The totals must be complete before the second pass decides, as each kind keeps its first
        // scaled(total) units in document order. At a factor of 0.5, six pebblings and two
        // claybacks leave the first three and the first one.
        std::map<std::string, int> total, kept;
        for (pugi::xml_node unit : wave.children("unit"))
            ++total[unit.attribute("name").as_string()];
        // Removal waits until the loop is done, because taking out the current node would break
        // the iteration over its siblings.
        std::vector<pugi::xml_node> dropped;
        for (pugi::xml_node unit : wave.children("unit")) {
            const std::string name = unit.attribute("name").as_string();
            if (kept[name] < scaled(total[name]))
                ++kept[name];
            else
                dropped.push_back(unit);
        }
        for (pugi::xml_node unit : dropped)
            wave.remove_child(unit);
    }
    return true;
}

bool expandWaves(pugi::xml_node level, std::string& error) {
    pugi::xml_node gen = level.child("wavegen");
    if (!gen) return true;
    WaveContext c;
    c.level = gen.attribute("level").as_int(level.attribute("index").as_int());
    c.featured = gen.attribute("featured").as_string();
    c.bossOnEveryRoad = gen.attribute("bossoneveryroad").as_bool(false);
    // A map puts the routes in ascending order of name, whatever their order in the source, and
    // that order becomes their position in the context.
    std::map<int, SourceRoute> byName;
    for (pugi::xml_node route : level.child("routes").children("route")) {
        SourceRoute r;
        r.name = route.attribute("name").as_int();
        r.type = route.attribute("type").as_string("earth");
        r.points = parse(route.attribute("points").as_string());
        for (pugi::xml_node w : route.children("waypoint"))
            if (std::string(w.attribute("message").as_string()) == "event:steal") r.thieves = true;
        byName[r.name] = r;
    }
    // A unit standing on a route makes it the cart's. The count check matters: indexing the map
    // with an unknown name would add an empty route.
    for (pugi::xml_node unit : level.child("units").children("unit"))
        if (unit.attribute("routeindex") && byName.count(unit.attribute("routeindex").as_int()))
            byName[unit.attribute("routeindex").as_int()].cart = true;
    for (auto& [name, r] : byName) {
        c.hasSky = c.hasSky || r.type == "sky";
        c.routes.push_back(r);
    }
    if (!c.featured.empty()) {
        const MurkInfo* f = murkInfo(c.featured);
        const auto all = pool(c);
        // Checked before the source is changed. It refuses a name that is no Murk, one the level
        // does not open yet, and one without a route, such as a latchkin where no road has the
        // shrine.
        if (!f || std::find(all.begin(), all.end(), f) == all.end()) {
            error = "the featured [" + c.featured + "] cannot walk this level";
            return false;
        }
    }
    const int count = gen.attribute("waves").as_int();
    const int delay = gen.attribute("delay").as_int(20);
    const double hardBudget = gen.attribute("hardbudget").as_double(kHardBudget);
    if (hardBudget <= 0) {
        error = "the hard budget [" + std::string(gen.attribute("hardbudget").as_string()) + "] is no budget";
        return false;
    }
    const double budget = gen.attribute("budget").as_double(1);
    if (budget <= 0) {
        error = "the budget [" + std::string(gen.attribute("budget").as_string()) + "] is no budget";
        return false;
    }
    Rng rng(gen.attribute("seed").as_uint(1) * 7919u + 17u);
    // Both copies start from the same state. The normal waves use up this one, while the other
    // goes through the run at budget 1 below and on into the hard waves.
    Rng normalRng = rng;
    // The new nodes are placed by following wavegen, so it can go only after both are in; they
    // then stand in its place, normal before hard.
    pugi::xml_node normal = level.insert_child_after("waves", gen);
    normal.append_attribute("defaultdelayonewave") = delay;
    makeWaves(normal, c, count, budget, normalRng);
    // The hard waves are drawn where the curve's normal waves leave the generator, whatever budget
    // normal mode asks.
    pugi::xml_document curve;
    // The document is thrown away; only the state it leaves in the generator counts. Reusing
    // normalRng instead would let a changed normal budget, which can change the number of draws,
    // alter the hard waves.
    makeWaves(curve.append_child("waves"), c, count, 1.0, rng);
    pugi::xml_node hard = level.insert_child_after("waves_hard", normal);
    hard.append_attribute("defaultdelayonewave") = delay - 2;
    makeWaves(hard, c, count + 1, hardBudget, rng);
    level.remove_child(gen);

    // Hivebearers summon at 40 % of every earth route.
    bool hive = false;
    // A hivebearer may be named on the wave or on a listed unit, so both forms are searched.
    // makeWaves sends them only where they are the featured Murk.
    for (pugi::xml_node waves : {normal, hard})
        for (pugi::xml_node wave : waves.children("wave")) {
            hive = hive || std::string(wave.attribute("name").as_string()) == "hivebearer";
            for (pugi::xml_node unit : wave.children("unit"))
                hive = hive || std::string(unit.attribute("name").as_string()) == "hivebearer";
        }
    if (hive)
        for (pugi::xml_node route : level.child("routes").children("route")) {
            if (std::string(route.attribute("type").as_string("earth")) != "earth") continue;
            // Measured along the road's length, not by counting points, so uneven spacing does not
            // shift the spot.
            const Point at = along(parse(route.attribute("points").as_string()), 0.4);
            appendWaypoint(route, at, 30, "event:summon");
        }
    return true;
}
}  // namespace kav::level
