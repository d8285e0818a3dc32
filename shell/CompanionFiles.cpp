/*
 * Turns a name relative to a folder into a file proven to lie inside that folder, and passes the
 * web address in a shortcut file to an opener. Each request starts at findFile; openShortcut then
 * checks the size, reads the text, lets shortcutAddress pick the address and calls the opener. The
 * free launch functions build a new CompanionFiles per call, so nothing is remembered between
 * them. A refusal comes back as false or an empty string.
 */
#include "shell/CompanionFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/OpenFile.h"
#include "platform/ProgramFolder.h"

NS_CC_BEGIN

namespace {

namespace fs = std::filesystem;

// A shortcut is a few lines of text; anything much larger is not one.
constexpr std::uintmax_t kMaxShortcutBytes = 64 * 1024;

bool startsWithNoCase(const std::string& text, const std::string& head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Compares whole path components, not characters: "/games/app2/x" is not inside "/games/app",
// because "app2" and "app" differ while the folder still has a component left. The folder itself
// does not count, as nothing of path remains. Both paths must be canonical, or a ".." could pass.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto [folderEnd, pathPos] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathPos != path.end();
}

// The Windows names use '\' between folders.
std::string nativeRelative(std::string relative) {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

}  // namespace

CompanionFiles::CompanionFiles(std::string folder, Opener opener)
    : _folder(std::move(folder)), _opener(std::move(opener)) {}

CompanionFiles CompanionFiles::forProgram() {
    return CompanionFiles(platform::executableDirectory(), [](const std::string& address) {
        return platform::launchDetached("xdg-open", {address});
    });
}

std::string CompanionFiles::findFile(const std::string& relative) const {
    if (_folder.empty() || relative.empty()) return std::string();
    std::error_code error;
    // The folder is resolved as well as the file: were a link part of its own path, the resolved
    // file would never begin with it.
    const fs::path folder = fs::canonical(_folder, error);
    if (error) return std::string();
    // An absolute relative replaces the folder in this join, and ".." can climb out of it;
    // isInside turns both away on the resolved result. A missing file sets error.
    const fs::path file = fs::canonical(folder / nativeRelative(relative), error);
    if (error || !fs::is_regular_file(file, error) || !isInside(file, folder)) return std::string();
    return file.string();
}

std::string CompanionFiles::shortcutAddress(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // On a last line without '\n' this is text.size() + 1, which ends the loop.
        start = end + 1;
        // Also strips the '\r' of a Windows line end, which the control character check below
        // would otherwise refuse.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        size_t first = 0;
        while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
            ++first;
        line.erase(0, first);
        if (!startsWithNoCase(line, "URL=")) continue;
        std::string address = line.substr(4);
        const size_t scheme = startsWithNoCase(address, "https://")  ? 8
                              : startsWithNoCase(address, "http://") ? 7
                                                                     : 0;
        if (scheme == 0 || address.size() == scheme) return std::string();
        // Spaces and control characters have no place in an address.
        for (unsigned char c : address)
            if (c <= 0x20 || c == 0x7f) return std::string();
        return address;
    }
    return std::string();
}

bool CompanionFiles::openShortcut(const std::string& relative) const {
    const std::string path = findFile(relative);
    if (path.empty()) return false;
    std::error_code error;
    // A failed query returns the largest uintmax_t, so it stops here too; exactly 65536 bytes
    // still passes.
    if (fs::file_size(path, error) > kMaxShortcutBytes || error) {
        log("Companion shortcut too large [%s]", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string address = shortcutAddress(text);
    if (address.empty()) {
        log("Companion shortcut holds no web address [%s]", path.c_str());
        return false;
    }
    // An empty opener gives false; calling it would throw.
    return _opener && _opener(address);
}

bool CompanionFiles::startWindowsProgram(const std::string& relative) const {
    const std::string path = findFile(relative);
    if (!path.empty()) log("Companion program is for Windows and is not started [%s]", path.c_str());
    return false;
}

bool launchPlayUrl() {
    return CompanionFiles::forProgram().openShortcut("play.url");
}

bool launchFscommandExe() {
    return CompanionFiles::forProgram().startWindowsProgram("fscommand\\qorvane.exe");
}

bool launchWebsiteUrl() {
    return CompanionFiles::forProgram().openShortcut("website.url");
}

// The results are dropped, so a missing shortcut does not keep the second launcher from running.
void runExitLaunchers() {
    launchPlayUrl();
    launchFscommandExe();
}

NS_CC_END
