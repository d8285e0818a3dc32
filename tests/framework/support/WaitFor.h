// Waiting in a test for what another thread does (a loader, the texture cache, a started program, the
// audio mixer): the step (a frame, a scheduler tick, nothing) is repeated until the condition holds, with
// the thread given real time between steps, up to a bound far above the wait itself. A bound in steps
// would shrink on a busy machine, where each step is quick and the thread slow.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kavtest {

// The bound: a sanitized build on a machine loaded to several times its cores waits many times longer
// than a player's machine.
inline constexpr std::chrono::seconds kThreadWaitLimit{60};

// True once the condition holds; false when it still does not after `limit`.
inline bool stepUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(5),
                      std::chrono::steady_clock::duration limit = kThreadWaitLimit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (step) step();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(pause);
    }
}

}  // namespace kavtest
