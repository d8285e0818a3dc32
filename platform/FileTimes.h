// File modification times, for the freshness checks of cached files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The last-write time in nanoseconds since the Unix epoch, the full 64-bit value; empty when the
// file does not exist. Only comparisons between results are meaningful.
std::optional<std::int64_t> fileLastWriteTime(const std::string& path);

}  // namespace platform
