/*
 * Answers a time query from the installed source if there is one, otherwise from std::time.
 */
#include "app/gear/WallClock.h"

#include <ctime>
#include <utility>

NS_CC_BEGIN

namespace {

WallClockSource& replacement() {
    // Built on first use, so it exists whenever a source is set.
    static WallClockSource source;
    return source;
}

}  // namespace

int64_t wallClockNow() {
    if (const WallClockSource& source = replacement()) return source();
    std::time_t now = std::time(nullptr);
    return now == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(now);
}

void setWallClock(WallClockSource source) {
    replacement() = std::move(source);
}

NS_CC_END
