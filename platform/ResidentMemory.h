// How much of this process's memory is resident, for the memory figures of benchmarks and sessions.
#pragma once

namespace platform {

// The resident set of this process in MB; 0 where the system does not say.
double residentMegabytes();

}  // namespace platform
