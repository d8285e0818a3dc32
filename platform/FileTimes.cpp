/*
 * Turns the modification time from stat into a single count of nanoseconds.
 */
#include "platform/FileTimes.h"

#include <sys/stat.h>

namespace platform {

std::optional<std::int64_t> fileLastWriteTime(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Widened before multiplying; 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace platform
