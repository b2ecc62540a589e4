#include "imaging/PictureMemory.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

void* AllocatePictureMemory(size_t bytes, bool hugePages)
{
    // calloc takes a large block straight from the kernel, already zero and not yet touched, so
    // the advice still applies to every page of it.
    void* block = std::calloc(bytes, 1);
    if (block == nullptr || !hugePages || bytes <= kHugePictureBytes)
        return block;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // advice only
    return block;
}
