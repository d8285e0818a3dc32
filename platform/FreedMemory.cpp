#include "platform/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnFreedMemory() {
#if defined(__GLIBC__)
    // Also releases the free pages inside the heap, not only those at its top.
    ::malloc_trim(0);
#endif
}

}  // namespace platform
