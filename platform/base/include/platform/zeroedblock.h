#pragma once

// Zeroed memory for large pixel buffers (pictures, drawing surfaces). calloc takes a large block
// straight from the kernel, already zero and not yet touched, so only the rows that are written
// cost anything; a block above kHugeBlockBytes is also offered to the kernel for huge pages, so
// that touching all of it faults every 2 MB instead of every 4 KB. Freed with std::free.

#include <cstddef>

namespace platform {

// Blocks above this size are offered for huge pages.
constexpr size_t kHugeBlockBytes = 8u << 20;

// A zeroed block of `bytes`, or nullptr; `hugePages` false leaves the kernel's default (for
// measuring the difference).
void* AllocateZeroedBlock(size_t bytes, bool hugePages = true);

} // namespace platform
