// The process's memory as the system sees it.
//
// releaseFreeMemory hands back to the system what the allocator keeps free
// after frees (the start's pictures, decode buffers and compiler
// temporaries), so the resident size of a program that sits idle is what it
// uses. It costs a walk over the free lists: for the end of the start, not
// for every frame.
#pragma once

namespace platform {

void releaseFreeMemory();

} // namespace platform
