// Fuzzes a wave template: the bytes become "ini/waves/pair.xml", the template that the fixture level's
// last wave repeats; the level is loaded in the mode the first byte picks, started, and played for 300
// frames on a recording game layer that starts every wave at once. The template is also read by a wave
// that gives no health rate or score of its own (the level's wave gives a rate, which would stand in for
// each unit's): every rate must come out positive and finite, every score within its bound. Nothing in a
// wave file may crash, hang or leak.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <pugixml.hpp>

#include "battle/waves/WaveInfo.h"
#include "fuzz/support/FixtureLevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzztest::FixtureLevelFuzz level("waves-fuzz");
    level.play("Resources/ini/waves/pair.xml", data, size);

    pugi::xml_document wave;
    wave.load_string(R"(<wave template="ini/waves/pair.xml" count="2" delay="1" routeindex="0"/>)");
    cocos2d::WaveInfo info;
    info.load(wave.document_element());
    for (float rate : info.healthRates)
        if (!std::isfinite(rate) || rate <= 0) __builtin_trap();
    for (unsigned score : info.scores)
        if (score > static_cast<unsigned>(cocos2d::WaveInfo::kMaxScore)) __builtin_trap();
    return 0;
}
