// Fuzzes a wave template: the bytes become "ini/waves/pair.xml", the template that the fixture level's
// last wave repeats; the level is loaded in the mode the first byte picks, started, and played for 300
// frames on a recording game layer that starts every wave at once. Nothing in a wave file may crash, hang
// or leak.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FixtureLevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzztest::FixtureLevelFuzz level("waves-fuzz");
    level.play("Resources/ini/waves/pair.xml", data, size);
    return 0;
}
