#include "platform/UsableCores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

int usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A mask larger than cpu_set_t (over 1024 processors) is refused: the machine's count then.
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace platform
