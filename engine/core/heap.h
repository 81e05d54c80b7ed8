#pragma once
// Handing freed heap memory back to the system.

namespace gp {

// Returns the free pages of every malloc arena to the system (glibc's malloc_trim); elsewhere
// nothing. It walks the whole heap: a fraction of a millisecond, not for every frame.
void releaseFreeHeap();

}  // namespace gp
