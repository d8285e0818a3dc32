// What the variant generator's parts share: its seeded generator, the Murk table and a few helpers on
// route points. Internal to the level maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "levelmaker/LevelMaker.h"

namespace kav::level::variant {

// A small generator of our own: the standard distributions differ between libraries, and a row must
// give the same level everywhere.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * unit(); }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint64_t>(n)) : 0; }
};

inline constexpr int kBonusLevel = 100;
inline constexpr int kBonusCurveLevel = 24;  // layout F's thief shrine on route 2
inline constexpr double kBossHealth = 1.6;   // a boss wave's health rate over the wave's own

struct MurkInfo {
    const char* name;
    int cost;
    int score;
    int size;  // 0 small, 1 medium, 2 large
    const char* layer;
    int firstLevel;
};

// Every Murk the waves may send, in the order they open.
const std::vector<MurkInfo>& murk();
// A Murk's row; null for a name that is none.
const MurkInfo* murkInfo(const std::string& name);
// A number with two decimals, as the level files write rates.
std::string fixed2(double v);
// Points written as "1396x700 1100x640 ...".
std::vector<Point> parse(const std::string& text);
// The point at `share` of a line's length.
Point along(const std::vector<Point>& line, double share);
// A waypoint on the route that sends `message` to the Murk passing within `radius` of `at`.
void appendWaypoint(pugi::xml_node route, Point at, int radius, const char* message);

}  // namespace kav::level::variant
