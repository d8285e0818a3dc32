// The share of the processor a helper thread asks for beside the thread it helps.
#pragma once

namespace platform {

// Lowers the calling thread's priority by `steps` (its nice value raised, as far as the system lets).
// Within the process, the threads left at their own priority are then run before it when the
// processors are all taken; alone on an idle processor it runs as before. False where the system
// does not let the thread change its own.
bool lowerThisThreadPriority(int steps);

}  // namespace platform
