// Handing memory the program freed back to the system.
#pragma once

namespace platform {

// Blocks of pictures (a megabyte and more) come straight from the system and go straight back when
// freed. Left to itself the allocator learns from the first big block freed to keep such blocks in its
// heap for reuse, where they stay resident after their pictures are gone. Once, at start-up.
void returnLargeBlocksAtOnce();

// The allocator keeps the pages of freed blocks for reuse; after a big release (a scene and its
// pictures gone) they would stay resident. Gives them back where the allocator can; cheap enough for a
// scene change, too slow for every frame.
void returnFreedMemory();

}  // namespace platform
