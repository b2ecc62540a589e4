#pragma once

// The memory of a picture's block. A large block (a scan of a hundred megabytes) is mapped on
// its own between guard pages and offered to the kernel for huge pages, so that its first touch
// costs a fault every 2 MB instead of every 4 KB; the block is zeroed, and it goes back through
// ReleasePictureMemory, never through free() or realloc().

#include <cstddef>

// A zeroed block of `bytes`, or nullptr; `hugePages` false leaves the kernel's default (for
// measuring the difference).
void* AllocatePictureMemory(size_t bytes, bool hugePages = true);

// Gives back a block of AllocatePictureMemory; nullptr does nothing.
void ReleasePictureMemory(void* block);
