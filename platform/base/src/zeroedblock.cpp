#include "platform/zeroedblock.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void* AllocateZeroedBlock(size_t bytes, bool hugePages)
{
    void* block = std::calloc(bytes, 1);
    if (block == nullptr || !hugePages || bytes <= kHugeBlockBytes)
        return block;
    // Only whole pages inside the block; the advice still reaches every page, none is touched yet.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // advice only
    return block;
}

} // namespace platform
