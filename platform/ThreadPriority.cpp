#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool lowerThisThreadPriority(int steps) {
#if defined(__linux__)
    // On Linux a nice value belongs to a thread, named by its id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0) return false;
    return ::setpriority(PRIO_PROCESS, thread, now + steps) == 0;
#else
    (void)steps;
    return false;
#endif
}

}  // namespace platform
