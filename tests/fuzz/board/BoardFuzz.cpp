// Fuzzes the game board with a level's map file: the bytes become "ini/maps/map0.xml" beside the fixture
// level's units and wave template; the level is loaded in the mode the first byte picks, started, and
// played for 300 frames on a recording game layer that starts every wave at once. Nothing in a map file
// may crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FixtureLevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without the fixture's "map0_d.xml", which the board would read in its place.
    static fuzztest::FixtureLevelFuzz level("board-fuzz", {"Resources/ini/maps/map0_d.xml"});
    level.play("Resources/ini/maps/map0.xml", data, size);
    return 0;
}
