// What a long run watches for growth: the process's resident memory and the engine's holdings (textures,
// sprite frames and the image scopes that hold them, live nodes and objects, event listeners, running
// actions, cached sounds).
#pragma once

#include <cstddef>
#include <string>

namespace longsession {

struct Gauges {
    double residentMb = 0;
    double peakMb = 0;  // the most the resident set has been so far
    // Bytes the allocator has handed out and not got back: unlike the resident set, it falls again when
    // memory is freed, so it tells a leak from memory the allocator keeps for reuse.
    double heapMb = 0;
    size_t textures = 0;
    size_t spriteFrames = 0;  // in the engine's frame cache
    size_t imageScopes = 0;
    size_t scopeFrames = 0;  // frames held by the image scopes
    unsigned long nodes = 0;
    unsigned long objects = 0;  // every live engine object, nodes included
    size_t listeners = 0;
    long actions = 0;
    size_t sounds = 0;

    static Gauges read();
    static std::string header();
    std::string line() const;
};

// The heap in use in MB (0 where the allocator does not say, as under the address sanitizer).
double heapInUseMegabytes();
// The largest resident set of this process so far in MB.
double peakResidentMegabytes();

}  // namespace longsession
