/*
 * Makes a unique temporary folder and points the engine's file lookups at it for the lifetime of
 * the object. The constructor remembers the resource root and, if it enters the folder, the
 * working directory; the destructor puts them back before deleting the tree. The other methods
 * work on paths below that root.
 */
#include "ProgramFolder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "desktop/FileUtils.h"

namespace kavtest {

namespace {

std::filesystem::path temporaryBase(bool inMemory) {
    if (inMemory && std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace

ProgramFolder::ProgramFolder(const std::string& name, Options options) {
    std::string pattern = (temporaryBase(options.inMemory) / ("kav-" + name + "-XXXXXX")).string();
    // mkdtemp() replaces the X's in place, so the pattern must be a writable string. On failure
    // _root stays empty, and the destructor then leaves everything alone.
    if (!mkdtemp(pattern.data())) return;
    _root = pattern;
    std::filesystem::create_directories(_root / "Resources");
    if (options.enter) {
        _previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(_root);
    }
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    _previousRoot = files->getDefaultResourceRootPath();
    // The root is set before the search paths, since the relative "Resources/" is resolved against
    // it.
    files->setDefaultResourceRootPath(_root.string() + "/");
    files->setSearchPaths({"Resources/"});
    files->purgeCachedEntries();
    if (options.savesInside) files->setWritablePath(_root.string() + "/save/");
}

ProgramFolder::~ProgramFolder() {
    if (!ok()) return;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    files->setDefaultResourceRootPath(_previousRoot);
    // None of their own: only the root, as at start-up.
    files->setSearchPaths({});
    files->purgeCachedEntries();
    std::error_code ignored;
    // An empty path means the folder was never entered. The process steps out before the tree is
    // removed, and errors are swallowed because a destructor must not throw.
    if (!_previousDirectory.empty()) std::filesystem::current_path(_previousDirectory, ignored);
    std::filesystem::remove_all(_root, ignored);
}

std::string ProgramFolder::path(const std::string& relative) const {
    return (_root / relative).string();
}

void ProgramFolder::makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(_root / relative);
}

void ProgramFolder::writeFile(const std::string& relative, std::string_view content) const {
    std::filesystem::path target = _root / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ProgramFolder::readFile(const std::string& relative) const {
    std::ifstream in(_root / relative, std::ios::binary);
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ProgramFolder::exists(const std::string& relative) const {
    return std::filesystem::exists(_root / relative);
}

void ProgramFolder::remove(const std::string& relative) const {
    std::error_code ignored;
    // Takes a file or an empty folder; a missing target is no error.
    std::filesystem::remove(_root / relative, ignored);
}

}  // namespace kavtest
