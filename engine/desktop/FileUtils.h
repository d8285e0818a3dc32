// File access through an ordered list of search paths rooted at the program's folder.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Data.h"
#include "base/ccMacros.h"

NS_CC_BEGIN

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The default resource root: the program's own folder (ends in "/"). Tests may point it elsewhere.
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }
    void setDefaultResourceRootPath(const std::string& path);

    // Relative entries are prefixed with the default root; the root itself is appended last when absent.
    // Every change clears the full-path cache.
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // An absolute path is returned as is; otherwise the first search path holding the file wins; "" if none.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;
    // Creates intermediate folders; a relative path is relative to the working directory.
    bool createDirectory(const std::string& dirPath);

    // Reads the whole file (binary whatever the mode); malloc'd, the caller frees. Null when missing.
    unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    Data getDataFromFile(const std::string& filename);
    std::string getStringFromFile(const std::string& filename);

    // The folder for save files, ending in "/": the user's data folder, created when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void purgeCachedEntries();
    // Counts the purges and search path changes: a cache built on found files is stale once it moves.
    unsigned getCacheGeneration() const { return _cacheGeneration.load(); }

private:
    FileUtils();

    // Callers hold _mutex: the texture loader thread reads files too.
    std::string fullPathLocked(const std::string& filename) const;
    std::string searchPathEntry(const std::string& path) const;
    void applySearchPathsLocked(const std::vector<std::string>& searchPaths);

    std::string _defaultResRootPath;
    std::vector<std::string> _originalSearchPaths;  // as given, re-rooted when the root changes
    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;  // found on first use
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    mutable std::recursive_mutex _mutex;
    std::atomic<unsigned> _cacheGeneration{0};
};

NS_CC_END
