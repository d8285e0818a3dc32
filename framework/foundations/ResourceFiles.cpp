#include "framework/foundations/ResourceFiles.h"

#include <algorithm>
#include <vector>

#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

bool isFileExist(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    size_t xml = path.find(".xml");
    if (path.compare(0, 4, "ini/") == 0 && xml != std::string::npos && xml + 4 == path.size()) {
        std::string cache = cachePathForXml(path);
        if (!cache.empty() && files->isFileExist(cache)) return true;
    }
    return files->isFileExist(path);
}

namespace {

bool isSeparator(char c) {
    // Windows data may use either separator; both count, so a name means the same on every platform.
    return c == '/' || c == '\\';
}

// The parts of a name with "." and empty parts dropped and ".." taken back; false when a ".." would
// climb above the start.
bool normalParts(const std::string& name, std::vector<std::string>& parts) {
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = begin;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        std::string part = name.substr(begin, end - begin);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        begin = end + 1;
    }
    return true;
}

bool isAbsolute(const std::string& name) {
    return !name.empty() && isSeparator(name[0]);
}

// Whether the absolute `name` lies inside the absolute folder `folder`.
bool insideFolder(const std::vector<std::string>& name, const std::string& folder) {
    std::vector<std::string> root;
    if (!isAbsolute(folder) || !normalParts(folder, root) || root.size() > name.size()) return false;
    return std::equal(root.begin(), root.end(), name.begin());
}

}  // namespace

bool staysInFolder(const std::string& relative) {
    std::vector<std::string> parts;
    return !isAbsolute(relative) && normalParts(relative, parts);
}

bool staysInResourceFolders(const std::string& name) {
    if (!isAbsolute(name)) return staysInFolder(name);
    std::vector<std::string> parts;
    if (!normalParts(name, parts)) return false;
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& folder : files->getSearchPaths())
        if (insideFolder(parts, folder)) return true;
    return insideFolder(parts, files->getWritablePath());
}

bool checkResourceName(const std::string& name) {
    if (staysInResourceFolders(name)) return true;
    log("resource name leaves the resource folders [%s]", name.c_str());
    return false;
}

void openUrl(const std::string& address) {
    (void)address;
}

NS_CC_END
