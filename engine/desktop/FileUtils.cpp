/*
 * Finds files by relative name in an ordered list of folders, reads them whole, and chooses the
 * folder for saved data. A lookup tries the cache, then each search folder in turn, and the first
 * regular file wins. The reading methods all go through getFileData(), which resolves the name
 * first. Paths, cache and writable folder are shared state guarded by _mutex, and methods ending
 * in Locked expect the caller to hold it. Any change to the search folders must also clear the
 * cache, or names would keep resolving to the old places.
 */
#include "desktop/FileUtils.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Console.h"
#include "platform/ProgramFolder.h"

NS_CC_BEGIN

namespace {

FileUtils* s_fileUtils = nullptr;

// stat() follows symbolic links, so a link to a regular file counts. Folders and devices do not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folders are joined to names by plain concatenation, so the slash must be there. An empty path
// stays empty, as adding a slash would turn it into the file system's root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string programFolder() {
    std::string dir = platform::executableDirectory();
    if (!dir.empty()) return dir;
    // With an error code current_path() does not throw; on failure it gives an empty path.
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    log("FileUtils: the program's folder is unknown, using the working directory [%s]", cwd.c_str());
    return withTrailingSlash(cwd);
}

// The user's data folder for this program: the executable's name under the desktop's data home.
std::string userDataFolder() {
    std::string exe = platform::executablePath();
    // "/opt/game/app" gives "app". Without a slash rfind() returns npos, and npos + 1 wraps to 0,
    // so the whole string is kept.
    std::string app = exe.substr(exe.rfind('/') + 1);
    if (app.empty()) app = "kavrinth";
    if (char* pref = SDL_GetPrefPath("", app.c_str())) {
        std::string path = withTrailingSlash(pref);
        SDL_free(pref);
        return path;
    }
    std::string fallback = programFolder();
    log("FileUtils: no user data folder [%s], saving beside the program [%s]", SDL_GetError(),
        fallback.c_str());
    return fallback;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_fileUtils) s_fileUtils = new FileUtils();
    return s_fileUtils;
}

// Pointers obtained earlier become invalid. The next getInstance() starts afresh, with default
// search paths and an empty cache.
void FileUtils::destroyInstance() {
    delete s_fileUtils;
    s_fileUtils = nullptr;
}

FileUtils::FileUtils() : _defaultResRootPath(programFolder()) {
    // The program's folder is searched from the start, before anyone sets search paths.
    _searchPaths.push_back(_defaultResRootPath);
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    std::string root = withTrailingSlash(path);
    if (root == _defaultResRootPath) return;
    _defaultResRootPath = root;
    // Relative entries hang on the root, so the list is rebuilt from the paths as they were given:
    // "dat" moves from "/a/dat/" to "/b/dat/" when the root changes from "/a/" to "/b/".
    applySearchPathsLocked(_originalSearchPaths);
}

// Absolute entries stay where they are and relative ones are placed under the root. The result
// ends in a slash, ready for a file name.
std::string FileUtils::searchPathEntry(const std::string& path) const {
    return withTrailingSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

void FileUtils::applySearchPathsLocked(const std::vector<std::string>& searchPaths) {
    // The argument may be _originalSearchPaths itself, as in setDefaultResourceRootPath().
    // Assigning it to itself is harmless, but clearing it before the loop would lose the list.
    _originalSearchPaths = searchPaths;
    _searchPaths.clear();
    bool hasRoot = false;
    for (const auto& entry : searchPaths) {
        std::string full = searchPathEntry(entry);
        hasRoot = hasRoot || full == _defaultResRootPath;
        _searchPaths.push_back(std::move(full));
    }
    // "dat/..." and the like always resolve against the program's folder.
    if (!hasRoot) _searchPaths.push_back(_defaultResRootPath);
    // Cached results came from the old folders. The generation number goes up with each full
    // clear.
    _fullPathCache.clear();
    ++_cacheGeneration;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    applySearchPathsLocked(searchPaths);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    std::string full = searchPathEntry(path);
    if (front) {
        // Both lists are updated: the original keeps the path as given for later rebuilds, the
        // other holds the resolved folder used in lookups.
        _originalSearchPaths.insert(_originalSearchPaths.begin(), path);
        _searchPaths.insert(_searchPaths.begin(), full);
    } else {
        _originalSearchPaths.push_back(path);
        _searchPaths.push_back(full);
    }
    _fullPathCache.clear();
    ++_cacheGeneration;
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// An absolute name comes back as it is, whether or not the file exists; a relative one gives an
// empty string when no folder has it. Misses are not cached, so a file created later is found.
std::string FileUtils::fullPathLocked(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return filename;

    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        // A file deleted since it was found must not be reported as present.
        if (isRegularFile(cached->second)) return cached->second;
        // The stale entry must go, since emplace() below would not overwrite it. The search then
        // starts again from the first folder.
        _fullPathCache.erase(cached);
    }
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) {
            _fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return fullPathLocked(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // Absolute names need their own check, because fullPathForFilename() returns them without
    // looking at the disk.
    if (isAbsolutePath(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectory(dirPath);
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (const auto& dir : _searchPaths)
        if (isDirectory(dir + dirPath)) return true;
    return false;
}

// A relative path is taken from the working directory here, not from the search paths.
bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    if (isDirectory(dirPath)) return true;
    std::error_code ec;
    std::filesystem::create_directories(dirPath, ec);
    // The folder's presence decides, not the return value: create_directories() also returns false
    // when it had nothing to create, for example because another process was faster.
    if (isDirectory(dirPath)) return true;
    log("FileUtils: cannot create directory [%s]: %s", dirPath.c_str(), ec.message().c_str());
    return false;
}

// Returns a malloc() buffer that the caller must release with free(), or null on failure. The size
// is set to 0 first, so it is right on every failing path.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* /*mode*/, ssize_t* size) {
    if (size) *size = 0;
    const std::string path = fullPathForFilename(filename);
    // Always binary: text mode would mean nothing different here, and data files are read byte for byte.
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    // Only regular files: a device or a pipe given by absolute path would never end.
    struct stat st {};
    // The check is made on the opened file, not on its path, so it concerns the very file that is
    // read below.
    if (file && (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        log("FileUtils: cannot read file [%s]", filename.c_str());
        return nullptr;
    }
    std::string bytes;
    char chunk[64 * 1024];
    size_t n;
    // Reads until nothing more comes instead of relying on a size asked for beforehand, which
    // could be out of date.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    // fread() also stops on an error, so only ferror() tells a broken read from the end of the
    // file. It must be asked before fclose().
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("FileUtils: error reading file [%s]", path.c_str());
        return nullptr;
    }
    // One spare byte so an empty file still gives a buffer: null means missing.
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!buffer) return nullptr;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    // The extra byte is a terminating zero that size does not count: a 5-byte file takes 6 bytes,
    // with buffer[5] zero and size 5.
    buffer[bytes.size()] = 0;
    if (size) *size = static_cast<ssize_t>(bytes.size());
    return buffer;
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    Data data;
    ssize_t size = 0;
    // A failed read leaves data as default-constructed. The buffer is not freed here, unlike in
    // getStringFromFile().
    if (unsigned char* bytes = getFileData(filename, "rb", &size)) data.fastSet(bytes, size);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    ssize_t size = 0;
    unsigned char* bytes = getFileData(filename, "rb", &size);
    if (!bytes) return std::string();
    // The length is passed explicitly, so zero bytes inside the file are kept. A missing file and
    // an empty one both give an empty string.
    std::string text(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
    std::free(bytes);
    return text;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Worked out on first use and then remembered, so the system is asked only once unless the
    // path is reset.
    if (_writablePath.empty()) _writablePath = userDataFolder();
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::string folder = withTrailingSlash(path);
    // An empty path creates nothing and makes the next getWritablePath() choose the default folder
    // again. Otherwise the folder is stored even if it could not be created.
    if (!folder.empty()) createDirectory(folder);
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _writablePath = folder;
}

// Needed when a file appears in an earlier search folder: a cached name keeps its old place as
// long as that file still exists.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _fullPathCache.clear();
    ++_cacheGeneration;
}

NS_CC_END
