// The wall clock that gear timers run on: seconds since 1970, so an operation started before the program
// was closed ends at the first step after the next start once its time is past.
#pragma once

#include <cstdint>
#include <functional>

#include "cocos2d.h"

NS_CC_BEGIN

// The current time in seconds, or -1 when the clock is not available.
int64_t wallClockNow();

// Tests put their own clock in place; an empty source restores the system clock.
using WallClockSource = std::function<int64_t()>;
void setWallClock(WallClockSource source);

NS_CC_END
