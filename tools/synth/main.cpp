// kavsynth <recipe.sfx | pattern.mus> <out.wav>: renders one sound effect or music loop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "synth/Pattern.h"
#include "synth/Recipe.h"
#include "synth/WavFile.h"

namespace fs = std::filesystem;
using namespace kav::synth;

// Renders one input text to a WAV file, choosing the music parser for the extension .mus and the
// recipe parser for anything else. The parsed result is rendered to samples, quantized and
// written. A non-empty error string ends the run before any output is touched. Exit code 2 means
// wrong usage, 1 a failed read, parse or write, and 0 success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavsynth <recipe.sfx|pattern.mus> <out.wav>\n");
        return 2;
    }
    const fs::path input = argv[1];
    const fs::path output = argv[2];
    std::ifstream file(input);
    if (!file) {
        std::fprintf(stderr, "kavsynth: cannot read [%s]\n", input.c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string name = input.stem().string();
    std::string error;
    std::vector<double> samples;
    if (input.extension() == ".mus") {
        auto pattern = parsePattern(text.str(), name, error);
        if (pattern) samples = renderLoop(*pattern);
    } else {
        auto recipe = parseRecipe(text.str(), name, error);
        if (recipe) samples = renderRecipe(*recipe);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "kavsynth: [%s] %s\n", input.c_str(), error.c_str());
        return 1;
    }
    std::error_code ec;
    // A bare file name has no parent to create. The result is not checked here, since a missing
    // directory makes the write below fail.
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    // Written beside the target and renamed, so an interrupted build leaves no half file.
    const fs::path partial = output.string() + ".part";
    if (!writeWav(partial.string(), quantize(samples))) {
        std::fprintf(stderr, "kavsynth: cannot write [%s]\n", partial.c_str());
        return 1;
    }
    // Source and target share a directory, so this is a plain rename that replaces an earlier
    // output.
    fs::rename(partial, output, ec);
    if (ec) {
        std::fprintf(stderr, "kavsynth: cannot write [%s]\n", output.c_str());
        return 1;
    }
    return 0;
}
