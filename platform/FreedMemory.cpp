#include "platform/FreedMemory.h"

#include <cstdlib>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksAtOnce() {
#if defined(__GLIBC__)
    // A fixed threshold also turns the allocator's own raising of it off.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    // Also releases the free pages inside the heap, not only those at its top.
    ::malloc_trim(0);
#endif
}

}  // namespace platform
