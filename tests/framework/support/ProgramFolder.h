// A fresh temporary folder that the file lookups take for the program's folder: "Resources/" is the search
// path, and what the folder changed (resource root, search paths, working directory) is put back and the
// folder removed when it goes. Used by the tests, the fuzz targets and the benchmarks alike.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavtest {

class ProgramFolder {
public:
    struct Options {
        // The working directory too, as the program's folder is at run time ("dat/" caches are written
        // there).
        bool enter = false;
        // The writable path (where the saves go) is "save/" inside the folder. It keeps pointing there after
        // the folder is gone, so that nothing run later writes into the user's own folder.
        bool savesInside = false;
        // Under /dev/shm where there is one: a fuzz target writes files for every input.
        bool inMemory = false;
    };

    // The folder is named kav-<name>-XXXXXX; ok() tells whether it could be made.
    ProgramFolder(const std::string& name, Options options);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool ok() const { return !_root.empty(); }
    const std::filesystem::path& root() const { return _root; }

    // All relative to the folder; writing makes the folders on the way.
    std::string path(const std::string& relative) const;
    void makeFolder(const std::string& relative) const;
    void writeFile(const std::string& relative, std::string_view content) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void remove(const std::string& relative) const;

private:
    std::filesystem::path _root;
    std::filesystem::path _previousDirectory;
    std::string _previousRoot;
};

}  // namespace kavtest
