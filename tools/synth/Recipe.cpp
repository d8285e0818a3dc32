/*
 * Turns recipe text into a finished buffer of samples. parseRecipe reads it line by line, keeps
 * the settings it knows and hands other lines to parseVoice; renderRecipe then mixes, fades and
 * scales. The mix plans instances for each voice from a seed derived from the recipe's seed and
 * the voice's position, so moving a voice line changes its random draws even when its text stays
 * the same. One-shots are cut at the length, while loops are built on a timeline of two periods.
 */
#include "synth/Recipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "synth/Dsp.h"
#include "synth/TextValues.h"

namespace kav::synth {

namespace {

// A voice that holds for the whole recipe: in a loop it is rendered over two periods so that
// its filters have settled when the kept period begins.
bool isDrone(const VoiceSpec& s) {
    // With no note gate, these are the voices for which instanceGate falls through to the room it
    // is given.
    return s.sustain > 0 && s.hold < 0 && s.gate < 0;
}

// The index is signed so that samples landing before the buffer are dropped like those past its
// end.
void addAt(std::vector<double>& mix, const std::vector<double>& part, long offset) {
    for (size_t i = 0; i < part.size(); ++i) {
        long at = offset + static_cast<long>(i);
        if (at >= 0 && at < static_cast<long>(mix.size())) mix[static_cast<size_t>(at)] += part[i];
    }
}

}  // namespace

// The unsigned byte keeps characters above 127 from sign-extending, and the product wraps modulo
// 2^64. Changing either constant changes the noise of recipes that set no seed.
uint64_t hashName(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::optional<Recipe> parseRecipe(const std::string& text, const std::string& name, std::string& error) {
    Recipe recipe;
    // Set before the lines are read, so that a seed line can replace it.
    recipe.seed = hashName(name);
    bool haveLength = false;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Blank and comment lines are skipped only after being counted, so errors cite the line as
        // it stands in the text.
        auto words = splitWords(stripComment(line));
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "length" || key == "fade") {
            auto t = words.size() == 2 ? parseSeconds(words[1]) : std::nullopt;
            // A fade of zero is accepted and turns the fade off; a length of zero is refused.
            if (!t || (key == "length" && *t <= 0)) return fail("bad " + key + " [" + line + "]");
            (key == "length" ? recipe.length : recipe.fade) = *t;
            haveLength = haveLength || key == "length";
        } else if (key == "peak") {
            auto g = words.size() == 2 ? parseGain(words[1]) : std::nullopt;
            // The gain must lie in (0, 1]: -6dB gives about 0.501 and passes, +3dB gives about
            // 1.41 and fails.
            if (!g || *g <= 0 || *g > 1) return fail("bad peak [" + line + "]");
            recipe.peakGain = *g;
        } else if (key == "seed") {
            auto n = words.size() == 2 ? parseNumber(words[1]) : std::nullopt;
            if (!n || *n < 0) return fail("bad seed [" + line + "]");
            recipe.seed = static_cast<uint64_t>(*n);
        } else if (key == "loop") {
            recipe.loop = true;
        } else {
            std::string voiceError;
            // The first word goes along because parseVoice reads it as the wave, so a misspelt
            // setting is reported as an unknown wave.
            auto voice = parseVoice(words, voiceError);
            if (!voice) return fail(voiceError);
            recipe.voices.push_back(*voice);
        }
    }
    if (!haveLength) {
        error = "no length";
        return std::nullopt;
    }
    if (recipe.voices.empty()) {
        error = "no voice";
        return std::nullopt;
    }
    return recipe;
}

size_t recipeSampleCount(const Recipe& recipe) {
    return static_cast<size_t>(std::lround(recipe.length * kSampleRate));
}

std::vector<double> mixRecipe(const Recipe& recipe) {
    const size_t count = recipeSampleCount(recipe);
    // Taken back from the rounded count, so that the time limits below agree with the buffer.
    const double length = static_cast<double>(count) / kSampleRate;
    if (!recipe.loop) {
        std::vector<double> mix(count, 0.0);
        for (size_t v = 0; v < recipe.voices.size(); ++v) {
            const VoiceSpec& voice = recipe.voices[v];
            for (const auto& inst : planInstances(voice, mixSeed(recipe.seed, v))) {
                if (inst.start >= length) continue;
                // The room is the time left after the start, which a drone fills completely.
                auto part = renderInstance(voice, inst, -1, length - inst.start);
                addAt(mix, part, std::lround(inst.start * kSampleRate));
            }
        }
        return mix;
    }
    // A loop is rendered over [-period, period) and the second period is kept: what sounds
    // across the end is what sounds before the start.
    const long period = static_cast<long>(count);
    std::vector<double> timeline(2 * count, 0.0);
    for (size_t v = 0; v < recipe.voices.size(); ++v) {
        const VoiceSpec& voice = recipe.voices[v];
        for (const auto& inst : planInstances(voice, mixSeed(recipe.seed, v))) {
            if (inst.start >= length) continue;
            long offset = std::lround(inst.start * kSampleRate);
            if (isDrone(voice)) {
                // One long rendering replaces the two copies used below; the kept half begins with
                // the filters already running.
                addAt(timeline, renderInstance(voice, inst, -1, 2 * length), offset);
                continue;
            }
            // No room is given, so the tail is kept whole for wrapping. In a 2 s loop, a 1 s sound
            // at 1.5 s covers 1.5 to 2.5 s; its last half opens the kept period, and the second
            // copy at 3.5 s supplies the end.
            auto part = renderInstance(voice, inst, -1, -1);
            addAt(timeline, part, offset);
            addAt(timeline, part, offset + period);
        }
    }
    return std::vector<double>(timeline.begin() + period, timeline.end());
}

void normalizePeak(std::vector<double>& samples, double peak) {
    double loudest = 0;
    for (double s : samples)
        loudest = std::max(loudest, std::abs(s));
    // Returning here avoids a division by zero.
    if (loudest <= 0) return;
    const double scale = peak / loudest;
    for (double& s : samples)
        s *= scale;
}

std::vector<double> renderRecipe(const Recipe& recipe) {
    auto mix = mixRecipe(recipe);
    // The fade comes before the scaling, so the peak is met by the loudest sample that survives
    // it.
    if (!recipe.loop && recipe.fade > 0 && !mix.empty()) {
        const size_t fadeCount =
            std::min(mix.size(), static_cast<size_t>(std::lround(recipe.fade * kSampleRate)));
        const size_t first = mix.size() - fadeCount;
        for (size_t i = 0; i < fadeCount; ++i) {
            // With a fadeCount of 4 the factors are 0.75, 0.5, 0.25 and 0, so the last sample is
            // exactly zero.
            mix[first + i] *= static_cast<double>(fadeCount - 1 - i) / static_cast<double>(fadeCount);
        }
    }
    normalizePeak(mix, recipe.peakGain);
    return mix;
}

}  // namespace kav::synth
