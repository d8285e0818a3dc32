// How many processors this process may run on, for the threads it starts to share work.
#pragma once

namespace platform {

// The processors the calling thread may run on: its affinity, as taskset or a container's cpuset
// narrows it, not every processor of the machine; the machine's count where the system does not say;
// at least 1.
int usableCores();

}  // namespace platform
