// contentcheck --resources <dir> [--staged <built Resources>] --rules <rules file>
// Prints every problem of the game's data and fails when there is one.
#include <cstdio>
#include <cstring>
#include <string>

#include "contentcheck/ContentChecker.h"

using namespace kav::check;

// The exit code tells a caller what happened: 2 for a bad command line or rules that did not load,
// 1 when there are findings, 0 when there are none. Errors go to stderr, findings and the closing
// count to stdout.
int main(int argc, char** argv) {
    ContentPaths paths;
    std::string rulesPath;
    // Options are read in pairs of name and value, so a last word without a value never enters the
    // loop.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--resources") == 0) {
            paths.resources = argv[i + 1];
        } else if (std::strcmp(argv[i], "--staged") == 0) {
            paths.staged = argv[i + 1];
        } else if (std::strcmp(argv[i], "--rules") == 0) {
            rulesPath = argv[i + 1];
        } else {
            std::fprintf(stderr, "contentcheck: unknown option [%s]\n", argv[i]);
            return 2;
        }
    }
    // The program's own name counts in argc, so complete pairs make it odd; an even count means an
    // option came without its value.
    if (paths.resources.empty() || rulesPath.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: contentcheck --resources <dir> [--staged <dir>] --rules <file>\n");
        return 2;
    }
    std::string error;
    auto rules = loadContentRules(rulesPath, error);
    if (!rules) {
        std::fprintf(stderr, "contentcheck: rules %s\n", error.c_str());
        return 2;
    }
    ContentChecker checker(paths, *rules);
    auto findings = checker.checkAll();
    for (const auto& f : findings)
        std::printf("%s: %s\n", f.file.c_str(), f.message.c_str());
    std::printf("contentcheck: %zu files, %zu sheets, %zu problems\n", checker.documentCount(),
                checker.loadedSheets().size(), findings.size());
    return findings.empty() ? 0 : 1;
}
