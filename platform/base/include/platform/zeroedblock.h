#pragma once

// Zeroed memory for large pixel buffers (pictures, drawing surfaces). Only the rows that are
// written cost anything: a block is zero and untouched until then.
//
// A block above kHugeBlockBytes is offered to the kernel for huge pages, so that touching all of
// it faults every 2 MB instead of every 4 KB.
//
// A block above kMappedBlockBytes is mapped straight from the kernel rather than taken from the
// heap: a memory checker bookkeeps a heap block over its whole size when it is allocated and
// freed, while a mapping costs only the pages touched. It lies between two inaccessible guard
// pages with its end against the trailing one, so that a run past either end faults at once.
// Smaller blocks come from calloc, whose heap hands the same memory out again without a fault
// when pictures of one size are decoded one after another.
//
// Every block goes back through ReleaseZeroedBlock, never through free() or realloc().

#include <cstddef>

namespace platform {

// Blocks above this size are offered for huge pages.
constexpr size_t kHugeBlockBytes = 8u << 20;

// Blocks above this size are mapped on their own. The C library maps blocks this large anyway,
// and gives them back to the kernel when freed.
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
// A fuzzing build maps every block that the address checker would take from its own large-block
// allocator: the checker writes such a block's whole shadow when it is made and again when it
// is freed, which costs a decoder of a mostly blank screen many times its own work. A mapping's
// overruns still fault on its guards, and released mappings stay inaccessible for a while.
constexpr size_t kMappedBlockBytes = 128u << 10;
#else
constexpr size_t kMappedBlockBytes = 32u << 20;
#endif

// A zeroed block of `bytes`, 16-byte aligned, or nullptr; `hugePages` false leaves the kernel's
// default (for measuring the difference).
void* AllocateZeroedBlock(size_t bytes, bool hugePages = true);

// Gives back a block of AllocateZeroedBlock; nullptr is allowed and does nothing.
void ReleaseZeroedBlock(void* block);

// Mapped blocks not yet released. They lie outside the heap, where a leak checker does not look,
// so whoever must prove that nothing leaked compares this count before and after.
size_t ZeroedBlocksInUse();
// Their bytes, read without a lock (a heap counter may ask from inside malloc).
size_t ZeroedBlockBytesInUse();

} // namespace platform
