// levelmaker --level <out level file> --painter <out map description> <source>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "levelmaker/LevelMaker.h"

namespace {

// Reads one source text whole, has makeLevel turn it into a level file and a map description, and
// writes each to the path given by its option. Exit status 2 means an argument is lacking, 1 that
// reading, converting or writing failed, with the reason on stderr.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string levelPath, painterPath, sourcePath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--level" && i + 1 < argc)
            levelPath = argv[++i];
        else if (arg == "--painter" && i + 1 < argc)
            painterPath = argv[++i];
        else
            sourcePath = arg;
    }
    // An option's value is taken only when another argument follows it, and of several bare
    // arguments the last becomes the source.
    if (levelPath.empty() || painterPath.empty() || sourcePath.empty()) {
        std::fprintf(stderr, "usage: levelmaker --level <level.xml> --painter <map.xml> <source.xml>\n");
        return 2;
    }
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "levelmaker: cannot read [%s]\n", sourcePath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    kav::level::Made made;
    std::string error;
    if (!kav::level::makeLevel(text.str(), made, error)) {
        std::fprintf(stderr, "levelmaker: %s: %s\n", sourcePath.c_str(), error.c_str());
        return 1;
    }
    // The || stops at the first failure, so the map description is not attempted when the level
    // file fails.
    if (!writeFile(levelPath, made.levelFile) || !writeFile(painterPath, made.painterDescription)) {
        std::fprintf(stderr, "levelmaker: cannot write [%s] or [%s]\n", levelPath.c_str(),
                     painterPath.c_str());
        return 1;
    }
    return 0;
}
