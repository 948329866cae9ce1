// The allocator of this module's string blocks (CString::ModuleAllocator): small blocks come
// from free lists of a few sizes and go back to them, as the run-time's heap is slow to give and
// take many small blocks one by one; larger blocks come from the heap. Thread-safe: a block may
// be freed on another thread than the one that took it.
#pragma once

#include "boundary/dorvane_string.h"

namespace string_blocks {
// The one allocator object of the module. Its address is a constant, so that the strings made
// while the module's statics are built have it too.
extern DorvaneAllocator heap;
}  // namespace string_blocks
