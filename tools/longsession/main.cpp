// longsession [minutes] [--minutes M] [--draw-every N] [--seed S] [--normal-speed] [--max-growth MB]
//             [--resources DIR]
// Plays a scripted session of the game headless for M minutes of play (default 30) and reports its
// memory every minute; exit code 0 when it ended clean. See Session.h. KAV_SESSION_TRACE=1 prints every
// tap the session makes, KAV_SESSION_PEAKS=1 every rise of the peak resident set by 5 MB and where,
// KAV_SESSION_TEXTURES=1 the cached textures and their sizes under every row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Session.h"

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: longsession [minutes] [--minutes M] [--draw-every N] [--seed S] [--normal-speed]\n"
                 "                   [--max-growth MB] [--resources DIR]\n");
    return 2;
}

bool number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    longsession::Options options;
    options.resources = KAV_RESOURCES_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--normal-speed") {
            options.fast = false;
        } else if (arg == "--resources" && hasValue) {
            options.resources = argv[++i];
        } else if ((arg == "--minutes" || arg == "--draw-every" || arg == "--seed" ||
                    arg == "--max-growth") &&
                   hasValue && number(argv[i + 1], value)) {
            ++i;
            if (arg == "--minutes") options.minutes = value;
            if (arg == "--draw-every") options.drawEvery = static_cast<int>(value);
            if (arg == "--seed") options.seed = static_cast<unsigned>(value);
            if (arg == "--max-growth") options.maxGrowthMb = value;
        } else if (number(argv[i], value)) {
            options.minutes = value;
        } else {
            return usage();
        }
    }
    // A scene switch waits for a drawn frame: at least one a second.
    if (options.minutes <= 0 || options.drawEvery < 1 || options.drawEvery > 30) return usage();
    // Headless, whatever the caller's environment: no window, no sound device, no GL drivers.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    longsession::Session session(options);
    return session.run();
}
