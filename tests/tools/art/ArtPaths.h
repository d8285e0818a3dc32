// Where the art sources and the staged, generated content live for the art tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace arttest {

inline std::string artDir() {
    return std::string(KAV_TESTS_DIR) + "/../art";
}
inline std::string resourcesDir() {
    return KAV_RESOURCES_DIR;
}

inline std::vector<std::string> sheetManifests() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(artDir() + "/sheets"))
        if (e.path().extension() == ".xml") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh folder under the system's temporary one, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("kav-art-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace arttest
