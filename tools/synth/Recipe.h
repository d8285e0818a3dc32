#pragma once
// A sound effect: a length and a list of voices, read from a small text recipe.
//
//   # comment
//   length 130ms          exact length of the file
//   peak -3dB             level of the loudest sample (default -3 dBFS)
//   fade 5ms              linear fade at the end (default 5 ms)
//   loop                  seamless loop: no fade, tails wrap onto the start
//   seed 7                noise seed (default: from the recipe's name)
//   noise bp=1.2k d=15ms  one voice per line, see Voice.h
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "synth/Voice.h"

namespace kav::synth {

struct Recipe {
    double length = 0;
    double peakGain = 0.7079457843841379;  // -3 dBFS
    double fade = 0.005;
    bool loop = false;
    uint64_t seed = 1;
    std::vector<VoiceSpec> voices;
};

// Seeds default to a hash of `name` so that two recipes never share their noise.
std::optional<Recipe> parseRecipe(const std::string& text, const std::string& name, std::string& error);

// Number of samples the recipe's length gives.
size_t recipeSampleCount(const Recipe& recipe);

// The mix before the fade and the normalisation.
std::vector<double> mixRecipe(const Recipe& recipe);

// The finished effect: faded (unless looped) and scaled to the recipe's peak.
std::vector<double> renderRecipe(const Recipe& recipe);

// Scales a buffer so that its largest magnitude becomes `peak`; silence stays silent.
void normalizePeak(std::vector<double>& samples, double peak);

uint64_t hashName(const std::string& name);

}  // namespace kav::synth
