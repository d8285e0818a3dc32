// Handing memory the program freed back to the system.
#pragma once

namespace platform {

// The allocator keeps the pages of freed blocks for reuse; after a big release (a scene and its
// pictures gone) they would stay resident. Gives them back where the allocator can; cheap enough for a
// scene change, too slow for every frame.
void returnFreedMemory();

}  // namespace platform
