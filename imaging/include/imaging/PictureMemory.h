#pragma once

// The memory of a picture's block. A large block (a scan of a hundred megabytes) is offered to
// the kernel for huge pages, so that its first touch costs a fault every 2 MB instead of every
// 4 KB; the block is zeroed and is freed with std::free like any other.

#include <cstddef>

// A zeroed block of `bytes`, or nullptr; `hugePages` false leaves the kernel's default (for
// measuring the difference).
void* AllocatePictureMemory(size_t bytes, bool hugePages = true);
