// What the scripted player reads from a tower's unit file, and what the towers' gear adds to it.
#pragma once

#include <string>
#include <vector>

namespace playertest {

// An area shot counts as this many hits: it strikes a pack but flies long enough to miss the quick.
inline constexpr float kAreaHits = 1.5f;

// What the player reads from a tower's unit file at one level: its reach, the route layers it shoots
// at ("allowtargets", empty for every layer) and the damage it deals in a second: a volley's hits
// (more for a shot that strikes an area) and the status damage they leave, over the volley's cycle.
struct TowerStats {
    float radius = 0;
    std::vector<int> layers;
    float strength = 0;
    // The strength's parts: the hits, and the burning, freezing and shocks they leave.
    float direct = 0, fire = 0, ice = 0, electro = 0;
};

// Read once per file and process.
const TowerStats& towerStats(const std::string& tower, int level);
// A tower's damage per second at a level as its unit file gives it (no gear).
float towerStrength(const std::string& tower, int level);

// What gear adds to a tower type's damage per second and reach: exactly 1 without gear.
float gearStrength(const std::string& tower);
float gearReach(const std::string& tower);

}  // namespace playertest
