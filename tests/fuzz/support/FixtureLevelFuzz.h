// The harness of the fuzz targets that play the battle fixtures' level 0 (tests/battle/fixtures/maps)
// with one of its files replaced by the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/support/ProgramFolder.h"

namespace fuzztest {

class FixtureLevelFuzz {
public:
    // The fixture level copied under the program folder's "Resources/" without the `removed` files, the log
    // silenced; the folder is named kav-<name>-XXXXXX, in memory where it can be.
    FixtureLevelFuzz(const std::string& name, std::initializer_list<const char*> removed = {});

    // The bytes become `file` (relative to the folder); the level is loaded in the mode the first byte
    // picks, started, and played for 300 frames on a recording game layer that starts every wave at once.
    // The next input starts from the same player data and without the "dat/" caches.
    void play(const std::string& file, const uint8_t* data, size_t size);

private:
    kavtest::ProgramFolder _folder;
};

}  // namespace fuzztest
