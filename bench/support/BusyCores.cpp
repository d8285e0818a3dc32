#include "bench/support/BusyCores.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/UsableCores.h"

namespace kavbench {

BusyCores::BusyCores(int count) {
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Only what is safe after a fork in a threaded process: a loop the compiler keeps.
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (child > 0) _children.push_back(child);
    }
}

BusyCores::~BusyCores() {
    for (pid_t child : _children)
        ::kill(child, SIGKILL);
    for (pid_t child : _children)
        ::waitpid(child, nullptr, 0);
}

int BusyCores::allButOne() {
    return std::max(platform::usableCores() - 1, 0);
}

}  // namespace kavbench
