/*
 * Finds the program through the /proc/self/exe link, cuts the path after its last slash and enters
 * that folder. A failed step hands an empty string to the next.
 */
#include "platform/ProgramFolder.h"

#include <limits.h>
#include <unistd.h>

#include <vector>

namespace platform {

std::string executablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink cuts without an error and adds no terminator, so only a result shorter than the
        // buffer is known to be whole.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);  // truncated: try again with more room
    }
}

std::string executableDirectory() {
    std::string path = executablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

bool enterExecutableDirectory() {
    std::string dir = executableDirectory();
    return !dir.empty() && ::chdir(dir.c_str()) == 0;
}

}  // namespace platform
