// Search paths and file names from arbitrary bytes: lines before the last are search paths, the last
// line is the name looked up. Checks that lookups stay consistent with the list and never crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

// Files in a few of the folders a search path may name, one with blanks in its names.
struct Program {
    kavtest::ProgramFolder folder{"paths-fuzz", {}};
    std::string root = folder.root().string() + "/";
    Program() {
        if (!folder.ok()) std::abort();
        for (const char* rel : {"Resources/pc/a.png", "Resources/en/a.png", "Resources/a.png", "dat/ini.dat",
                                "Resources/fonts/f.fnt", "b c/d e.txt"})
            folder.writeFile(rel, rel);
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    const std::string& root = program.root;
    FileUtils* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(root);

    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    const std::string name = current;
    if (lines.size() > 16) lines.resize(16);

    files->setSearchPaths(lines);
    const auto& paths = files->getSearchPaths();
    bool hasRoot = false;
    for (const auto& p : paths) {
        check(!p.empty() && p.back() == '/');
        hasRoot = hasRoot || p == root;
    }
    check(hasRoot);

    const std::string full = files->fullPathForFilename(name);
    if (name.empty()) check(full.empty());
    if (files->isAbsolutePath(name)) {
        check(full == name);
    } else if (!full.empty()) {
        bool fromList = false;
        for (const auto& p : paths)
            fromList = fromList || full == p + name;
        check(fromList);
        check(files->isFileExist(name));
        // The second lookup comes from the cache and must agree.
        check(files->fullPathForFilename(name) == full);
        // Read only what lies inside the fixture.
        if (full.compare(0, root.size(), root) == 0 && full.find("..") == std::string::npos) {
            ssize_t bytes = 0;
            unsigned char* buffer = files->getFileData(name, "r", &bytes);
            check(buffer != nullptr && bytes >= 0);
            std::free(buffer);
        }
    } else {
        check(!files->isFileExist(name));
    }
    files->isDirectoryExist(name);
    files->addSearchPath(name, size % 2 == 0);
    files->fullPathForFilename("a.png");
    return 0;
}
